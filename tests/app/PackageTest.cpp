// What a distribution gets: the installed files, the desktop entry and AppStream description as
// their validators see them, and the Debian package as lintian sees it and as it runs once
// unpacked. The checks that need a tool run where the tool is installed.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/controls/QtTestSupport.h"
#include "tests/fixtures/TestSupport.h"

namespace fs = std::filesystem;

namespace {

struct TRun {
    int status = -1;
    std::string output;  // standard output and standard error
};

TRun Shell(const std::string& command) {
    TRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        run.output.append(buffer.data(), got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

bool Installed(const char* tool) { return Shell(std::string("command -v ") + tool).status == 0; }

std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& start) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0) lines.push_back(line);
    return lines;
}

// Width and height from a PNG's header chunk.
std::pair<int, int> PngSize(const fs::path& file) {
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    if (bytes.size() < 24) return {0, 0};
    const auto at = [&](std::size_t offset) {
        return bytes[offset] << 24 | bytes[offset + 1] << 16 | bytes[offset + 2] << 8 |
               bytes[offset + 3];
    };
    return {at(16), at(20)};
}

// The build installed into a scratch prefix with --strip, once for the whole test program.
const fs::path& InstalledPrefix() {
    static TTempDir prefix;
    static const TRun install = Shell("'" OLED_CMAKE "' --install '" OLED_BUILD_DIR "' --prefix " +
                                      Quoted(prefix.Path()) + " --strip");
    EXPECT_EQ(install.status, 0) << install.output;
    return prefix.Path();
}

TEST(Install, PutsStrippedProgramsIconsEntryDescriptionAndManualPagesInPlace) {
    const fs::path& prefix = InstalledPrefix();
    for (const char* program : {"bin/oledcoe", "bin/oled2coe"}) {
        ASSERT_TRUE(fs::exists(prefix / program)) << program;
        const TRun sections = Shell("readelf -S --wide " + Quoted(prefix / program));
        ASSERT_EQ(sections.status, 0) << sections.output;
        EXPECT_EQ(sections.output.find(".symtab"), std::string::npos) << program << " not stripped";
        EXPECT_EQ(sections.output.find(".debug_info"), std::string::npos) << program;
    }
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const fs::path icon = prefix / "share/icons/hicolor" / name / "apps/oledcoe.png";
        EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
    }
    EXPECT_NE(ReadText(prefix / "share/icons/hicolor/scalable/apps/oledcoe.svg").find("<svg"),
              std::string::npos);
    const std::string entry = ReadText(prefix / "share/applications/oledcoe.desktop");
    EXPECT_NE(entry.find("\nExec=oledcoe %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=oledcoe\n"), std::string::npos) << entry;
    for (const char* file : {"share/metainfo/org.oledcoe.oledcoe.metainfo.xml",
                             "share/man/man1/oledcoe.1", "share/man/man1/oled2coe.1",
                             "share/doc/oledcoe/copyright", "share/doc/oledcoe/changelog.gz"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    if (Installed("man")) {
        const TRun page = Shell("man --warnings -l " + Quoted(prefix / "share/man/man1/oledcoe.1"));
        EXPECT_EQ(page.status, 0);
        EXPECT_NE(page.output.find("oledcoe [FILE]"), std::string::npos) << page.output;
    }
}

TEST(Install, TheDesktopEntryAndTheAppStreamDescriptionPassTheirValidators) {
    const fs::path& prefix = InstalledPrefix();
    if (!Installed("desktop-file-validate") || !Installed("appstreamcli"))
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) or appstreamcli (appstream) "
                        "not installed";
    // Not a warning, not even a hint.
    const TRun entry =
        Shell("desktop-file-validate " + Quoted(prefix / "share/applications/oledcoe.desktop"));
    EXPECT_EQ(entry.status, 0);
    EXPECT_EQ(entry.output, "");
    const TRun metainfo = Shell("appstreamcli validate --no-net " +
                                Quoted(prefix / "share/metainfo/org.oledcoe.oledcoe.metainfo.xml"));
    EXPECT_EQ(metainfo.status, 0) << metainfo.output;
}

// cpack -G DEB as the README says, then what lintian says of it, and both programs run from the
// package unpacked into a scratch root.
TEST(Package, TheDebianPackageHasNoLintianErrorAndItsProgramsRunUnpacked) {
#ifdef OLED_SANITIZED
    GTEST_SKIP() << "the package is made from the release build";
#endif
    if (!Installed("dpkg-deb") || !Installed("dpkg-shlibdeps"))
        GTEST_SKIP() << "no Debian packaging tools";
    TTempDir out;
    const TRun pack =
        Shell("cd '" OLED_BUILD_DIR "' && '" OLED_CPACK "' -G DEB -B " + Quoted(out.Path()));
    ASSERT_EQ(pack.status, 0) << pack.output;
    std::string architecture = Shell("dpkg --print-architecture").output;
    while (!architecture.empty() && architecture.back() == '\n') architecture.pop_back();
    const fs::path deb = out.Path() / ("oledcoe_" OLED_VERSION "_" + architecture + ".deb");
    ASSERT_TRUE(fs::exists(deb)) << pack.output;

    // The dependencies come from the shared libraries the programs use.
    const TRun depends = Shell("dpkg-deb -f " + Quoted(deb) + " Depends");
    for (const char* library : {"libc6", "libqt6widgets6", "libqt6gui6", "libqt6core6"})
        EXPECT_NE(depends.output.find(library), std::string::npos) << depends.output;

    if (Installed("lintian")) {
        const TRun lintian = Shell("lintian --info " + Quoted(deb));
        EXPECT_EQ(LinesStartingWith(lintian.output, "E:"), std::vector<std::string>{})
            << lintian.output;
        EXPECT_EQ(LinesStartingWith(lintian.output, "W:"), std::vector<std::string>{})
            << lintian.output;
    }

    const fs::path root = out.Path() / "root";
    ASSERT_EQ(Shell("dpkg -x " + Quoted(deb) + " " + Quoted(root)).status, 0);
    WriteBytes(out / "logo.bmp",
               BitmapFile(128, 32, [](int x, int) { return x % 2 ? clBlack : clWhite; }));
    const TRun convert = Shell(Quoted(root / "usr/bin/oled2coe") + " " + Quoted(out / "logo.bmp"));
    EXPECT_EQ(convert.status, 0) << convert.output;
    EXPECT_EQ(fs::file_size(out / "logo.coe"), 1728u);
    // The window program starts and runs its message loop until it is stopped.
    const TRun window =
        Shell("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen timeout 2 " +
              Quoted(root / "usr/bin/oledcoe") + " " + Quoted(out / "logo.bmp"));
    EXPECT_EQ(window.status, 124) << window.output;
    EXPECT_EQ(window.output.find("error while loading shared libraries"), std::string::npos)
        << window.output;
}

}  // namespace
