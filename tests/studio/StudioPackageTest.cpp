// What a distribution gets of the studio: its files where the desktop looks for them, its desktop
// entry and AppStream description as their validators see them (where the tools are installed).
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/fixtures/TestSupport.h"

namespace fs = std::filesystem;

namespace {

struct TRun {
    // Stays -1 when the command could not be started, so a check for 0 fails then too.
    int status = -1;
    std::string output;
};

// Runs the command through the shell and gathers both its streams in one string. The added
// redirection binds to the last command only, so pass a single command, not a list joined by
// semicolons.
TRun Shell(const std::string& command) {
    TRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    // Reads until the end of the stream before pclose, so a command with much to say is not cut
    // off or left blocked on a full pipe.
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        run.output.append(buffer.data(), got);
    const int status = pclose(pipe);
    // A death by signal is reported the way shells do it: signal 9 gives 137, which can't be taken
    // for success.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Looks the tool up without running it; command -v exits with 0 only when the name is found.
bool Installed(const char* tool) { return Shell(std::string("command -v ") + tool).status == 0; }

// The studio's own component installed into a scratch prefix, once for the test program.
const fs::path& InstalledPrefix() {
    // Must be declared before the install, whose command names this folder.
    static TTempDir prefix;
    static const TRun install =
        Shell("'" OLED_CMAKE "' --install '" OLED_BUILD_DIR "' --component studio --prefix " +
              Quoted(prefix.Path()));
    // Checked on each call, not just the first, so every test that relies on a failed install
    // reports its output.
    EXPECT_EQ(install.status, 0) << install.output;
    return prefix.Path();
}

TEST(StudioInstall, PutsTheProgramCatalogueEntryDescriptionAndManualPageInPlace) {
    const fs::path& prefix = InstalledPrefix();
    for (const char* file :
         {"bin/oledcoe-studio", "share/oledcoe-studio/studio_ja.qm",
          "share/applications/org.oledcoe.studio.desktop",
          "share/metainfo/org.oledcoe.studio.metainfo.xml", "share/man/man1/oledcoe-studio.1",
          "share/icons/hicolor/48x48/apps/org.oledcoe.studio.png",
          "share/icons/hicolor/scalable/apps/org.oledcoe.studio.svg"})
        EXPECT_TRUE(fs::exists(prefix / file)) << file;
    const std::string entry = ReadText(prefix / "share/applications/org.oledcoe.studio.desktop");
    // Entries ending in a line end pin the whole value; those ending in = ask only that the key is
    // there, leaving the wording free.
    for (const char* line :
         {"Name=OLED Studio\n", "Name[ja]=", "GenericName=", "GenericName[ja]=", "Comment=",
          "Comment[ja]=", "Exec=oledcoe-studio %F\n", "Icon=org.oledcoe.studio\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;
    const std::string description =
        ReadText(prefix / "share/metainfo/org.oledcoe.studio.metainfo.xml");
    EXPECT_NE(description.find("<binary>oledcoe-studio</binary>"), std::string::npos);
    EXPECT_NE(description.find("<launchable type=\"desktop-id\">org.oledcoe.studio.desktop"),
              std::string::npos);
    // The closing quote keeps a version such as 1.2 from matching 1.20.
    EXPECT_NE(description.find("version=\"" OLED_VERSION "\""), std::string::npos);
    EXPECT_NE(ReadText(prefix / "share/man/man1/oledcoe-studio.1").find(OLED_VERSION),
              std::string::npos);
}

TEST(StudioInstall, TheValidatorsAcceptTheEntryAndTheDescription) {
    // Comes before the prefix is asked for, so a skipped test installs nothing.
    if (!Installed("desktop-file-validate") || !Installed("appstreamcli"))
        GTEST_SKIP() << "desktop-file-validate or appstreamcli is not installed";
    const fs::path& prefix = InstalledPrefix();
    const TRun entry = Shell("desktop-file-validate " +
                             Quoted(prefix / "share/applications/org.oledcoe.studio.desktop"));
    EXPECT_EQ(entry.status, 0) << entry.output;
    // The validator can print warnings and still exit with 0, so its silence is required as well.
    EXPECT_EQ(entry.output, "");
    const TRun description =
        Shell("appstreamcli validate --pedantic --no-net " +
              Quoted(prefix / "share/metainfo/org.oledcoe.studio.metainfo.xml"));
    EXPECT_EQ(description.status, 0) << description.output;
}

}  // namespace
