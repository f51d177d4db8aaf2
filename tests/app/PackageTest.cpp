// What a distribution gets: the installed files, the desktop entry and AppStream description as
// their validators see them, and the Debian package as lintian sees it and as it runs once
// unpacked. The checks that need a tool run where the tool is installed.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/controls/QtTestSupport.h"
#include "tests/fixtures/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// What one Shell call gave. The status stays -1 when the pipe could not be opened, which no check
// takes for success.
struct TRun {
    int status = -1;
    std::string output;  // standard output and standard error
};

// Runs the command through the shell, so callers quote their paths. The appended redirection binds
// to the last command of an && list: in "cd X && cpack ..." it is cpack's errors that join the
// output.
TRun Shell(const std::string& command) {
    TRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    // The pipe is drained to its end before pclose waits; a child blocked on a full pipe would
    // otherwise never exit.
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        run.output.append(buffer.data(), got);
    const int status = pclose(pipe);
    // A shell ended by a signal is given as 128 plus the signal's number, so SIGKILL (9) becomes
    // 137 and cannot pass for an exit status of 0.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// Single quotes keep spaces and $ from the shell. The path itself must hold no single quote, which
// would end the quoting early.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

bool Installed(const char* tool) { return Shell(std::string("command -v ") + tool).status == 0; }

// The prefix test is rfind from position 0, which can match only at the line's start. Lines come
// back without their newline, and an empty text gives none.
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
    // The 8 signature bytes and the header chunk's length and type (4 each) put the width at
    // offset 16 and the height at 20, so 24 bytes are needed. The pair 0, 0 equals no size a test
    // expects.
    if (bytes.size() < 24) return {0, 0};
    const auto at = [&](std::size_t offset) {
        // PNG numbers are big-endian: the bytes 0, 0, 1, 0 give 256.
        return bytes[offset] << 24 | bytes[offset + 1] << 16 | bytes[offset + 2] << 8 |
               bytes[offset + 3];
    };
    return {at(16), at(20)};
}

// The tags the README's Debian package section says lintian still reports for information: the
// `quoted` words of its sentence that starts "Its remaining informational tags".
std::set<std::string> ReadmeLintianTags() {
    const std::string readme = ReadText(fs::path(OLED_SOURCE_DIR) / "README.md");
    const std::size_t from = readme.find("Its remaining informational tags");
    std::set<std::string> tags;
    // With the sentence gone from the README the set is empty, so the comparison then holds only
    // if lintian reports no informational tag.
    if (from == std::string::npos) return tags;
    // The sentence ends at a full stop followed by a space. Without one the length is larger than
    // what remains, and substr takes everything to the end of the text.
    const std::string sentence = readme.substr(from, readme.find(". ", from) - from);
    for (std::size_t at = 0; (at = sentence.find('`', at)) != std::string::npos;) {
        const std::size_t end = sentence.find('`', at + 1);
        if (end == std::string::npos) break;
        tags.insert(sentence.substr(at + 1, end - at - 1));
        // Steps past the closing quote, which would otherwise be taken as the opening one of the
        // next pair.
        at = end + 1;
    }
    return tags;
}

