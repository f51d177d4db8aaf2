// oled2coe's command lines as values, against the program run on the same files.
#include "oledcoe/command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "oledcoe/words.h"
#include "tests/cli/ProgramRunner.h"
#include "tests/fixtures/BitmapBuilder.h"
#include "tests/fixtures/TestSupport.h"

namespace {

// A newline at the end adds no empty line, and empty text gives no lines, so the program's silence
// counts as zero warnings below.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

oledcoe::CommandResult Ran(const std::vector<std::string>& words) {
    // The views point into the caller's strings, which must live until RunCommand returns.
    const std::vector<std::string_view> views(words.begin(), words.end());
    return oledcoe::RunCommand(views);
}

// A folder with a picture and a memory of it that the program wrote.
class Command : public testing::Test {
protected:
    void SetUp() override {
        // A black line three columns further right on each row, reaching column 117 on row 39, and
        // a grey band from column 131 on. At 150 pixels the drawing is wider than the 128 columns
        // a memory has by default.
        WriteBytes(Path("drawing.bmp"), TBitmapBuilder::Rgb24(150, 40, [](int x, int y) -> TColor {
                                            if (x == y * 3) return clBlack;
                                            return x > 130 ? 0x00808080 : clWhite;
                                        }).File());
        // These are asserted so that a test does not run without its files: a fatal failure in
        // SetUp skips the test's body.
        ASSERT_EQ(RunProgram({"--quiet", "-o", Path("logo.coe"), Path("drawing.bmp")}).exitCode, 0);
        // Whoever reads this memory back has to name the same pixel kind and layout, as the --show
        // row for it does.
        ASSERT_EQ(RunProgram({"--quiet", "--pixel", "grey4", "--layout", "rows", "-o",
                              Path("grey.mem"), Path("drawing.bmp")})
                      .exitCode,
                  0);
    }
    std::string Path(const std::string& name) const { return dir_ / name; }

