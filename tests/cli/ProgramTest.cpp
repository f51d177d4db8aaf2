// Runs the installed oled2coe (the path in OLED2COE) as a child process and checks what a build
// script sees: exit code, standard output, standard error and the files.
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/Colour.h"
#include "core/Conversion.h"
#include "core/Exception.h"
#include "core/convert/Localisation.h"
#include "core/memory/CoeWriter.h"
#include "platform/graphics/readers/Picture.h"
#include "tests/cli/ProgramRunner.h"
#include "tests/fixtures/JapaneseTexts.h"
#include "tests/fixtures/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using TRun = TProgramRun;

TRunOptions FedWith(std::string input) {
    TRunOptions options;
    options.input = std::move(input);
    return options;
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A 24-bit bottom-up Windows bitmap.
std::vector<std::uint8_t> BitmapFile(int width, int height,
                                     const std::function<TColor(int, int)>& colourAt) {
    // Bitmap rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes and so a row of 12,
    // while 100 pixels take 300 and need no padding.
    const std::uint32_t rowSize = (width * 3 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = rowSize * height;
    std::vector<std::uint8_t> file;
    const auto u16 = [&file](std::uint32_t v) {
        // Low byte first, as bitmap headers store their numbers whatever the byte order of the
        // machine that runs the test.
        for (int i = 0; i < 2; ++i) file.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const auto u32 = [&file](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    file = {'B', 'M'};
    // The pixels start at byte 54, after a file header of 14 bytes and an info header of 40. The
    // order of these calls is the layout of the file, so a field added or dropped here shifts all
    // that follow.
    u32(54 + pixelBytes), u32(0), u32(54);
    u32(40), u32(width), u32(height), u16(1), u16(24), u32(0), u32(pixelBytes), u32(2835),
        u32(2835), u32(0), u32(0);
    // A positive height in the header means that the bottom row is stored first, so the rows are
    // written from height - 1 down to 0 while colourAt still counts y from the top.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const TColor c = colourAt(x, y);
            file.insert(file.end(), {BlueOf(c), GreenOf(c), RedOf(c)});
        }
        // Fills the row up to rowSize with zeros: a 3 pixel row has 9 bytes of colour and gets 3
        // more.
        file.resize(file.size() + rowSize - width * 3);
    }
    return file;
}

// A top-down 200 x 100 bitmap that ends after its first 40 rows: all the frame needs is there,
// but the file is shorter than its header says.
std::vector<std::uint8_t> CutBitmapFile() {
    std::vector<std::uint8_t> file = BitmapFile(200, 100, [](int, int) { return clWhite; });
    const std::int32_t topDown = -100;
    // The height lies at byte 22, 8 bytes into the info header that follows the 14 byte file
    // header. A negative height means that the rows are stored from the top down, so cutting the
    // tail loses the lower rows.
    std::memcpy(file.data() + 22, &topDown, 4);
    // A row of 200 pixels is 600 bytes and needs no padding, so 40 rows after the 54 header bytes
    // leave 24054 bytes, where the header still promises 100 rows.
    file.resize(54 + 40 * 600);
    return file;
}

// A white 100 x 20 bitmap with one black point at (5, 9): beyond its edges the frame reads ink.
// Turned, that is ink in columns 0 to 27 and rows 0 to 11, and the point at (122, 22).
std::vector<std::uint8_t> KnownPicture() {
    return BitmapFile(100, 20, [](int x, int y) { return x == 5 && y == 9 ? clBlack : clWhite; });
}

std::string Times(int count, const std::string& text) {
    std::string repeated;
    for (int i = 0; i < count; ++i) repeated += text;
    return repeated;
}

// One value holds 8 rows of one column, with the upper row in bit 0, so 0f is ink in the upper
// four rows of a band. A band is 128 values, 16 lines of 8. The half turn puts source point (5, 9)
// at column 127 - 5 = 122 and row 31 - 9 = 22; column 122 is the third value of the band's last
// line, and row 22 is bit 22 - 16 = 6, hence 40. The very last value ends in a semicolon instead
// of a comma.
const std::string kKnownCoe =
    "memory_initialization_radix=16;\r\n"
    "memory_initialization_vector=\r\n" +
    Times(16, "ff,ff,ff,ff,ff,ff,ff,ff,\r\n") +  // band 0: rows 0 to 7, all ink
    Times(3, "ff,ff,ff,ff,ff,ff,ff,ff,\r\n") +   // band 1: columns 0 to 27 ink
    "ff,ff,ff,ff,0f,0f,0f,0f,\r\n" +             //   then rows 8 to 11 only
    Times(12, "0f,0f,0f,0f,0f,0f,0f,0f,\r\n") +
    Times(3, "ff,ff,ff,ff,ff,ff,ff,ff,\r\n") +  // band 2: columns 0 to 27 ink
    "ff,ff,ff,ff,00,00,00,00,\r\n" + Times(11, "00,00,00,00,00,00,00,00,\r\n") +
    "00,00,40,00,00,00,00,00,\r\n" +            //   the point: column 122, row 22 is bit 6
    Times(3, "ff,ff,ff,ff,ff,ff,ff,ff,\r\n") +  // band 3: columns 0 to 27 ink
    "ff,ff,ff,ff,00,00,00,00,\r\n" + Times(11, "00,00,00,00,00,00,00,00,\r\n") +
    "00,00,00,00,00,00,00,00;\r\n";

// A preview character covers two pixel rows of one column: the full block has ink in both, the
// upper half only in the upper row, and a space in neither.
const std::string kFull = "\u2588", kUpper = "\u2580", kBlank = " ";

const std::string kKnownPreview =
    Times(6, Times(128, kFull) + "\n") +                                       // rows 0 to 11
    Times(5, Times(28, kFull) + Times(100, kBlank) + "\n") +                   // rows 12 to 21
    Times(28, kFull) + Times(94, kBlank) + kUpper + Times(5, kBlank) + "\n" +  // rows 22, 23
    Times(4, Times(28, kFull) + Times(100, kBlank) + "\n");                    // rows 24 to 31

// Value n of a COE file in our layout: two header lines of 64 bytes, then lines of 26.
std::string ValueOf(const std::string& coe, std::size_t n) {
    // Each value is two digits and a separator, and 8 of them with the line end make 26 bytes.
    // Value 511 is at 64 + 63 * 26 + 7 * 3 = 1723, the last two digits before the semicolon and
    // line end of a 1728 byte file. It holds only for files with 8 values a line and CR LF line
    // ends.
    return coe.substr(64 + n / 8 * 26 + n % 8 * 3, 2);
}

// A message as the program shows it under the C locale: in English, with its reason.
std::string Message(TMessage id, const std::string& argument = {}, const std::string& reason = {}) {
    return ShownMessage(Exception(id, {argument}, reason));
}

// What the program says of KnownPicture, which is smaller than the panel.
std::string PaddedWarning(const std::string& picture) {
    // The text must match the program's warning to the letter, since the tests compare the whole
    // of standard error. It is a warning only: a run that prints it and has no other trouble still
    // exits with 0.
    return "oled2coe: " + picture +
           ": warning: the picture does not fill the 128x32 panel and is padded with ink; --fit "
           "scales it to fit\n";
}

// GoogleTest builds a new fixture object for each test, so every test has a dir_ of its own, and
// names such as known.bmp can be used again without one test seeing another's files.
class Oled2Coe : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running. With OLED2COE unset,
        // ProgramPath gives an empty string and the test stops here with the reason, instead of
        // failing later on each comparison.
        ASSERT_TRUE(fs::is_regular_file(ProgramPath())) << "OLED2COE: '" << ProgramPath() << "'";
    }
    // Writes the bytes into the test's folder and returns the full path, so that the call can
    // stand directly in an argument list.
    std::string Picture(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        WriteBytes(dir_ / name, bytes);
        return dir_ / name;
    }
    TTempDir dir_;
};

