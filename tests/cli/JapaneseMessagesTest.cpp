// Under a Japanese locale every failure oled2coe reports is Japanese, the reason in brackets too:
// the only Latin words left are what the user gave it (paths, options, quoted values) and names
// that stay as they are in Japanese text (file formats, option values, keywords of a format).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/Colour.h"
#include "tests/cli/ProgramRunner.h"
#include "tests/fixtures/BitmapBuilder.h"
#include "tests/fixtures/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Every run made through ExpectJapanese uses this locale, and SetUp insists that it is installed.
constexpr char kJapanese[] = "ja_JP.UTF-8";

// Names a Japanese text writes in Latin letters: file formats and the option values and format
// keywords the user types.
const char* const kNames[] = {"oled2coe",
                              "PNG",
                              "JPEG",
                              "GIF",
                              "EMF",
                              "WMF",
                              "BMP",
                              "RLE",
                              "AND",
                              "COE",
                              "MIF",
                              "UTF",
                              "EXIF",
                              "pages",
                              "rows",
                              "lsb",
                              "msb",
                              "coe",
                              "mif",
                              "mem",
                              "hex",
                              "bin",
                              "white",
                              "black",
                              "blue",
                              "yellow",
                              "rrggbb",
                              "0xrrggbb",
                              "index1",
                              "index2",
                              "index4",
                              "index8",
                              "indexN",
                              "floyd-steinberg",
                              "atkinson",
                              "ordered",
                              "left",
                              "centre",
                              "right",
                              "WxH",
                              "xbm",
                              "XBM",
                              "gfxfont",
                              "u8g2font",
                              "big",
                              "little",
                              "LVGL",
                              "memory_initialization_radix",
                              "memory_initialization_vector"};

// After an erasure the search goes on at the same place, because the rest of the text has moved up
// to it. A word that only forms across the join is left alone: taking "ab" out of "aabb" leaves
// "ab".
void EraseAll(std::string& text, const std::string& word) {
    // An empty word is found at every position and erasing it changes nothing, so the loop below
    // would never end.
    if (word.empty()) return;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at))
        text.erase(at, word.size());
}

// The runs of three or more Latin letters in `err` once the user's own words are taken out.
std::vector<std::string> EnglishIn(std::string err, std::vector<std::string> quoted) {
    // The longest first, so that a path goes before the file name inside it.
    std::sort(quoted.begin(), quoted.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const std::string& word : quoted) EraseAll(err, word);
    // Quoted values go next, each within one line, since the pattern does not cross a newline. A
    // space takes their place so that the words on either side do not run together into a new one.
    err = std::regex_replace(err, std::regex("'[^'\n]*'"), " ");
    // An option counts only at the start or after a character that is no letter or digit, and that
    // character is put back. The hyphen inside "floyd-steinberg" is thus left for the name list,
    // which needs the word whole.
    err = std::regex_replace(err, std::regex("(^|[^A-Za-z0-9])--?[a-z][a-z-]*"), "$1 ");
    err = std::regex_replace(err, std::regex("\\.[a-z]{2,4}\\b"), " ");
    // The word boundaries keep a short name from eating into a longer word: "bin" is removed on
    // its own but not out of "binary", which is still reported.
    for (const char* name : kNames)
        err = std::regex_replace(err, std::regex(std::string("\\b") + name + "\\b"), " ");
    std::vector<std::string> runs;
    // Runs of one or two letters pass unnoticed, so of "No such file" only "such" and "file" are
    // returned. An empty result is what the callers treat as Japanese alone.
    const std::regex latin("[A-Za-z]{3,}");
    for (auto it = std::sregex_iterator(err.begin(), err.end(), latin);
         it != std::sregex_iterator(); ++it)
        runs.push_back(it->str());
    return runs;
}