// The build installed into a scratch prefix with --strip, once for the whole test program.
const fs::path& InstalledPrefix() {
    // Both statics are set up in this order on the first call, so the folder exists before the
    // install command names it. Later calls reuse the result.
    static TTempDir prefix;
    static const TRun install = Shell("'" OLED_CMAKE "' --install '" OLED_BUILD_DIR "' --prefix " +
                                      Quoted(prefix.Path()) + " --strip");
    // Checked on every call, not just the first, so each test that uses the prefix reports a
    // failed install itself.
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
    const std::string entry = ReadText(prefix / "share/applications/org.oledcoe.oledcoe.desktop");
    EXPECT_NE(entry.find("\nExec=oledcoe %f\n"), std::string::npos) << entry;
    for (const char* file : {"share/metainfo/org.oledcoe.oledcoe.metainfo.xml",
                             "share/man/man1/oledcoe.1", "share/man/man1/oled2coe.1",
                             "share/doc/oledcoe/copyright", "share/doc/oledcoe/changelog.gz"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    if (Installed("man")) {
        const TRun page = Shell("man --warnings -l " + Quoted(prefix / "share/man/man1/oledcoe.1"));
        EXPECT_EQ(page.status, 0);
        EXPECT_NE(page.output.find("oledcoe [OPTION]... [FILE]"), std::string::npos) << page.output;
    }
}

// Every file of the folder with the given extension.
std::vector<fs::path> FilesIn(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> files;
    // With the error code a missing folder gives an empty list instead of an exception; the
    // callers then fail on having found nothing.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.path().string().ends_with(extension)) files.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the order of checks and messages the same from
    // run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// The texts of every <tag ...>text</tag> in `xml`.
std::vector<std::string> ElementTexts(const std::string& xml, const std::string& tag) {
    std::vector<std::string> texts;
    // The tag is matched as a prefix, so it must not also begin another element's name. In
    // "<binary>oledcoe</binary>" the > is at 7 and the closing tag at 15, which gives the 7
    // characters from 8.
    for (std::size_t at = 0; (at = xml.find("<" + tag, at)) != std::string::npos;) {
        const std::size_t open = xml.find('>', at);
        const std::size_t close = xml.find("</" + tag + ">", open);
        if (open == std::string::npos || close == std::string::npos) break;
        texts.push_back(xml.substr(open + 1, close - open - 1));
        at = close;
    }
    return texts;
}

// Every desktop entry and AppStream description installed (the window's, and those of any other
// program of the package): not a warning, not even a hint, an English name, generic name and
// comment each with its Japanese translation.
TEST(Install, EveryDesktopEntryAndAppStreamDescriptionPassesItsValidator) {
    const fs::path& prefix = InstalledPrefix();
    if (!Installed("desktop-file-validate") || !Installed("appstreamcli"))
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) or appstreamcli (appstream) "
                        "not installed";
    const std::vector<fs::path> entries = FilesIn(prefix / "share/applications", ".desktop");
    ASSERT_FALSE(entries.empty());
    for (const fs::path& entry : entries) {
        SCOPED_TRACE(entry.filename().string());
        const TRun validated = Shell("desktop-file-validate " + Quoted(entry));
        EXPECT_EQ(validated.status, 0);
        // Silence is required as well as status 0, so that a remark which leaves the status at 0
        // still fails.
        EXPECT_EQ(validated.output, "");
        const std::string text = ReadText(entry);
        for (const char* key : {"Name", "GenericName", "Comment"}) {
            const std::vector<std::string> english =
                LinesStartingWith(text, key + std::string("="));
            // Has to stop the test, since english[0] is read next. "Name=" matches neither
            // "Name[ja]=" nor "GenericName=", so exactly one line is expected.
            ASSERT_EQ(english.size(), 1u) << key;
            // The cast matters where char is signed: the bytes of a UTF-8 character would be
            // negative there and pass as below 0x80.
            EXPECT_TRUE(std::all_of(english[0].begin(), english[0].end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x80;
            })) << english[0];
            EXPECT_EQ(LinesStartingWith(text, key + std::string("[ja]=")).size(), 1u) << key;
        }
    }
    const std::vector<fs::path> descriptions = FilesIn(prefix / "share/metainfo", ".xml");
    ASSERT_FALSE(descriptions.empty());
    for (const fs::path& description : descriptions) {
        SCOPED_TRACE(description.filename().string());
        const TRun validated =
            Shell("appstreamcli validate --pedantic --no-net " + Quoted(description));
        EXPECT_EQ(validated.status, 0) << validated.output;
        // The status alone does not settle it; the output must also have no line that starts with
        // one of these levels.
        for (const char* level : {"E:", "W:", "I:"})
            EXPECT_EQ(LinesStartingWith(validated.output, level), std::vector<std::string>{})
                << validated.output;
        const std::string xml = ReadText(description);
        for (const char* translated :
             {"<name xml:lang=\"ja\">", "<summary xml:lang=\"ja\">", "<p xml:lang=\"ja\">"})
            EXPECT_NE(xml.find(translated), std::string::npos) << translated;
    }
}

// The value of `key=` in a desktop entry's text.
std::string EntryValue(const std::string& text, const std::string& key) {
    const std::vector<std::string> lines = LinesStartingWith(text, key + "=");
    return lines.size() == 1 ? lines[0].substr(key.size() + 1) : std::string();
}

// Each program's desktop entry, icon and AppStream description under one desktop id of the
// scheme org.oledcoe.<program>: the entry's file name, its Icon=, the icon theme's files at every
// size and as SVG, the description's file name, <id> and launchable. The desktop finds each by
// that id alone, and no two programs share an icon.
TEST(Install, EachProgramsEntryIconAndDescriptionShareOneDesktopId) {
    const fs::path& prefix = InstalledPrefix();
    std::vector<std::string> ids, described;
    std::set<std::vector<std::uint8_t>> icons;
    for (const fs::path& entry : FilesIn(prefix / "share/applications", ".desktop")) {
        const std::string id = entry.stem().string();
        SCOPED_TRACE(id);
        ids.push_back(id);
        EXPECT_TRUE(id.starts_with("org.oledcoe.")) << id;
        EXPECT_EQ(EntryValue(ReadText(entry), "Icon"), id);
        for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
            const std::string name = std::to_string(size) + "x" + std::to_string(size);
            const fs::path icon = prefix / "share/icons/hicolor" / name / "apps" / (id + ".png");
            EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
        }
        icons.insert(ReadBytes(prefix / "share/icons/hicolor/32x32/apps" / (id + ".png")));
        EXPECT_NE(
            ReadText(prefix / "share/icons/hicolor/scalable/apps" / (id + ".svg")).find("<svg"),
            std::string::npos);
        const std::string xml = ReadText(prefix / "share/metainfo" / (id + ".metainfo.xml"));
        EXPECT_EQ(ElementTexts(xml, "id"), std::vector<std::string>{id});
        EXPECT_EQ(ElementTexts(xml, "launchable"), std::vector<std::string>{id + ".desktop"});
    }
    for (const fs::path& description : FilesIn(prefix / "share/metainfo", ".xml"))
        described.push_back(description.filename().string());
    std::vector<std::string> expected;
    for (const std::string& id : ids) expected.push_back(id + ".metainfo.xml");
    EXPECT_EQ(described, expected);
    EXPECT_EQ(ids, (std::vector<std::string>{"org.oledcoe.oledcoe", "org.oledcoe.studio"}));
    EXPECT_EQ(icons.size(), ids.size()) << "two programs share an icon";
}