TEST_F(Oled2Coe, BatchGoesOnPastBadPicturesAndKeepsTheirOldFiles) {
    // Each entry fails in a different way: wrong signature, a header cut short, missing pixel
    // rows, a wrong PNG, an extension with no reader and a file that isn't there. Empty bytes mean
    // that the file is not created. Only the missing file's message needs its path, so its %s is
    // left in place until the path is known.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string message;  // with %s for the path
    } bad[] = {
        {"text.bmp", Bytes("A text file, not a picture, though its name ends in .bmp.\n"),
         Message(TMessage::BadBitmap, {}, "not a bitmap signature")},
        {"short.bmp",
         {'B', 'M', 0x36},
         Message(TMessage::StreamRead, {}, "the file ends inside the file header")},
        {"cut.bmp", CutBitmapFile(),
         Message(TMessage::BadBitmap, {}, "pixel array runs past the end of the file")},
        {"photo.png", Bytes("Not a PNG.\n"), Message(TMessage::BadPng, {}, "not a PNG file")},
        {"photo.tiff",
         {'I', 'I', 42, 0},
         Message(TMessage::UnknownExtension, "tiff", "unregistered extension")},
        {"missing.bmp", {}, Message(TMessage::FileOpen, "%s", std::strerror(ENOENT))},
    };
    std::vector<std::string> arguments;
    std::string expectedOut, expectedErr;
    // Adds a picture that converts and the line expected for it. Picture n has its black point at
    // (n, 0), so the outputs differ and a mix-up between workers would show. At 128 x 32 it fills
    // the panel, so no padding warning gets into the expected standard error.
    const auto addGood = [&](int index) {
        arguments.push_back(Picture("good" + std::to_string(index) + ".bmp",
                                    BitmapFile(128, 32, [index](int x, int y) {
                                        return x == index && y == 0 ? clBlack : clWhite;
                                    })));
        expectedOut += dir_ / ("good" + std::to_string(index) + ".coe") + "\n";
    };
    addGood(0);
    for (std::size_t i = 0; i < std::size(bad); ++i) {
        const std::string path = dir_ / bad[i].name;
        if (!bad[i].bytes.empty()) WriteBytes(path, bad[i].bytes);
        // An output from an earlier run is put beside each bad picture; the end of the test checks
        // that a failed conversion neither empties nor removes it.
        WriteText(fs::path(path).replace_extension(".coe"), "old");
        arguments.push_back(path);
        expectedErr += "oled2coe: " + path + ": " + FormatMessage(bad[i].message, path) + "\n";
        // Good and bad pictures alternate, good0, text.bmp, good1 and so on up to good6, so every
        // failure has a success after it that shows the batch went on.
        addGood(static_cast<int>(i) + 1);
    }

    // However many workers convert, the lines come in the order of the pictures.
    for (const std::vector<std::string>& jobs :
         {std::vector<std::string>{}, {"-j", "1"}, {"-j3"}, {"--jobs=16"}}) {
        SCOPED_TRACE(::testing::PrintToString(jobs));
        std::vector<std::string> withJobs = jobs;
        withJobs.insert(withJobs.end(), arguments.begin(), arguments.end());
        const TRun run = RunProgram(withJobs);
        // One failed picture is enough for exit code 1, even though the good ones were written.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, expectedOut);
        EXPECT_EQ(run.err, expectedErr);
    }
    // The bound is inclusive because there is one good picture more than there are bad ones. The
    // files checked are those the last round left behind.
    for (std::size_t i = 0; i <= std::size(bad); ++i) {
        const std::string coe = ReadText(dir_ / ("good" + std::to_string(i) + ".coe"));
        // Source point (i, 0) turns into column 127 - i of row 31: bit 7 of value 511 - i.
        EXPECT_EQ(coe.size(), 1728u);
        // The last band, rows 24 to 31, starts at value 3 * 128 = 384. For picture 2 the point is
        // at column 125, so it is value 384 + 125 = 509, with row 31 as the band's top bit, 80.
        EXPECT_EQ(ValueOf(coe, 511 - i), "80") << i;
    }
    for (const auto& b : bad)
        EXPECT_EQ(ReadText(fs::path(dir_ / b.name).replace_extension(".coe")), "old") << b.name;
}

TEST_F(Oled2Coe, OfTwoPicturesWithOneOutputFileTheSecondIsRefused) {
    const auto pointAt = [](int at) {
        return BitmapFile(128, 32,
                          [at](int x, int y) { return x == at && y == 0 ? clBlack : clWhite; });
    };
    const std::string first = Picture("logo.bmp", pointAt(0));
    // The folder has to exist, because the system resolves sub/.. only through a real sub. The
    // second path then names the same file with a different spelling, so comparing the output
    // paths as plain text would miss the clash.
    fs::create_directory(dir_ / "sub");
    const std::string second = dir_ / "sub/../logo.bmp";
    const std::string other = Picture("other.bmp", pointAt(1));
    for (const char* jobs : {"-j1", "-j2", "-j8"}) {
        SCOPED_TRACE(jobs);
        // Without this the file of the round before would still be there, and the check of its
        // content below would pass even if this round wrote nothing.
        fs::remove(dir_ / "logo.coe");
        const TRun run = RunProgram({jobs, first, second, other});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, dir_ / "logo.coe" + "\n" + dir_ / "other.coe" + "\n");
        // The first picture in the order of the arguments keeps the output, however many workers
        // run; the refused one names both paths as they were given. The third picture is still
        // converted.
        EXPECT_EQ(run.err, "oled2coe: " + second + ": not converted: " + dir_ / "sub/../logo.coe" +
                               " is also the output of " + first + "\n");
        EXPECT_EQ(ValueOf(ReadText(dir_ / "logo.coe"), 511), "80");
    }
}