    // GoogleTest makes a new fixture for each test, so each starts with a folder of its own and a
    // test may overwrite these files.
    TTempDir dir_;
};

// Every mode, as the program writes its file or prints: the same bytes, the same name, the same
// warnings; and the call itself writes nothing.
TEST_F(Command, EachModeGivesWhatTheProgramWritesOrPrints) {
    const std::string font = OLED_DEJAVU_SANS_MONO;
    // The order of the rows matters: the third shows font.mif, which the program writes while
    // running the first. The two.hex row takes the drawing that brings a warning in the row before
    // it, but with --quiet, and so expects none.
    const struct {
        std::vector<std::string> words;
        std::optional<std::string> file;  // the program writes it; else it prints
        std::size_t warnings;
    } rows[] = {
        {{"--glyphs", "0x41-0x43,0x10FFFD", "--font", font, "--cell", "8x16", "-o",
          Path("font.mif")},
         "font.mif",
         1},
        {{"--glyphs", "0x30-0x39", "--font", font, "--cell", "8x16", "--layout", "rows", "--format",
          "c", "-o", "-"},
         std::nullopt,
         0},
        {{"--show", "--cell", "8x16", Path("font.mif")}, std::nullopt, 0},
        {{"--show", Path("logo.coe")}, std::nullopt, 0},
        {{"--show", "--scan", "A1C8", Path("logo.coe")}, std::nullopt, 0},
        {{"--show", "--pixel", "grey4", "--layout", "rows", Path("grey.mem")}, std::nullopt, 0},
        {{"--format", "mem", "-o", Path("drawing.mem"), Path("drawing.bmp")}, "drawing.mem", 1},
        {{"--frames", "--quiet", "-o", Path("two.hex"), Path("drawing.bmp"), Path("drawing.bmp")},
         "two.hex",
         0},
        {{"--help"}, std::nullopt, 0},
        {{"--version"}, std::nullopt, 0},
        {{"--preset", "list"}, std::nullopt, 0},
    };
    for (const auto& row : rows) {
        std::string shown;
        for (const std::string& word : row.words) shown += " " + word;
        SCOPED_TRACE(shown);
        // The call has to come before the program is run. Only then does a missing file show that
        // the call wrote nothing; afterwards the program's own file would be there.
        const oledcoe::CommandResult result = Ran(row.words);
        if (row.file) {
            EXPECT_FALSE(std::filesystem::exists(Path(*row.file)));
        }
        const TProgramRun program = RunProgram(row.words);
        ASSERT_EQ(program.exitCode, 0) << program.err;
        if (row.file) {
            EXPECT_EQ(result.output, ReadText(Path(*row.file)));
            // The name comes without its folder, although -o was given the full path.
            EXPECT_EQ(result.name, *row.file);
        } else {
            EXPECT_EQ(result.output, program.out);
        }
        const std::vector<std::string> said = Lines(program.err);
        // Both counts are asserted first, since the loop uses one index for the two lists.
        ASSERT_EQ(result.warnings.size(), row.warnings);
        ASSERT_EQ(said.size(), row.warnings) << program.err;
        for (std::size_t i = 0; i < said.size(); ++i) {
            // The program puts its own name, and perhaps more, in front of the text, so only the
            // start and the end of the line are compared.
            EXPECT_TRUE(said[i].starts_with("oled2coe: ") && said[i].ends_with(result.warnings[i]))
                << said[i] << " against " << result.warnings[i];
        }
    }
    // The memory's frames come as values too: the conversion's and the one read back agree.
    const oledcoe::CommandResult converted = Ran({"-o", "-", Path("drawing.bmp")});
    // Written in SetUp from the same drawing with the default options, so the conversion above
    // must give the same memory and the same ink.
    const oledcoe::CommandResult shown = Ran({"--show", Path("logo.coe")});
    EXPECT_EQ(converted.name, "-");
    ASSERT_EQ(converted.frames.size(), 1u);
    EXPECT_EQ(converted.memory, shown.memory);
    EXPECT_EQ(converted.frames.front().ink, shown.frames.front().ink);
    EXPECT_EQ(converted.frames.front().width, 128);
    // --preview-png gives its picture's pixels, and no file.
    const oledcoe::CommandResult lit =
        Ran({"--show", "--preview-png", Path("p.png"), "--zoom", "2", Path("logo.coe")});
    EXPECT_FALSE(std::filesystem::exists(Path("p.png")));
    // At zoom 2 the 128 columns alone take 256 pixels, and the preview must be wider than that.
    EXPECT_GT(lit.preview.width, 256);
    // Three bytes a pixel. The cast comes first, so the product is computed in std::size_t and not
    // in int.
    EXPECT_EQ(lit.preview.rgb.size(),
              static_cast<std::size_t>(lit.preview.width) * lit.preview.height * 3);
}

// An indexed memory's palette, which the program writes as a second file, comes with the result.
TEST_F(Command, AnIndexedMemoryBringsThePaletteFileTheProgramWrites) {
    // Three colours, while two-bit indices can name four. The palette file expected below is
    // filled up with a fourth entry, 000000.
    WriteText(Path("colours.txt"), "#000000\n#808080\n#ffffff\n");
    const std::vector<std::string> words = {"--pixel",           "index2", "--palette",
                                            Path("colours.txt"), "-o",     Path("grey.mem"),
                                            Path("drawing.bmp")};
    const oledcoe::CommandResult result = Ran(words);
    // Replaces the grey.mem that SetUp wrote, so from here on it holds indices.
    ASSERT_EQ(RunProgram(words).exitCode, 0);
    EXPECT_EQ(result.output, ReadText(Path("grey.mem")));
    // The name is built from the memory's own: _palette goes in before the extension.
    EXPECT_EQ(result.paletteName, "grey_palette.mem");
    EXPECT_EQ(result.paletteOutput, ReadText(Path("grey_palette.mem")));
    EXPECT_EQ(result.paletteOutput, "000000\n808080\nffffff\n000000\n");
    // Read back, the palette beside it lights the indices, in the shades the program prints.
    const std::vector<std::string> show = {"--show", "--pixel", "index2", Path("grey.mem")};
    const std::string shown = Ran(show).output;
    EXPECT_EQ(shown, RunProgram(show).out);
    // A C header holds its palette itself.
    EXPECT_EQ(Ran({"--pixel", "index2", "--palette", Path("colours.txt"), "--format", "c", "-o",
                   Path("grey.h"), Path("drawing.bmp")})
                  .paletteOutput,
              "");
}

// A refusal carries what the program says of it, its code, and the line of a memory file's fault.
TEST_F(Command, RefusalsSayWhatTheProgramSays) {
    // The fault is zz, which is not hexadecimal, on the fourth line of the file. That is the 4
    // expected below; a line of 0 stands for a refusal that has none.
    WriteText(Path("bad.coe"),
              "memory_initialization_radix=16;\nmemory_initialization_vector=\n00,\nzz;\n");
    const struct {
        std::vector<std::string> words;
        oledcoe::ErrorCode code;
        int line;
    } rows[] = {
        {{"--bogus"}, oledcoe::ErrorCode::Usage, 0},
        {{"--show", Path("bad.coe")}, oledcoe::ErrorCode::BadMemoryFile, 4},
        {{"--show", Path("absent.coe")}, oledcoe::ErrorCode::FileOpen, 0},
        {{"--glyphs", "0x41", "--font", Path("absent.ttf"), "--cell", "8x8", "-o", "-"},
         oledcoe::ErrorCode::Font,
         0},
        {{"-o", "-", Path("absent.png")}, oledcoe::ErrorCode::FileOpen, 0},
    };
    for (const auto& row : rows) {
        std::string shown;
        for (const std::string& word : row.words) shown += " " + word;
        SCOPED_TRACE(shown);
        const TProgramRun program = RunProgram(row.words);
        // Makes sure that the program refuses too, before its message is compared with the
        // exception's.
        ASSERT_NE(program.exitCode, 0);
        try {
            Ran(row.words);
            ADD_FAILURE() << "accepted";
        } catch (const oledcoe::CommandError& error) {
            EXPECT_EQ(error.Code(), row.code) << oledcoe::ErrorName(error.Code());
            EXPECT_EQ(error.Line(), row.line);
            // A wrong use of the words is left out here: no message number is required of it.
            if (row.code != oledcoe::ErrorCode::Usage) {
                EXPECT_GT(error.Id(), 0);
            }
            // Only the first line is compared, so the program may print more after it. The text of
            // the exception must be its end, after a colon and a space.
            const std::string first = Lines(program.err).front();
            EXPECT_TRUE(first.ends_with(": " + std::string(error.what())))
                << first << " against " << error.what();
            if (row.line) {
                // The program names the line between colons, here as :4: and a space.
                EXPECT_NE(first.find(":" + std::to_string(row.line) + ": "), std::string::npos);
            }
        }
    }
    // One result holds one memory: several pictures go into one with --frames only.
    EXPECT_THROW(Ran({Path("drawing.bmp"), Path("drawing.bmp")}), oledcoe::CommandError);
}

TEST(OptionWords, ListEveryChoiceAndThePresets) {
    const auto lists = oledcoe::OptionWordLists();
    // An option that is not listed gives an empty list, so the checks below fail instead of
    // reading something absent. The type is spelled out in the last return because both returns
    // must deduce the same one.
    const auto words = [&lists](const std::string& option) {
        for (const auto& [name, list] : lists)
            if (name == option) return list;
        return std::vector<std::string>{};
    };
    // Compared whole, so the order counts and a new layout has to be added here too.
    EXPECT_EQ(words("layout"), (std::vector<std::string>{"pages", "rows"}));
    // Kept in a variable so that begin and end come from the same vector; each call of words
    // returns a new copy.
    const std::vector<std::string> dithers = words("dither");
    EXPECT_NE(std::find(dithers.begin(), dithers.end(), "floyd-steinberg"), dithers.end());
    // The presets are expected at the end of the lists, and the search below relies on it.
    EXPECT_EQ(lists.back().first, "preset");
    EXPECT_NE(std::find(lists.back().second.begin(), lists.back().second.end(), "sh1106"),
              lists.back().second.end());
}

}  // namespace