// Every text the install puts in place, for distributions and software centres alike.
std::vector<fs::path> InstalledTexts(const fs::path& prefix) {
    std::vector<fs::path> texts;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(prefix / "share"))
        if (entry.is_regular_file() && std::set<std::string>{".desktop", ".xml", ".1", ""}.contains(
                                           entry.path().extension().string()))
            texts.push_back(entry.path());
    return texts;
}

// A software centre finds each installed program by its description, and the package names no
// address that does not exist: no example domain, no screenshot or page on a host there is none
// of (a validator that goes on line fails such a description).
TEST(Install, TheDescriptionsProvideEveryProgramAndNameNoInventedAddress) {
    const fs::path& prefix = InstalledPrefix();
    std::vector<std::string> programs, provided;
    for (const fs::directory_entry& entry : fs::directory_iterator(prefix / "bin"))
        programs.push_back(entry.path().filename().string());
    for (const fs::path& description : FilesIn(prefix / "share/metainfo", ".xml")) {
        const std::string xml = ReadText(description);
        for (const std::string& binary : ElementTexts(xml, "binary")) provided.push_back(binary);
        EXPECT_EQ(xml.find("<screenshot"), std::string::npos) << description;
        EXPECT_EQ(xml.find("<url"), std::string::npos) << description;
    }
    std::sort(programs.begin(), programs.end());
    std::sort(provided.begin(), provided.end());
    EXPECT_EQ(provided, programs);
    const std::vector<fs::path> texts = InstalledTexts(prefix);
    EXPECT_GT(texts.size(), 4u);
    for (const fs::path& text : texts)
        for (const char* invented : {"example.org", "example.com", "example.net"})
            EXPECT_EQ(ReadText(text).find(invented), std::string::npos) << text << ": " << invented;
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

    // The project has no mail address, and the Maintainer invents none.
    const TRun maintainer = Shell("dpkg-deb -f " + Quoted(deb) + " Maintainer");
    EXPECT_EQ(maintainer.output.find("example."), std::string::npos) << maintainer.output;

    // The dependencies come from the shared libraries the programs use.
    const TRun depends = Shell("dpkg-deb -f " + Quoted(deb) + " Depends");
    for (const char* library : {"libc6", "libqt6widgets6", "libqt6gui6", "libqt6core6"})
        EXPECT_NE(depends.output.find(library), std::string::npos) << depends.output;

    if (Installed("lintian")) {
        const TRun lintian = Shell("lintian --display-info " + Quoted(deb));
        EXPECT_EQ(LinesStartingWith(lintian.output, "E:"), std::vector<std::string>{})
            << lintian.output;
        EXPECT_EQ(LinesStartingWith(lintian.output, "W:"), std::vector<std::string>{})
            << lintian.output;
        // The README names the informational tags that remain, and only those.
        std::set<std::string> reported;
        for (const std::string& line : LinesStartingWith(lintian.output, "I:")) {
            std::istringstream words(line);
            std::string level, package, tag;
            words >> level >> package >> tag;
            reported.insert(tag);
        }
        EXPECT_EQ(reported, ReadmeLintianTags()) << lintian.output;

        // The library's two packages beside it (lintian names a shared library's missing shlibs
        // entry or ldconfig trigger as errors).
        for (const char* library : {"liboledcoe1", "liboledcoe-dev"}) {
            const fs::path package =
                out.Path() / (std::string(library) + "_" OLED_VERSION "_" + architecture + ".deb");
            ASSERT_TRUE(fs::exists(package)) << pack.output;
            const TRun linted = Shell("lintian " + Quoted(package));
            EXPECT_EQ(LinesStartingWith(linted.output, "E:"), std::vector<std::string>{})
                << linted.output;
            EXPECT_EQ(LinesStartingWith(linted.output, "W:"), std::vector<std::string>{})
                << linted.output;
        }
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
