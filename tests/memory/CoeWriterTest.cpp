/*
 * Checks the COE text byte by byte, then the writing of it to disk. Converted makes band bytes
 * from a colour function, and the writer's text for them is compared with the layout that Coe puts
 * together by hand. The write tests accept two outcomes: the whole new text in place, or an
 * exception with the old content kept and no extra entry in the folder. Failing writes run through
 * InChild in a forked process, because limits, signal settings and dropped privileges hold for a
 * whole process.
 */
#include "core/memory/CoeWriter.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "tests/fixtures/TestSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string kZeroLine = "00,00,00,00,00,00,00,00,\r\n";
const std::string kHeader = "memory_initialization_radix=16;\r\nmemory_initialization_vector=\r\n";

// Value lines 0..63 of all-zero bytes, with some lines replaced.
std::string Coe(const std::vector<std::pair<int, std::string>>& replaced = {}) {
    std::vector<std::string> lines(64, kZeroLine);
    lines[63] = "00,00,00,00,00,00,00,00;\r\n";
    for (const auto& [index, line] : replaced) lines[index] = line + "\r\n";
    std::string text = kHeader;
    for (const auto& line : lines) text += line;
    return text;
}

// The golden frames show Turned as a half turn: point (x, y) goes to cell (127 - x, 31 - y). A
// dark cell in column c and row r sets bit r % 8 of byte r / 8 * 128 + c. Point (0, 0) becomes
// cell (127, 31), bit 7 of byte 511, so the last value is 80.
TBandBytes Converted(const TMonoFrame::TColourSource& source) {
    return TMonoFrame::FromColours(source).Turned().BandBytes();
}

TEST(CoeText, AllWhiteIsTheBareLayout) {
    const std::string text = TCoeWriter::Text(Converted([](int, int) { return clWhite; }));
    EXPECT_EQ(text.size(), TCoeWriter::kFileSize);
    EXPECT_EQ(text, Coe());
}

TEST(CoeText, GoldenFrames) {
    // A source diagonal x == y turns into the cells (y + 96, y): in each band, eight columns
    // holding one bit each, on the band's last four value lines.
    const std::string diagonal = "01,02,04,08,10,20,40,80,";
    const struct {
        const char* name;
        TMonoFrame::TColourSource source;
        std::string expected;
    } cases[] = {
        {"point (0, 0)", [](int x, int y) { return x == 0 && y == 0 ? clBlack : clWhite; },
         Coe({{63, "00,00,00,00,00,00,00,80;"}})},
        {"point (127, 31)", [](int x, int y) { return x == 127 && y == 31 ? clBlack : clWhite; },
         Coe({{0, "01,00,00,00,00,00,00,00,"}})},
        {"diagonal", [](int x, int y) { return x == y ? clBlack : clWhite; },
         Coe({{12, diagonal}, {29, diagonal}, {46, diagonal}, {63, "01,02,04,08,10,20,40,80;"}})},
        {"nibbles", [](int x, int y) { return x == 127 && y >= 28 ? RGB(1, 2, 3) : clWhite; },
         Coe({{0, "0f,00,00,00,00,00,00,00,"}})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TCoeWriter::Text(Converted(c.source)), c.expected) << c.name;
}

// Eight values fill one line without starting another, and the ninth opens a new one. No values
// give the header alone, without a ';'.
TEST(CoeText, AnyDepthInTheSameLayout) {
    const std::vector<std::uint8_t> nine = {0x00, 0x01, 0x10, 0x7f, 0x80, 0xa5, 0xfe, 0xff, 0x3c};
    const struct {
        std::size_t count;
        std::string values;
    } cases[] = {
        {0, ""},
        {1, "00;\r\n"},
        {7, "00,01,10,7f,80,a5,fe;\r\n"},
        {8, "00,01,10,7f,80,a5,fe,ff;\r\n"},
        {9, "00,01,10,7f,80,a5,fe,ff,\r\n3c;\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CoeText(std::span(nine).first(c.count)), kHeader + c.values) << c.count;
}

// --- Writing: a complete file or the old one untouched. ---

TBandBytes SomeBytes() {
    // A checkerboard, which the half turn leaves as it is. Its columns alternate between aa and
    // 55, so no byte is zero.
    return Converted([](int x, int y) { return (x ^ y) & 1 ? clBlack : clWhite; });
}

TEST(CoeWrite, ReplacesAnExistingFileWholeAndKeepsItsMode) {
    TTempDir dir;
    const std::string target = dir / "logo.coe";
    // Longer than the 1728 bytes written over it, so a file that was overwritten but not shortened
    // would show its old tail.
    WriteText(target, std::string(5000, 'x'));
    fs::permissions(target, fs::perms(0640));

    TCoeWriter::Write(target, SomeBytes());

    EXPECT_EQ(ReadText(target), TCoeWriter::Text(SomeBytes()));
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
    EXPECT_EQ(EntriesOf(dir.Path()), std::vector<std::string>{"logo.coe"});
}

TEST(CoeWrite, NewFileFollowsTheUmaskAndPathIsTakenLiterally) {
    TTempDir dir;
    const std::string target = dir / "100%s %d.coe";
    // With 027 masked out, a new file's usual 0666 becomes 0640. The mask belongs to the whole
    // process, so it is put back for the later tests.
    const mode_t previous = umask(027);
    TCoeWriter::Write(target, SomeBytes());
    umask(previous);
    EXPECT_EQ(ReadText(target).size(), TCoeWriter::kFileSize);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
}

TEST(CoeWrite, WritesThroughASymbolicLink) {
    TTempDir dir;
    WriteText(dir / "real.coe", "old");
    fs::create_symlink(dir / "real.coe", dir / "link.coe");
    TCoeWriter::Write(dir / "link.coe", SomeBytes());
    EXPECT_TRUE(fs::is_symlink(dir / "link.coe"));
    EXPECT_EQ(ReadText(dir / "real.coe"), TCoeWriter::Text(SomeBytes()));
}

// Runs `body` in a child process, as an unprivileged user when asked and we are root, and
// returns what it reported: "ok" or "<kind>: <message>".
std::string InChild(const std::function<void()>& body, bool unprivileged,
                    const std::function<void()>& limits = {}) {
    int channel[2];
    if (pipe(channel) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string outcome = "ok";
        // The group has to change first: once the user id is dropped, the process may no longer
        // change its group.
        if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            outcome = "could not drop privileges";
        } else {
            if (limits) limits();
            try {
                body();
            } catch (const EFCreateError& e) {
                outcome = std::string("create: ") + e.what();
            } catch (const EWriteError& e) {
                outcome = std::string("write: ") + e.what();
            } catch (const std::exception& e) {
                outcome = std::string("other: ") + e.what();
            }
        }
        (void)!write(channel[1], outcome.data(), outcome.size());
        // Leaves without running destructors or exit handlers, so the child's copies of the test's
        // objects are not torn down and inherited output buffers are not written twice.
        _exit(0);
    }
    // While the parent holds a write end open, its read would never see the end of the pipe, and
    // the loop below would not finish.
    close(channel[1]);
    std::string outcome;
    char buffer[512];
    // Reads to the end before waiting, so a child with a long message can't block on a full pipe
    // while the parent waits for it.
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) outcome.append(buffer, n);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status)) return "child died with signal " + std::to_string(WTERMSIG(status));
    return outcome;
}