TEST_F(Oled2Coe, WritesTheCoeTextToStandardOutput) {
    // When the memory text itself goes to standard output, no path line may be mixed into it, and
    // the warning goes to standard error, so the output can be piped on as it is.
    const TRun run = RunProgram({"-o", "-", Picture("known.bmp", KnownPicture())});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, PaddedWarning(dir_ / "known.bmp"));
    EXPECT_EQ(run.out, kKnownCoe);
    EXPECT_FALSE(fs::exists(dir_ / "known.coe"));
}

TEST_F(Oled2Coe, WritesToTheNamedOutput) {
    const std::string picture = Picture("known.bmp", KnownPicture());
    // The option is given apart from its value, joined to it after the picture, in the long form
    // with an equals sign, and as a shortened long name. The names .txt and one with no extension
    // still get COE text.
    const struct {
        std::vector<std::string> arguments;
        std::string output;
    } cases[] = {
        {{"-o", dir_ / "a.coe", picture}, dir_ / "a.coe"},
        {{picture, "-o" + dir_ / "b.txt"}, dir_ / "b.txt"},
        {{"--output=" + dir_ / "c", picture}, dir_ / "c"},
        {{"--out", dir_ / "d.coe", picture}, dir_ / "d.coe"},
    };
    for (const auto& c : cases) {
        const TRun run = RunProgram(c.arguments);
        EXPECT_EQ(run.exitCode, 0) << c.output;
        EXPECT_EQ(run.out, c.output + "\n");
        EXPECT_EQ(run.err, PaddedWarning(picture));
        EXPECT_EQ(ReadText(c.output), kKnownCoe) << c.output;
    }
    EXPECT_FALSE(fs::exists(dir_ / "known.coe"));
}

TEST_F(Oled2Coe, RefusesOutputsItCannotOrMustNotWrite) {
    const std::vector<std::uint8_t> pictureBytes = KnownPicture();
    const std::string picture = Picture("known.bmp", pictureBytes);
    const std::string unwritable = dir_ / "no-such-folder/x.coe";
    const std::string pipe = dir_ / "pipe.coe";
    // Opening a pipe for writing blocks until a reader opens it. Nobody reads this one, so a
    // program that opened it before looking at its type would hang the test.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::string output;
        std::string message;
    } cases[] = {
        {unwritable, Message(TMessage::FileCreate, unwritable, std::strerror(ENOENT))},
        {picture, "the output " + picture + " is the picture itself; it is left as it is"},
        {"/dev/null",
         "/dev/null is not a regular file; it is left as it is (-o - writes to standard output)"},
        {pipe,
         pipe + " is not a regular file; it is left as it is (-o - writes to standard output)"},
    };
    for (const auto& c : cases) {
        const TRun run = RunProgram({"-o", c.output, picture});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        // The padding warning comes before the refusal in each case, so standard error holds both
        // lines in this order, and nothing is printed for an output that was not written.
        EXPECT_EQ(run.err,
                  PaddedWarning(picture) + "oled2coe: " + picture + ": " + c.message + "\n");
    }
    // Nor does the preview picture replace the picture or the memory file.
    const std::string memory = dir_ / "kept.coe";
    WriteText(memory, "old");
    EXPECT_EQ(RunProgram({"--preview-png", picture, picture}).exitCode, 1);
    EXPECT_EQ(RunProgram({"--show", "--preview-png", memory, memory}).exitCode, 1);
    // Exit codes alone would not show that a file was overwritten before the failure, so the bytes
    // of both are compared with what was there before the runs.
    EXPECT_EQ(ReadBytes(picture), pictureBytes);
    EXPECT_EQ(ReadText(memory), "old");
}

TEST_F(Oled2Coe, PreviewShowsTheTurnedFrame) {
    const TRun run = RunProgram({"--preview", Picture("known.bmp", KnownPicture())});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, PaddedWarning(dir_ / "known.bmp"));
    // The line with the output path comes first and the frame follows it, which is the order
    // PreviewPart relies on.
    EXPECT_EQ(run.out, dir_ / "known.coe" + "\n" + kKnownPreview);
}