// The tests lay out files in the temporary folder and pass command lines to ExpectJapanese, which
// runs them there and hands the error text to EnglishIn.
class Oled2CoeJapanese : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::is_regular_file(ProgramPath())) << "OLED2COE: '" << ProgramPath() << "'";
        const locale_t japanese = newlocale(LC_ALL_MASK, kJapanese, nullptr);
        ASSERT_NE(japanese, nullptr) << "the test environment lacks the " << kJapanese << " locale";
        freelocale(japanese);
    }
    // Runs the program in the test's folder under the Japanese locale: whatever it says is in
    // Japanese alone, and a failure it must report says something.
    void ExpectJapanese(const std::vector<std::string>& arguments,
                        const std::vector<std::string>& quoted, bool mustFail) const {
        TRunOptions options;
        options.locale = kJapanese;
        // Running inside the temporary folder lets the cases use bare names such as ok.bmp, and
        // default output files land there too.
        options.workingFolder = dir_.Path();
        const TProgramRun run = RunProgram(arguments, options);
        std::string call;
        for (const std::string& word : arguments) call += " " + word;
        // Without this check a run that wrongly succeeded in silence would pass, because an empty
        // error text contains no English either.
        if (mustFail) {
            EXPECT_NE(run.exitCode, 0) << call;
            EXPECT_FALSE(run.err.empty()) << call;
        }
        // The words the user gave (paths, values), and the file names inside the paths; short
        // ones stay, since erasing them could cut an English word down below three letters.
        std::vector<std::string> words = quoted;
        // Each argument is added whole and as its last path component, since a message may quote
        // either: for "no-such-folder/out.coe" the word "out.coe" is added too. Options are left
        // out because EnglishIn removes them by their form.
        for (const std::string& word : arguments) {
            if (word.starts_with('-') || word.size() < 3) continue;
            words.push_back(word);
            words.push_back(fs::path(word).filename());
        }
        EXPECT_EQ(EnglishIn(run.err, words), std::vector<std::string>{}) << call << "\n" << run.err;
    }
    TTempDir dir_;
};

// The other tests pass when EnglishIn returns nothing, so this one shows that it does return
// leftover English. The first path contains a space and is removed only because it is passed in as
// a quoted word.
TEST_F(Oled2CoeJapanese, TheCheckFindsEnglishOutsideTheUsersWords) {
    EXPECT_EQ(
        EnglishIn("oled2coe: a b.bmp: ファイル a b.bmp は開けません (No such file)\n", {"a b.bmp"}),
        (std::vector<std::string>{"such", "file"}));
    EXPECT_EQ(EnglishIn("oled2coe: 不正な引数 'grey' 、対象オプション '--size': PNG の WxH\n", {}),
              std::vector<std::string>{});
    EXPECT_EQ(EnglishIn("oled2coe: 詳しくは oled2coe --help を実行 (bad header)\n", {}),
              (std::vector<std::string>{"bad", "header"}));
}

TEST_F(Oled2CoeJapanese, EveryBadFileOfTheSharedDataIsReportedInJapanese) {
    // The shared data may be absent, and then the test is skipped. A folder of bad files that
    // exists but holds none is a failure instead, so that the loop cannot pass without running.
    SKIP_WITHOUT_TESTDATA();
    const fs::path bad = TestDataDir() / "bad";
    if (!fs::is_directory(bad)) GTEST_SKIP() << "no bad files in " << TestDataDir();
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(bad))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory iteration has no defined order, so the paths are sorted to make runs and their
    // failures comparable.
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    // All files share one output path. Some of them convert, so a later run may meet the result of
    // an earlier one, and success is accepted here.
    const std::string output = dir_ / "out.coe";
    // Some of them are only hostile to other decoders and convert; their warnings count too.
    for (const fs::path& file : files)
        ExpectJapanese({"-o", output, file.string()}, {file.string()}, false);
}