std::string Created(const std::string& path) { return "create: can't create the file " + path; }
std::string Written(const std::string& path) { return "write: can't write to the file " + path; }

TEST(CoeWrite, FailuresLeaveTheOldFileAndNoTemporary) {
    TTempDir dir;
    // Every case's folder is open to the unprivileged user the permission cases run as.
    fs::permissions(dir.Path(), fs::perms(0777));
    const std::string oldContent = "old content that must survive\n";

    struct TCase {
        const char* name;
        std::string target;
        std::function<void()> setUp;
        bool unprivileged;
        std::function<void()> limits;
        std::string expected;
    };
    const std::string file = dir / "plain.bmp";
    const std::string readOnly = dir / "readonly.coe";
    const std::string lockedFolder = dir / "locked";
    const std::string full = dir / "full.coe";
    // The cases share one folder and run in this order, so what one sets up is there for the next.
    // The second read-only case depends on that: it sets the mode of the file that the first one
    // created.
    const std::vector<TCase> cases{
        {"target is a folder",
         dir / "folder.coe",
         [&] { fs::create_directory(dir / "folder.coe"); },
         false,
         {},
         Created(dir / "folder.coe")},
        {"folder is missing",
         dir / "missing/logo.coe",
         {},
         false,
         {},
         Created(dir / "missing/logo.coe")},
        {"folder is a file",
         file + "/logo.coe",
         [&] { WriteText(file, oldContent); },
         false,
         {},
         Created(file + "/logo.coe")},
        {"empty path", "", {}, false, {}, Created("")},
        {"read-only file",
         readOnly,
         [&] {
             // The folder is writable, so a new file could be moved over this one. The refusal
             // must therefore come from the file's own mode.
             WriteText(readOnly, oldContent);
             fs::permissions(readOnly, fs::perms(0444));
         },
         true,
         {},
         Created(readOnly)},
        {"read-only file, as whoever runs the tests (root too)",
         readOnly,
         [&] { fs::permissions(readOnly, fs::perms(0444)); },
         false,
         {},
         Created(readOnly)},
        {"dangling link",
         dir / "dangling.coe",
         [&] { fs::create_symlink("nowhere.coe", dir / "dangling.coe"); },
         false,
         {},
         Created(dir / "dangling.coe")},
        {"folder without write permission",
         lockedFolder + "/logo.coe",
         [&] {
             fs::create_directory(lockedFolder);
             WriteText(lockedFolder + "/logo.coe", oldContent);
             // The file itself may be written by anyone, so it is the folder's 0555 alone that
             // makes the write fail.
             fs::permissions(lockedFolder + "/logo.coe", fs::perms(0666));
             fs::permissions(lockedFolder, fs::perms(0555));
         },
         true,
         {},
         Created(lockedFolder + "/logo.coe")},
        {"disk full midway", full, [&] { WriteText(full, oldContent); }, false,
         [] {
             // By default this signal kills a process that writes past its file size limit.
             // Ignored, it lets the write fail with an error, which the writer can report. The
             // limit of 1000 bytes lies inside the 1728 of the text.
             signal(SIGXFSZ, SIG_IGN);
             const rlimit small{1000, 1000};
             setrlimit(RLIMIT_FSIZE, &small);
         },
         Written(full)},
    };

    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setUp) c.setUp();
        const auto before = EntriesOf(dir.Path());
        // Taken after the set-up. A regular file at the target must hold oldContent by now, as
        // that is what it is compared with after the failed write.
        const bool existed = fs::is_regular_file(c.target);

        EXPECT_EQ(
            InChild([&] { TCoeWriter::Write(c.target, SomeBytes()); }, c.unprivileged, c.limits),
            c.expected);

        EXPECT_EQ(EntriesOf(dir.Path()), before);
        if (existed) {
            EXPECT_EQ(ReadText(c.target), oldContent);
        }
        if (fs::is_directory(lockedFolder)) {
            EXPECT_EQ(EntriesOf(lockedFolder), std::vector<std::string>{"logo.coe"});
        }
    }
}

}  // namespace