// --scan shows the memory as a module with each init sequence shows it: the picture's top-left
// dot, packed with the window's half turn, is upright (top left) only under the reset state.
TEST_F(Oled2Coe, ScanShowsTheFrameAsAModuleWithThatInitShowsIt) {
    const std::string dot = Picture("dot.bmp", BitmapFile(128, 32, [](int x, int y) {
                                        return x == 0 && y == 0 ? clBlack : clWhite;
                                    }));
    const struct {
        std::vector<std::string> scan;
        std::size_t line;    // of the 16 preview lines, two pixel rows each
        std::size_t column;  // in characters
        const char* cell;
    } rows[] = {
        {{}, 15, 127, "\u2584"},
        {{"--scan", "A1C8"}, 15, 127, "\u2584"},
        {{"--scan", "a0c0"}, 0, 0, "\u2580"},
        {{"--scan", "A0C8"}, 15, 0, "\u2584"},
        {{"--scan", "A1C0"}, 0, 127, "\u2580"},
    };
    for (const auto& row : rows) {
        std::vector<std::string> arguments = {"--preview", "-o", dir_ / "dot.coe"};
        arguments.insert(arguments.end(), row.scan.begin(), row.scan.end());
        arguments.push_back(dot);
        const TRun run = RunProgram(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> lines;
        std::istringstream out(run.out);
        for (std::string line; std::getline(out, line);) lines.push_back(line);
        ASSERT_EQ(lines.size(), 17u);  // the path, then the frame
        const std::string& line = lines[1 + row.line];
        // Each cell is one character of three UTF-8 bytes, or a space.
        std::size_t at = 0;
        // Turns a count of characters into a byte offset, since substr below counts bytes. With
        // 127 spaces in front the offset is 127; one block before it would add 3 instead of 1.
        for (std::size_t c = 0; c < row.column; ++c) at += line[at] == ' ' ? 1 : 3;
        EXPECT_EQ(line.substr(at, 3), row.cell) << ::testing::PrintToString(row.scan);
        // Exactly one of the 16 * 128 cells may be anything but a space, so a dot drawn twice
        // fails too. The count runs over the path line as well, so the path must hold no space.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), ' ') + 0, 16 * 128 - 1)
            << ::testing::PrintToString(row.scan);
    }
    // A2C8 is refused as a usage error, exit code 2, and not as a failed conversion, which would
    // be 1.
    EXPECT_EQ(RunProgram({"--preview", "--scan", "A2C8", dot}).exitCode, 2);
}

TEST_F(Oled2Coe, ShowReadsCoeFilesBack) {
    const std::string ours = dir_ / "known.coe";
    ASSERT_EQ(RunProgram({Picture("known.bmp", KnownPicture())}).exitCode, 0);
    // The known frame's values by hand: upper case, whitespace between values, comments.
    const std::string handWritten = dir_ / "hand.coe";
    // Each band is written differently: spaces, tabs, a lone F for 0f, a lone 0, and commas. Every
    // band still adds up to 128 values, such as 28 + 94 + 1 + 5 in the third, so the frame is the
    // one in kKnownPreview.
    WriteText(handWritten,
              "; the known frame, one band a line\n"
              "MEMORY_INITIALIZATION_RADIX = 16 ; hex\n"
              "Memory_Initialization_Vector =\n" +
                  Times(128, "FF ") + "\n" + Times(28, "FF\t") + Times(100, "F ") + "\n" +
                  Times(28, "FF ") + Times(94, "0 ") + "40 " + Times(5, "0 ") + "\n" +
                  Times(28, "FF, ") + Times(99, "00, ") + "00; end of the frame\n");
    const std::string broken = dir_ / "broken.coe";
    std::string brokenText = kKnownCoe;
    brokenText.replace(brokenText.find("ff,ff,ff,ff,0f") + 12, 2, "0g");  // value #157, line 22
    WriteText(broken, brokenText);

    const struct {
        const char* name;
        std::vector<std::string> arguments;
        TRunOptions options;
        int exitCode;
        std::string out;
        std::string err;
    } cases[] = {
        {"our own file", {"--show", ours}, {}, 0, kKnownPreview, ""},
        {"a file by hand", {"--show", handWritten}, {}, 0, kKnownPreview, ""},
        {"standard input", {"--show", "-"}, FedWith(kKnownCoe), 0, kKnownPreview, ""},
        {"a broken file",
         {"--show", broken},
         {},
         1,
         "",
         "oled2coe: " + broken + ":22: value #157 '0g' is not a hex number\n"},
        {"a missing file",
         {"--show", dir_ / "none.coe"},
         {},
         1,
         "",
         "oled2coe: " + dir_ / "none.coe" + ": " + Message(TMessage::FileOpen, dir_ / "none.coe") +
             "\n"},
        // A picture's bytes are not quoted as if they were a memory file's text.
        {"a picture",
         {"--show", dir_ / "known.bmp"},
         {},
         1,
         "",
         "oled2coe: " + dir_ / "known.bmp" + ": not a text memory file\n"},
        {"several, one broken",
         {"--show", ours, broken, handWritten},
         {},
         1,
         ours + ":\n" + kKnownPreview + handWritten + ":\n" + kKnownPreview,
         "oled2coe: " + broken + ":22: value #157 '0g' is not a hex number\n"},
    };
    // With several files each frame is headed by its path, while a single file is shown bare. In
    // the last case the broken file in the middle adds only its error line, the frames on both
    // sides of it are shown, and the exit code is still 1.
    for (const auto& c : cases) {
        const TRun run = RunProgram(c.arguments, c.options);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
    }
}

TEST_F(Oled2Coe, UsageErrorsExitWithTwoAndTouchNothing) {
    // Both pictures are good and would convert, so a missing output file at the end is due to the
    // command line alone.
    const std::string a = Picture("a.bmp", KnownPicture()), b = Picture("b.bmp", KnownPicture());
    // The messages are compared whole, so a reworded text has to be changed here as well. Several
    // cases sit on the edge of a rule: 0 and 1025 fall just outside 1 to 1024, and 128x30 is
    // within range but refused because pages need a height that is a multiple of 8.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{}, "missing picture operand"},
        {{"-o", dir_ / "out.coe", a, b}, "-o takes one picture only"},
        {{"-o", dir_ / "out.coe", "-o", dir_ / "out2.coe", a}, "-o given more than once"},
        {{a, "-o"}, "option requires an argument -- 'o'"},
        {{a, "--output"}, "option '--output' requires an argument"},
        {{"--bogus", a}, "unrecognized option '--bogus'"},
        {{"-x", a}, "invalid option -- 'x'"},
        {{"--preview=yes", a}, "option '--preview' doesn't allow an argument"},
        {{"--preview", "-o", "-", a},
         "--preview can't go with -o -: the COE text takes standard output"},
        {{"--show"}, "missing COE file operand"},
        {{"--show", "--preview", dir_ / "a.coe"}, "--show can't be combined with -o or --preview"},
        {{"--size", "0x8", a},
         "invalid argument '0x8' for '--size': WxH with W and H from 1 to 1024"},
        {{"--size=128x30", a},
         "--size 128x30: pages are bands of 8 rows, so H is a multiple of 8; --layout rows takes "
         "any height"},
        {{"--size", "1025x8", a},
         "invalid argument '1025x8' for '--size': WxH with W and H from 1 to 1024"},
        {{"--turn", "45", a}, "invalid argument '45' for '--turn': 0, 90, 180 or 270"},
        {{"--pixel", "rgb565", "--layout", "pages", a},
         "--pixel rgb565 lies in rows; it can't go with --layout pages"},
        {{"--preset", "ssd1306-128x64", "--size", "128x32", a},
         "--size 128x32 conflicts with --preset ssd1306-128x64, a 128x64 panel"},
        {{"--layout", "columns", a}, "invalid argument 'columns' for '--layout': pages or rows"},
        {{"--bit-order", "big", a}, "invalid argument 'big' for '--bit-order': lsb or msb"},
        {{"--format", "elf", a},
         "invalid argument 'elf' for '--format': coe, mif, mem, hex, bin, c, xbm, gfxfont or "
         "u8g2font"},
        {{"--zoom", "0", a}, "invalid argument '0' for '--zoom': a whole number from 1 to 64"},
        {{"--panel-colour", "#12345", a},
         "invalid argument '#12345' for '--panel-colour': white, blue, yellow or #rrggbb"},
        {{"--frames", a, b}, "--frames needs -o: all pictures go into one memory file"},
        {{"--preview-png", dir_ / "p.png", a, b},
         "--preview-png takes one picture, or several with --frames"},
        {{"--preview-png", dir_ / "same.coe", "-o", dir_ / "same.coe", a},
         "--preview-png and -o name the same file"},
        {{"--show", "--frames", dir_ / "a.coe"},
         "--frames is for converting; --show reads every frame"},
        {{"-j", "0", a, b}, "invalid argument '0' for '--jobs': a whole number from 1 to 1024"},
        {{"-jx", a, b}, "invalid argument 'x' for '--jobs': a whole number from 1 to 1024"},
        {{"--jobs=1025", a}, "invalid argument '1025' for '--jobs': a whole number from 1 to 1024"},
        {{a, "-j"}, "option requires an argument -- 'j'"},
        {{"--name=int", "--format=c", a},
         "invalid argument 'int' for '--name': a C name: a letter, then letters, digits and "
         "single _ between them; not a keyword"},
        {{"--p", a},
         "option '--p' is ambiguous; possibilities: '--preview' '--preset' '--pixel' '--palette' "
         "'--progmem' "
         "'--preview-png' '--panel-colour'"},
    };
    for (const auto& c : cases) {
        // No padding warning is expected although the pictures are too small for the panel: a
        // usage error has to end the run before any picture is dealt with.
        const TRun run = RunProgram(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_EQ(run.out, "") << c.message;
        EXPECT_EQ(run.err, "oled2coe: " + c.message +
                               "\noled2coe: Try 'oled2coe --help' for more information.\n");
    }
    EXPECT_FALSE(fs::exists(dir_ / "a.coe"));
    EXPECT_FALSE(fs::exists(dir_ / "b.coe"));
    EXPECT_FALSE(fs::exists(dir_ / "out.coe"));
    EXPECT_FALSE(fs::exists(dir_ / "p.png"));
}

TEST_F(Oled2Coe, DoubleDashEndsTheOptions) {
    Picture("-o.bmp", KnownPicture());
    // The run starts inside the test's folder so that the bare name can be used. A full path would
    // begin with a slash, not a dash, and would prove nothing about the double dash. The fields
    // set here are the working folder, the input and the output; the locale stays C.
    const TRun run = RunProgram({"--", "-o.bmp"}, TRunOptions{dir_.Path().string(), "", ""});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "-o.coe\n");
    EXPECT_EQ(ReadText(dir_ / "-o.coe"), kKnownCoe);
}