TEST_F(Oled2CoeJapanese, MadeUpFailuresAreReportedInJapanese) {
    WriteBytes(dir_ / "ok.bmp",
               TBitmapBuilder::Rgb24(128, 32, [](int, int) { return clBlack; }).File());
    // This is a sound bitmap under a name without an extension, so the name is the only thing
    // there is to complain about.
    WriteBytes(dir_ / "picture", ReadBytes(dir_ / "ok.bmp"));
    WriteBytes(dir_ / "text.bmp", std::vector<std::uint8_t>(64, 'x'));
    WriteBytes(dir_ / "cut.bmp", std::vector<std::uint8_t>{'B', 'M', 0, 0});
    fs::create_directory(dir_ / "folder");
    fs::create_directory(dir_ / "folder.bmp");
    WriteText(dir_ / "read-only.coe", "kept\n");
    // The file is made read-only after it has been filled, and the last line of the test checks
    // that the refused write left its content as it was.
    fs::permissions(dir_ / "read-only.coe", fs::perms::owner_read | fs::perms::group_read);
    WriteText(dir_ / "words.coe", "hello\n");
    WriteText(dir_ / "empty.coe", "");
    WriteText(dir_ / "bad.mif", "WIDTH=8;\nDEPTH=4;\nCONTENT BEGIN\nzz : 1;\nEND;\n");
    // The record's checksum is right, as 0x06 + 0xFA = 0x100, so the complaint has to be about the
    // record type 06 and not about a damaged line.
    WriteText(dir_ / "bad.hex", ":00000006fa\n");
    WriteText(dir_ / "bad.mem", "@zz 00\n");
    WriteText(dir_ / "far.mem", "@3FFFFFF 00\n");
    WriteText(dir_ / "deep.mif", "WIDTH=8;\nDEPTH=64000000;\nCONTENT BEGIN\n0:1;\nEND;\n");
    // The first record fills addresses 0 and 1, and the second writes address 1 again. Both
    // checksums are right (2 + 1 + 2 and 1 + 1 + 3 are 5, and 0xFB completes 0x100), so the
    // repeated address is what is left to report.
    WriteText(dir_ / "twice.hex", ":020000000102FB\n:0100010003FB\n:00000001FF\n");
    WriteText(dir_ / "not-a-font.ttf", "this is not a font at all");
    WriteText(dir_ / "bad-colour.txt", "#000000\nreddish\n");
    WriteText(dir_ / "bright.txt", "300,0,0\n");
    WriteText(dir_ / "no-colours.txt", "; none\n");
    // Three colours are one more than a one-bit index can tell apart, which is what the index1
    // case relies on.
    WriteText(dir_ / "three.txt", "1,1,1\n2,2,2\n3,3,3\n");
    // Each case must fail, and they share one folder, so a new case must not rely on output from
    // an earlier one. The empty list runs the program with no arguments at all.
    const std::vector<std::vector<std::string>> cases = {
        {"missing.png"},
        {"-o", "out.coe", "missing.bmp"},
        {"-o", "folder", "ok.bmp"},
        {"-o", "read-only.coe", "ok.bmp"},
        {"-o", "/proc/version", "ok.bmp"},
        {"-o", "no-such-folder/out.coe", "ok.bmp"},
        {"folder.bmp"},
        {"x.tiff"},
        {"picture"},
        {"text.bmp"},
        {"cut.bmp"},
        {"--threshold", "300", "ok.bmp"},
        {"--size", "5x5", "ok.bmp"},
        {"--turn", "45", "ok.bmp"},
        {"--layout", "diagonal", "ok.bmp"},
        {"--bit-order", "middle", "ok.bmp"},
        {"--format", "tiff", "ok.bmp"},
        {"--jobs", "0", "ok.bmp"},
        {"--background", "grey", "ok.bmp"},
        {"--dither", "random", "ok.bmp"},
        {"--offset", "3", "ok.bmp"},
        {"--panel-colour", "purple", "--preview-png", "p.png", "ok.bmp"},
        {"--zoom", "0", "--preview-png", "p.png", "ok.bmp"},
        {"--max-pixels", "x", "ok.bmp"},
        {"--name", "9", "--format", "c", "ok.bmp"},
        {"--bogus"},
        {"--fit=yes", "ok.bmp"},
        {"-o"},
        {},
        {"--show", "words.coe"},
        {"--show", "empty.coe"},
        {"--show", "--format", "mif", "bad.mif"},
        {"--show", "--format", "hex", "bad.hex"},
        {"--show", "--format", "mem", "bad.mem"},
        {"--show", "--format", "mem", "far.mem"},
        {"--show", "--format", "mif", "deep.mif"},
        {"--show", "--format", "hex", "twice.hex"},
        {"--show", "missing.coe"},
        {"--show", "ok.bmp"},
        {"--text", "hi", "--font", "not-a-font.ttf", "-o", "t.coe"},
        {"--glyphs", "0x20-0x7E", "--font", "not-a-font.ttf", "--cell", "8x8", "-o", "g.coe"},
        {"--text", "hi", "--align", "up", "-o", "t.coe"},
        {"--pixel", "index2", "--palette", "bad-colour.txt", "ok.bmp"},
        {"--pixel", "index2", "--palette", "bright.txt", "ok.bmp"},
        {"--pixel", "index2", "--palette", "no-colours.txt", "ok.bmp"},
        {"--pixel", "index1", "--palette", "three.txt", "ok.bmp"},
        {"--pixel", "index4", "--palette", "ok.bmp", "ok.bmp"},
        {"--pixel", "index4", "--palette", "missing.txt", "ok.bmp"},
        {"--pixel", "grey4", "--palette", "three.txt", "ok.bmp"},
        {"--pixel", "index4", "-o", "-", "ok.bmp"},
    };
    for (const auto& arguments : cases) ExpectJapanese(arguments, {}, true);
    EXPECT_EQ(ReadText(dir_ / "read-only.coe"), "kept\n");
}

}  // namespace