TEST_F(Oled2Coe, HelpVersionAndManPage) {
    // The unknown option after --help must not matter: the help text comes out with exit code 0
    // and nothing on standard error.
    const TRun help = RunProgram({"--help", "--bogus"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: oled2coe [OPTION]... PICTURE...\n")) << help.out;
    EXPECT_EQ(help.err, "");

    const TRun version = RunProgram({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The two macros are string literals that the compiler joins with the text around them, so the
    // line follows the package's name and version without an edit here.
    EXPECT_EQ(version.out, "oled2coe (" OLED_PACKAGE_NAME ") " OLED_PACKAGE_VERSION "\n");

    // Installed beside the program as share/man/man1 is beside bin.
    const fs::path manPage =
        fs::path(ProgramPath()).parent_path().parent_path() / "share/man/man1/oled2coe.1";
    // The quotes are part of the search, so the man page must hold the name and version together
    // as one quoted string. A version changed in one place only fails here.
    EXPECT_NE(ReadText(manPage).find("\"" OLED_PACKAGE_NAME " " OLED_PACKAGE_VERSION "\""),
              std::string::npos);
}

// The build tree's program finds the catalogue as the installed one does.
TEST_F(Oled2Coe, SpeaksJapaneseFromTheBuildTreeAndWhenInstalled) {
    for (const std::string& program : {ProgramPath(), std::string(OLED2COE_BUILT)}) {
        TRunOptions options;
        options.locale = "ja_JP.UTF-8";
        // An explicit program overrides ProgramPath in RunProgram, so the loop runs the same
        // command on two copies of the program.
        options.program = program;
        const TRun run = RunProgram({"--bogus"}, options);
        EXPECT_EQ(run.exitCode, 2) << program;
        EXPECT_EQ(run.err,
                  "oled2coe: 認識できないオプション '--bogus' です\n"
                  "oled2coe: 詳しくは 'oled2coe --help' を実行してください。\n")
            << program;
    }
}

TEST_F(Oled2Coe, AFullStandardOutputIsAFailure) {
    // Writes to /dev/full fail with a full disk error. Since output is often buffered, that may
    // come to light only at the final flush, so the program must check it there too before it
    // reports success. Standard error is still captured in a file.
    const TRun run = RunProgram({"-o", "-", Picture("known.bmp", KnownPicture())},
                                TRunOptions{"", "", "/dev/full"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              PaddedWarning(dir_ / "known.bmp") + "oled2coe: write error on standard output\n");
}

// The window's conversion of a picture file, as its convert command makes it, or nothing when the
// window refuses the file.
std::optional<std::string> WindowsCoe(const fs::path& picture) {
    try {
        // The conversion is done inside the test process with the library's own functions, which
        // gives a result to hold against that of the child process.
        const std::unique_ptr<TGraphic> graphic = LoadGraphicFromFile(picture.string());
        // The cast gives null for a graphic that isn't a TBitmap, and that counts as a refusal, as
        // does an Exception thrown by loading or converting.
        const auto* bitmap = dynamic_cast<const TBitmap*>(graphic.get());
        if (!bitmap) return std::nullopt;
        return TCoeWriter::Text(ConvertedFrame(bitmap->Canvas().Colours()).BandBytes());
    } catch (const Exception&) {
        return std::nullopt;
    }
}

TEST_F(Oled2Coe, DefaultOutputIsTheWindowForEveryPictureItConverts) {
    // These two are made here and don't depend on test data. The second, 3 x 2, has padded bitmap
    // rows and is far smaller than the panel.
    std::vector<fs::path> pictures = {Picture("known.bmp", KnownPicture()),
                                      Picture("small.bmp", BitmapFile(3, 2, [](int x, int y) {
                                                  return x == y ? clBlack : clWhite;
                                              }))};
    // The larger collections are used only when a test data folder is set; without one the test
    // runs on its own two pictures.
    if (!TestDataDir().empty()) {
        for (const char* folder : {"bmpsuite/g", "bmpsuite/q", "bad/bmp"}) {
            for (const auto& entry : fs::directory_iterator(TestDataDir() / folder))
                if (entry.is_regular_file()) pictures.push_back(entry.path());
        }
    }
    int converted = 0;
    for (const fs::path& picture : pictures) {
        const std::optional<std::string> windows = WindowsCoe(picture);
        // Files that the window's conversion refuses are passed over, so the test says nothing
        // about what the program does with them.
        if (!windows) continue;
        ++converted;
        const TRun run = RunProgram({"-o", "-", picture.string()});
        EXPECT_EQ(run.exitCode, 0) << picture << ": " << run.err;
        EXPECT_EQ(run.out, *windows) << picture;
    }
    // Guards against an empty success: if every picture were refused, the loop would compare
    // nothing and pass. The two pictures made above must be among those converted.
    EXPECT_GE(converted, 2);
}

// A frame the preview shows: its lines after the path line of a conversion.
std::string PreviewPart(const std::string& out) { return out.substr(out.find('\n') + 1); }

TEST_F(Oled2Coe, EveryFormatReadsBackThroughShow) {
    const std::string picture = Picture("known.bmp", KnownPicture());
    // Apart from the default, the sets mix sizes, turns, mirroring, layouts and bit orders. Widths
    // 100 and 61 are not multiples of 8, and heights 11 and 135 are odd, so the last preview line
    // has only one pixel row.
    const std::vector<std::vector<std::string>> optionSets = {
        {},
        {"--size", "100x24", "--turn", "0", "--layout", "rows"},
        {"--size", "61x16", "--mirror", "--bit-order", "msb"},
        {"--size=128x64", "--turn=0", "--mirror", "--layout=rows", "--bit-order=lsb"},
        // Rows of any height: an icon, a TFT on its side in little-endian colour words.
        {"--size", "16x11", "--turn", "0", "--layout", "rows"},
        {"--size", "240x135", "--turn", "90", "--pixel", "rgb565", "--byte-order", "little"},
    };
    for (const auto& options : optionSets) {
        // Names the set in failure messages by its second word, so a set that isn't empty needs at
        // least two.
        const std::string described = options.empty() ? "default" : options[1];
        std::string preview;
        for (const char* extension : {".coe", ".mif", ".mem", ".hex", ".bin", ".h"}) {
            const std::string output = dir_ / (std::string("out") + extension);
            std::vector<std::string> convert = options;
            convert.insert(convert.end(), {"--preview", "-o", output, picture});
            const TRun converted = RunProgram(convert);
            ASSERT_EQ(converted.exitCode, 0) << described << extension << converted.err;
            EXPECT_EQ(converted.out.substr(0, converted.out.find('\n')), output);
            // The first format, .coe, supplies the preview for the whole set, and the others must
            // give the same one, since the format of the file must not change the picture.
            if (preview.empty()) preview = PreviewPart(converted.out);
            EXPECT_EQ(PreviewPart(converted.out), preview) << described << extension;

            // The file is read back with the options it was written with. A different size, layout
            // or bit order would read the same bytes as another picture.
            std::vector<std::string> show = options;
            show.insert(show.end(), {"--show", output});
            const TRun shown = RunProgram(show);
            EXPECT_EQ(shown.exitCode, 0) << described << extension << shown.err;
            EXPECT_EQ(shown.out, preview) << described << extension;
        }
        // The other sets are checked only against themselves, so a fault shared by writing and
        // reading could pass there. The default set is tied to the frame drawn by hand.
        if (options.empty()) {
            EXPECT_EQ(preview, kKnownPreview);
        }
    }
    // --format wins over the extension, both ways.
    ASSERT_EQ(RunProgram({"--format", "mif", "-o", dir_ / "really-mif.coe", picture}).exitCode, 0);
    // The name ends in .coe but the content has the opening words of a MIF file, so the option
    // decided and not the name.
    EXPECT_TRUE(ReadText(dir_ / "really-mif.coe").find("CONTENT BEGIN") != std::string::npos);
    EXPECT_EQ(RunProgram({"--show", "--format=mif", dir_ / "really-mif.coe"}).out, kKnownPreview);
    // Without -o the file goes beside the picture with the format's extension.
    const TRun beside = RunProgram({"--format", "c", picture});
    EXPECT_EQ(beside.out, dir_ / "known.h" + "\n");
    // The array is named after the file, and its length is the frame in bytes: 128 * 32 / 8 = 512.
    EXPECT_NE(ReadText(dir_ / "known.h").find("static const unsigned char known[512]"),
              std::string::npos);
    // A name that is a keyword or starts with a digit gets a word beside it; --name chooses one.
    const struct {
        std::vector<std::string> arguments;
        std::string header;
        std::string array;
    } named[] = {
        {{"-o", dir_ / "int.h", picture}, "int.h", "int_image[512]"},
        {{"-o", dir_ / "3d.h", picture}, "3d.h", "image_3d[512]"},
        {{"--name=logo", "-o", dir_ / "named.h", picture}, "named.h", "logo[512]"},
    };
    for (const auto& n : named) {
        ASSERT_EQ(RunProgram(n.arguments).exitCode, 0) << n.header;
        EXPECT_NE(ReadText(dir_ / n.header).find("static const unsigned char " + n.array),
                  std::string::npos)
            << n.header;
    }
}

TEST_F(Oled2Coe, FramesMakeOneMemoryOrNone) {
    const std::string first = Picture("first.bmp", KnownPicture());
    const std::string second =
        Picture("second.bmp", BitmapFile(128, 32, [](int, int) { return clWhite; }));
    const std::string memory = dir_ / "all.mem";
    // The first picture is given twice on purpose: each argument makes a frame of its own in the
    // order given, and a repeated one is not merged.
    const TRun run = RunProgram({"--frames", "-o", memory, first, second, first});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, memory + "\n");
    const std::string blank = Times(16, std::string(128, ' ') + "\n");
    // With more than one frame in the file each is headed by its number, counted from 0; the
    // middle one is white, so it has no ink and shows as 16 lines of spaces.
    EXPECT_EQ(RunProgram({"--show", memory}).out,
              "frame 0:\n" + kKnownPreview + "frame 1:\n" + blank + "frame 2:\n" + kKnownPreview);

    WriteText(dir_ / "kept.coe", "old");
    const TRun failed =
        RunProgram({"--frames", "-o", dir_ / "kept.coe", first, dir_ / "missing.bmp", second});
    // The missing picture stands between two good ones. Nothing is written for either, the old
    // file keeps its text, and the first picture's warning has already been given by then. The
    // white picture fills the panel and has no warning.
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err, PaddedWarning(first) + "oled2coe: " + dir_ / "missing.bmp" + ": " +
                              Message(TMessage::FileOpen, dir_ / "missing.bmp") + " (" +
                              std::string(std::strerror(ENOENT)) + ")\n");
    EXPECT_EQ(ReadText(dir_ / "kept.coe"), "old");
}

TEST_F(Oled2Coe, ShowRefusesWhatIsNotWholeFrames) {
    // 700 bytes are one frame of 512 and 188 over, or ten frames of 64 and 60 over, so the same
    // file is refused under both geometries used below.
    WriteBytes(dir_ / "short.bin", std::vector<std::uint8_t>(700, 0));
    // Values in this format are hexadecimal, so 100 is 256, one more than a byte can hold.
    WriteText(dir_ / "wide.mem", "100\n");
    // This lone line is the end record of an Intel HEX file. It is valid in itself, so the
    // complaint must be about the lack of data and not about the syntax.
    WriteText(dir_ / "none.hex", ":00000001ff\n");
    const struct {
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        {{"--show", dir_ / "short.bin"},
         "oled2coe: " + dir_ / "short.bin" +
             ": holds 700 bytes, not whole frames of 512 (128x32, pages)\n"},
        {{"--show", "--size", "64x8", "--layout", "rows", dir_ / "short.bin"},
         "oled2coe: " + dir_ / "short.bin" +
             ": holds 700 bytes, not whole frames of 64 (64x8, rows)\n"},
        {{"--show", dir_ / "wide.mem"},
         "oled2coe: " + dir_ / "wide.mem" + ":1: value '100' is too large\n"},
        {{"--show", dir_ / "none.hex"}, "oled2coe: " + dir_ / "none.hex" + ":1: no data records\n"},
    };
    for (const auto& c : cases) {
        const TRun run = RunProgram(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

// A memory file's faults in the locale's language, each a whole sentence with its values.
TEST_F(Oled2Coe, ShowTellsMemoryFileFaultsInJapanese) {
    // In sum.hex the bytes add up to b7, so the checksum should be 49 and not 4a. In length.hex
    // the checksum is wrong as well, 47 where 48 is due, so the length has to be checked first for
    // its message to appear. Octal 0400 is 256, one too many for a byte. The files cut short end
    // with a newline, so their fault is reported on the line after it.
    const struct {
        const char* name;
        std::string text;
        std::string japanese;
    } cases[] = {
        {"bad.coe", "memory_initialization_radix=16;\nmemory_initialization_vector=00,0g;\n",
         ":2: 2 番目の値 '0g' は 16 進数ではありません"},
        {"short.coe", "memory_initialization_radix=16;\nmemory_initialization_vector=00,01\n",
         ":3: ベクタが値 2 個の後で ';' により閉じられていません"},
        {"wide.mif", "WIDTH=16;\nDEPTH=512;\n",
         ":1: WIDTH '16' は使えません: パネルのメモリは 8 ビット幅です"},
        {"deep.mif", "WIDTH=8;\nDEPTH=2;\nCONTENT BEGIN\n0 : 1 2 3;\nEND;\n",
         ":4: 項目が DEPTH 2 を超えています"},
        {"sum.hex", ":03000000000fa54a\n:00000001ff\n", ":1: レコードのチェックサムが誤っています"},
        {"length.hex", ":04000000000fa547\n:00000001ff\n",
         ":1: レコードの長さ 4 がデータバイト数 3 と一致しません"},
        {"open.h", "char a[] = { 1, 2\n", ":2: 配列を閉じる '}' がありません"},
        {"octal.h", "char a[] = { 0400 };\n", ":1: 値 '400' は大きすぎます"},
        {"at.mem", "@1g 00\n", ":1: アドレス '1g' は数ではありません"},
    };
    for (const auto& c : cases) {
        const std::string path = dir_ / c.name;
        WriteText(path, c.text);
        const TRun run = RunProgram({"--show", path}, "ja_JP.UTF-8");
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_EQ(run.err, "oled2coe: " + path + c.japanese + "\n") << c.name;
    }
}

// Pixels lie row by row from the top, three bytes each, with no padding between rows. At checks no
// bounds, so the tests assert the size before they ask for a colour.
struct TPng {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    TColor At(int x, int y) const {
        // The cast makes the product a std::size_t before it can overflow an int. In a picture 385
        // wide, point (3, 1) starts at byte 3 * (385 + 3) = 1164.
        const std::size_t at = 3 * (static_cast<std::size_t>(y) * width + x);
        return RGB(rgb[at], rgb[at + 1], rgb[at + 2]);
    }
};

TPng ReadPng(const std::string& path) {
    png_image image{};
    // libpng's simplified interface needs a zeroed structure with the version set before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    TPng png;
    // A file that can't be read gives a picture of 0 x 0, which the callers notice by its width.
    if (!png_image_begin_read_from_file(&image, path.c_str())) return png;
    // The format is chosen after the header is read and before the size is computed, because
    // PNG_IMAGE_SIZE depends on it. Any source format is then converted to three bytes a pixel.
    image.format = PNG_FORMAT_RGB;
    png.width = static_cast<int>(image.width);
    png.height = static_cast<int>(image.height);
    png.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means that rows are packed without gaps, which is what At counts on. A
    // failed read drops the half-filled picture.
    if (!png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr)) png = {};
    return png;
}

TEST_F(Oled2Coe, PreviewPngShowsThePanelAsItLights) {
    const std::string picture = Picture("known.bmp", KnownPicture());
    const std::string png = dir_ / "known.png";
    const TRun run =
        RunProgram({"--preview-png", png, "--zoom", "2", "--panel-colour", "#102030", picture});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const TPng one = ReadPng(png);
    // At zoom 2 each square is 2 pixels plus a gap of 1, and one more gap closes the far edge: 128
    // * 3 + 1 = 385 by 32 * 3 + 1 = 97.
    ASSERT_EQ(one.width, 128 * 3 + 1);
    ASSERT_EQ(one.height, 32 * 3 + 1);
    const TColor lit = RGB(0x10, 0x20, 0x30);
    // Panel point (x, y) is the square from (3x + 1, 3y + 1); the turned frame's row 0 is ink,
    // its point (60, 20) is not, (122, 22) is.
    const auto square = [&one](int x, int y) { return one.At(3 * x + 1, 3 * y + 2); };
    EXPECT_EQ(square(0, 0), lit);
    EXPECT_EQ(one.At(0, 0), clBlack);  // the gap
    // The first square covers columns 1 and 2, so column 3 is the gap before the next one.
    EXPECT_EQ(one.At(3, 1), clBlack);
    EXPECT_EQ(square(60, 20), clBlack);
    EXPECT_EQ(square(122, 22), lit);
    // At --zoom 1 a pixel is a pixel; --gap sets the dark lines between squares.
    ASSERT_EQ(RunProgram({"--preview-png", png, "--zoom", "1", picture}).exitCode, 0);
    // No room is left for gaps at this zoom, so the size is that of the panel, and without
    // --panel-colour lit points are white.
    const TPng exact = ReadPng(png);
    EXPECT_EQ(exact.width, 128);
    EXPECT_EQ(exact.height, 32);
    EXPECT_EQ(exact.At(0, 0), clWhite);  // the turned frame's first row is ink
    ASSERT_EQ(RunProgram({"--preview-png", png, "--zoom", "2", "--gap", "0", picture}).exitCode, 0);
    // With gaps of 0 the outer edge goes too: 128 * 2 = 256, with no pixel added.
    EXPECT_EQ(ReadPng(png).width, 256);

    // Frames in a grid; --show makes the same picture of a memory file.
    ASSERT_EQ(RunProgram({"--frames", "-o", dir_ / "two.coe", "--preview-png", dir_ / "two.png",
                          "--panel-colour=yellow", picture, picture})
                  .exitCode,
              0);
    ASSERT_EQ(RunProgram({"--show", "--preview-png", dir_ / "shown.png", "--panel-colour=yellow",
                          dir_ / "two.coe"})
                  .exitCode,
              0);
    const TPng two = ReadPng(dir_ / "two.png");
    // The default zoom gives a step of 5 pixels, so a frame is 128 * 5 + 1 = 641 wide. Two frames
    // side by side with one pixel between them make 641 + 1 + 641 = 1283.
    EXPECT_EQ(two.width, 2 * (128 * 5 + 2) - 1);
    EXPECT_EQ(two.height, 32 * 5 + 1);
    // Comparing the files byte for byte holds both ways of making the picture to the same pixels
    // and the same encoding.
    EXPECT_EQ(ReadBytes(dir_ / "shown.png"), ReadBytes(dir_ / "two.png"));
}

TEST_F(Oled2Coe, LargePanelsAndTheirMemory) {
    const std::string picture = Picture("known.bmp", KnownPicture());
    const std::string hex = dir_ / "big.hex";
    const TRun run = RunProgram({"--size", "1024x1024", "--layout", "rows", "-o", hex, picture});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string text = ReadText(hex);
    // 128 KiB: one address record at 64 KiB.
    EXPECT_NE(text.find(":020000040001f9\n"), std::string::npos);
    const TRun shown = RunProgram({"--show", "--size", "1024x1024", "--layout", "rows", hex});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    // 1024 rows at two a line make 512 lines; a single frame has no heading that would add one.
    EXPECT_EQ(std::count(shown.out.begin(), shown.out.end(), '\n'), 512);
}

// `text` from UTF-8 into a character set, or a failure.
std::string InCharacterSet(const std::string& text, const char* codeset) {
    const iconv_t conversion = iconv_open(codeset, "UTF-8");
    // iconv_open reports failure as -1 cast to its handle type, not as null. ADD_FAILURE is used
    // because the fatal assertions can't stand in a function that returns a value.
    if (conversion == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "no conversion to " << codeset;
        return {};
    }
    // The input is copied because iconv takes a pointer to non-const text. The output gets four
    // bytes for each input byte and a little more, so the conversion doesn't run out of room.
    std::string from = text, to(text.size() * 4 + 8, '\0');
    char* in = from.data();
    char* out = to.data();
    std::size_t inLeft = from.size(), outLeft = to.size();
    if (iconv(conversion, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1))
        ADD_FAILURE() << "not all of this is in " << codeset << ": " << text;
    iconv_close(conversion);
    // iconv lowers outLeft by what it writes, so the rest of the buffer is unused and is cut off.
    to.resize(to.size() - outLeft);
    return to;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // The search goes on after the inserted text, so a replacement that contains `from` isn't
    // replaced again without end. `from` must not be empty.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Under a Japanese locale of another character set than UTF-8 every text comes out in that set,
// while a path is the user's bytes, as given. Shift JIS is no locale Debian ships: it is made here.
TEST_F(Oled2Coe, PrintsInTheLocalesCharacterSet) {
    const TTempDir locales;
    // localedef must be installed on the machine. --no-archive makes it write a plain folder at
    // the path given, which the program can find through LOCPATH without any change to the
    // system's locales. The quotes keep the path one word for the shell.
    ASSERT_EQ(std::system(("localedef --no-archive -c --no-warnings=ascii -i ja_JP -f SHIFT_JIS '" +
                           locales / "ja_JP.SJIS" + "'")
                              .c_str()),
              0);
    const std::string picture = Picture("known.bmp", KnownPicture());
    // An ASCII path for the UTF-8 run. It is swapped for the name in the other set's bytes, both
    // in the command and in the expected text. Neither file exists, so both runs report a missing
    // picture.
    const std::string placeholder = dir_ / "missing.bmp";
    const struct {
        const char* locale;
        const char* codeset;
        std::string localePath;
        std::string path;  // a name in the set's own bytes: 日本.bmp
    } sets[] = {
        {"ja_JP.eucJP", "EUC-JP", "", dir_ / "\xc6\xfc\xcb\xdc.bmp"},
        {"ja_JP.SJIS", "SHIFT_JIS", locales.Path().string(), dir_ / "\x93\xfa\x96\x7b.bmp"},
    };
    // Together these bring out the help, usage errors, a missing file, the padding warning and a
    // refused memory file, so both output streams are covered.
    const std::vector<std::vector<std::string>> commands = {
        {"--help"},    {"--bogus"}, {"--size=0x8", "a.bmp"},
        {placeholder}, {picture},   {"--show", picture},
    };
    for (const auto& set : sets) {
        for (const auto& command : commands) {
            SCOPED_TRACE(std::string(set.locale) + " " + ::testing::PrintToString(command));
            const TRun utf8 = RunProgram(command, "ja_JP.UTF-8");
            // The UTF-8 run is the reference for the other sets. If it printed nothing, the
            // comparisons below would hold an empty text against another empty text.
            ASSERT_NE(utf8.out + utf8.err, "");
            std::vector<std::string> withPath = command;
            for (std::string& word : withPath) word = Replaced(word, placeholder, set.path);
            TRunOptions options;
            options.locale = set.locale;
            options.localePath = set.localePath;
            const TRun run = RunProgram(withPath, options);
            EXPECT_EQ(run.exitCode, utf8.exitCode);
            // The conversion comes first and the path is put in afterwards. The path's bytes are
            // not UTF-8, so iconv would reject them if they were already in the text.
            EXPECT_EQ(run.out,
                      Replaced(InCharacterSet(utf8.out, set.codeset), placeholder, set.path));
            EXPECT_EQ(run.err,
                      Replaced(InCharacterSet(utf8.err, set.codeset), placeholder, set.path));
        }
        // Neither set has the blocks: the preview draws in ASCII.
        TRunOptions options;
        options.locale = set.locale;
        options.localePath = set.localePath;
        const TRun preview = RunProgram({"--preview", picture}, options);
        EXPECT_EQ(preview.exitCode, 0) << set.locale;
        // The hand-drawn frame with # for the full block and a double quote for the upper half,
        // the same signs as in the ASCII cells of the preview text.
        EXPECT_EQ(PreviewPart(preview.out),
                  Replaced(Replaced(kKnownPreview, kFull, "#"), kUpper, "\""))
            << set.locale;
    }
}

}  // namespace
