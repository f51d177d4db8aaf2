// oled2coe's text and glyph memories as a build script uses them, read back by oled2coe --show,
// srec_cat, Icarus Verilog and the C compiler, and checked against the fonts' own bitmaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/cli/ProgramRunner.h"
#include "tests/fixtures/BitmapBuilder.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/fonts/BdfFont.h"

namespace {

// Runs a shell command; its standard output, or a failure naming the command.
std::string Output(const std::string& command) {
    // popen hands the command to a shell, so callers put paths in single quotes. ASSERT can't be
    // used in a function that returns a string, so after a failure the caller still gets whatever
    // was read.
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "can't run " << command;
        return out;
    }
    char chunk[4096];
    // Appending by count keeps zero bytes, which the binary output of srec_cat may hold.
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
    // pclose waits for the command and gives its wait status, 0 just for a normal exit with status
    // 0. That is how a compiler's refusal fails the tests that ignore the returned text.
    EXPECT_EQ(pclose(pipe), 0) << command;
    return out;
}

// An 8 x 8 font of printable ASCII, each glyph a pattern of its own that fills the cell.
std::vector<TTinyGlyph> EightByEight() {
    std::vector<TTinyGlyph> glyphs;
    for (char32_t code = 0x20; code <= 0x7E; ++code) {
        std::vector<std::string> rows;
        for (unsigned y = 0; y < 8; ++y) {
            std::string row;
            // The top row is code * 37 modulo 256; 37 is odd, so no two of the 95 codes share it.
            // For 'A' (65) it is 2405 & 0xFF = 0x65, drawn .##..#.#, and the next row is (2405 +
            // 71 + 208) & 0xFF = 0x7C.
            const unsigned bits = (code * 37u + y * 71u + (code >> 2) * y * 13u) & 0xFF;
            for (int x = 7; x >= 0; --x) row += (bits >> x) & 1 ? '#' : '.';
            rows.push_back(row);
        }
        // Eight rows from an offset of -1 span seven rows above the baseline and one below,
        // matching the 7 and 1 that TFontFixture gives TinyBdf. Change one without the other and
        // the glyph no longer fills the cell.
        glyphs.push_back({code, 0, -1, 8, rows});
    }
    return glyphs;
}

// The font of EightByEight as a file for oled2coe and, parsed by the tests' own reader, as the
// bitmaps to compare with. folder must stay declared before bdf, whose initializer uses it. Tests
// put their outputs in the same folder, beside eight.bdf.
struct TFontFixture {
    TTempDir folder;
    std::string bdf = folder / "eight.bdf";
    TBdfFont parsed;
    TFontFixture() {
        const std::string text = TinyBdf(7, 1, EightByEight());
        WriteText(bdf, text);
        parsed = ParsedBdf(text);
    }
    // A glyph's rows as the BDF file has them (8 wide: one byte a row, leftmost in bit 7).
    std::vector<std::uint8_t> RowBytes(char32_t code) const {
        std::vector<std::uint8_t> bytes;
        for (const auto& row : parsed.glyphs.at(code).rows) {
            std::uint8_t byte = 0;
            // For row 0 of 'A', .##..#.#, columns 1, 2, 5 and 7 set bits 6, 5, 2 and 0: 0x65.
            for (int x = 0; x < 8; ++x) byte |= static_cast<std::uint8_t>(row[x] << (7 - x));
            bytes.push_back(byte);
        }
        return bytes;
    }
    // The same glyph in pages: a byte a column, the top row in bit 0.
    std::vector<std::uint8_t> ColumnBytes(char32_t code) const {
        std::vector<std::uint8_t> bytes(8, 0);
        const auto& rows = parsed.glyphs.at(code).rows;
        // In 'A' the leftmost column is inked in rows 2 to 6, so bytes[0] gets bits 2 to 6, 0x7C.
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) bytes[x] |= static_cast<std::uint8_t>(rows[y][x] << y);
        return bytes;
    }
};

// The font formats take the BDF's glyphs as the cells hold them: GFX's bitmaps are each glyph's
// ink box, eight pixels a byte, rows not padded, the line as high as the cell.
TEST(GlyphMemory, FontFormatsHoldTheBdfGlyphsAtTheCellsHeight) {
    const TFontFixture font;
    const std::string gfx = font.folder / "gfx.h";
    const TProgramRun run = RunProgram({"--glyphs", "0x41", "--font", font.bdf, "--cell", "8x8",
                                        "--format", "gfxfont", "-o", gfx});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string text = ReadText(gfx);
    // The closing numbers are the first code, the last code and the line height, 8 rows as in
    // --cell 8x8.
    EXPECT_NE(text.find(", 0x41, 0x41, 8};\n"), std::string::npos) << text;
    std::size_t inked = 0;
    for (const auto& row : font.parsed.glyphs.at(0x41).rows)
        for (const bool pixel : row) inked += pixel;
    EXPECT_GT(inked, 0u);
    // The array is named after the output file without its extension, so u8g2.h has to declare
    // u8g2[.
    const std::string u8g2 = font.folder / "u8g2.h";
    ASSERT_EQ(RunProgram({"--glyphs", "0x41-0x43", "--font", font.bdf, "--cell", "8x8", "--format",
                          "u8g2font", "-o", u8g2})
                  .exitCode,
              0);
    EXPECT_NE(ReadText(u8g2).find("static const uint8_t u8g2["), std::string::npos);
}

TEST(GlyphMemory, SrecCatReadsTheBdfBitmapsInCodeOrder) {
    const TFontFixture font;
    const std::string hex = font.folder / "font.hex";
    // Given out of order: the cells still come in code order.
    const TProgramRun rows = RunProgram({"--glyphs", "0x41-0x5A,0x20-0x40", "--font", font.bdf,
                                         "--cell", "8x8", "--layout", "rows", "-o", hex});
    ASSERT_EQ(rows.exitCode, 0) << rows.err;
    EXPECT_EQ(rows.out, hex + "\n");
    EXPECT_EQ(rows.err, "");
    std::string expected;
    for (char32_t code = 0x20; code <= 0x5A; ++code)
        for (const std::uint8_t byte : font.RowBytes(code)) expected += static_cast<char>(byte);
    EXPECT_EQ(Output("srec_cat '" + hex + "' -intel -o - -binary"), expected);

    const std::string mif = font.folder / "font.mif";
    // No --layout here: the cells come in pages, so the expected bytes are those of ColumnBytes.
    ASSERT_EQ(RunProgram({"--glyphs", "0x20-0x5A", "--font", font.bdf, "--cell", "8x8", "-o", mif})
                  .exitCode,
              0);
    expected.clear();
    for (char32_t code = 0x20; code <= 0x5A; ++code)
        for (const std::uint8_t byte : font.ColumnBytes(code)) expected += static_cast<char>(byte);
    EXPECT_EQ(Output("srec_cat '" + mif + "' -mif -o - -binary"), expected);
}

TEST(GlyphMemory, ShowPrintsEachCellWithItsCodeInEveryFormat) {
    const TFontFixture font;
    for (const char* extension : {".coe", ".mif", ".mem", ".hex", ".bin", ".h"}) {
        // The same layout arguments go to the run that writes and the run that reads, so both take
        // the bits alike. The second layout overwrites the first one's file.
        for (const std::vector<std::string>& layout : std::vector<std::vector<std::string>>{
                 {"--layout", "pages"}, {"--layout", "rows", "--bit-order", "lsb"}}) {
            const std::string file = font.folder / (std::string("font") + extension);
            std::vector<std::string> make = {
                "--glyphs", "0x41-0x43,0x7E", "--font", font.bdf, "--cell", "8x8", "-o",
                file,       "--preview"};
            make.insert(make.end(), layout.begin(), layout.end());
            const TProgramRun made = RunProgram(make);
            ASSERT_EQ(made.exitCode, 0) << made.err;
            std::vector<std::string> show = {"--show", "--cell", "8x8", file};
            show.insert(show.end(), layout.begin(), layout.end());
            // Formats without comments number the cells unless --glyphs names the codes.
            const bool commented = std::string(extension) == ".coe" ||
                                   std::string(extension) == ".mif" ||
                                   std::string(extension) == ".h";
            // The last of the four cells is the telling one: 0x7E doesn't follow 0x43, so counting
            // on from 'A' would give the wrong code.
            if (!commented) show.insert(show.end(), {"--glyphs", "0x41-0x43,0x7E"});
            const TProgramRun shown = RunProgram(show);
            ASSERT_EQ(shown.exitCode, 0) << extension << shown.err;
            // What --preview printed after the path is what --show reads back.
            EXPECT_EQ(shown.out, made.out.substr(file.size() + 1)) << extension;
            for (const char* code : {"U+0041 'A':\n", "U+0043 'C':\n", "U+007E '~':\n"})
                EXPECT_NE(shown.out.find(code), std::string::npos) << extension << code;
        }
    }
}

TEST(GlyphMemory, AFileOfCharactersGivesTheirCellsInCodeOrder) {
    const TFontFixture font;
    // C comes first and A twice; the cells must still be A, B, C and ~, each once.
    WriteText(font.folder / "chars.txt", "C~A\nAB\n");
    const std::string coe = font.folder / "font.coe";
    const TProgramRun made = RunProgram(
        {"--glyphs", font.folder / "chars.txt", "--font", font.bdf, "--cell", "8x8", "-o", coe});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const TProgramRun shown = RunProgram({"--show", "--cell", "8x8", coe});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    std::vector<std::size_t> at;
    for (const char* code : {"U+0041 'A':", "U+0042 'B':", "U+0043 'C':", "U+007E '~':"})
        at.push_back(shown.out.find(code));
    // find gives npos, the largest value, for a code that isn't shown. With the last one found and
    // the positions sorted, none of the others can be missing.
    EXPECT_NE(at.back(), std::string::npos) << shown.out;
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << shown.out;
    // The radix line starts right after four comment lines of 30 characters, at offset 120. The
    // address and the letter change from line to line but not the length, and a second line for
    // the repeated A would move it to 150.
    EXPECT_EQ(ReadText(coe).find("memory_initialization_radix"),
              4 * std::string("; glyph U+0041 'A' at 0x0000\r\n").size());
}

// The C header's code table joins codes that follow one another into one range; a code left
// out between two parts them.
TEST(GlyphMemory, TheCodeTableJoinsOnlyCodesThatFollowOneAnother) {
    const TFontFixture font;
    // The third number of a row is the cell of its first code: A to C take cells 0 to 2, so the
    // range of 0x45 starts at cell 3. In the first case 0x44 is given as a word of its own and
    // still joins.
    const struct {
        const char* ranges;
        std::vector<std::string> rows;
    } cases[] = {
        {"0x41-0x43,0x44", {"    {0x0041, 0x0044, 0},  /* glyphs U+0041-U+0044 */\n"}},
        {"0x41-0x43,0x45",
         {"    {0x0041, 0x0043, 0},  /* glyphs U+0041-U+0043 */\n",
          "    {0x0045, 0x0045, 3},  /* glyphs U+0045 */\n"}},
    };
    for (const auto& c : cases) {
        const std::string header = font.folder / "font.h";
        const TProgramRun made =
            RunProgram({"--glyphs", c.ranges, "--font", font.bdf, "--cell", "8x8", "-o", header});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        const std::string text = ReadText(header);
        const std::size_t begin = text.find("_RANGES[");
        ASSERT_NE(begin, std::string::npos) << text;
        const std::size_t first = text.find('\n', begin) + 1;
        std::string expected;
        for (const std::string& row : c.rows) expected += row;
        // The three extra characters are the closing brace, semicolon and line end, so a table
        // with a further row fails.
        EXPECT_EQ(text.substr(first, expected.size() + 3), expected + "};\n") << c.ranges;
        EXPECT_NE(text.find("_RANGE_COUNT " + std::to_string(c.rows.size()) + "\n"),
                  std::string::npos)
            << c.ranges;
    }
}

TEST(GlyphMemory, IcarusVerilogDrawsAStringThroughTheRom) {
    const TFontFixture font;
    const std::string mem = font.folder / "font.mem";
    // The bench indexes the ROM by code less 0x20, so the cells must start at 0x20 and leave no
    // code out: 95 cells of 8 rows, 760 bytes. 'H' is 0x48, its rows at 40 * 8 = 320 to 327. It
    // draws bit 7 first, which needs the rows layout with the leftmost pixel there.
    ASSERT_EQ(RunProgram({"--glyphs", "0x20-0x7E", "--font", font.bdf, "--cell", "8x8", "--layout",
                          "rows", "-o", mem})
                  .exitCode,
              0);
    // A character generator: each scan line of "Hi!" looks up its codes' rows in the ROM.
    WriteText(font.folder / "bench.v",
              "module bench;\n"
              "  reg [7:0] rom [0:95*8-1];\n"
              "  reg [7:0] text [0:2];\n"
              "  integer row, column, bit;\n"
              "  reg [7:0] line;\n"
              "  initial begin\n"
              "    $readmemh(\"" +
                  mem +
                  "\", rom);\n"
                  "    text[0] = \"H\"; text[1] = \"i\"; text[2] = \"!\";\n"
                  "    for (row = 0; row < 8; row = row + 1) begin\n"
                  "      for (column = 0; column < 3; column = column + 1) begin\n"
                  "        line = rom[(text[column] - 8'h20) * 8 + row];\n"
                  "        for (bit = 7; bit >= 0; bit = bit - 1)\n"
                  "          $write(\"%s\", line[bit] ? \"#\" : \".\");\n"
                  "      end\n"
                  "      $write(\"\\n\");\n"
                  "    end\n"
                  "  end\n"
                  "endmodule\n");
    // / binds tighter than +, so each path is joined first and then set between the quotes. Output
    // fails the test if iverilog refuses the bench.
    Output("iverilog -o '" + font.folder / "bench" + "' '" + font.folder / "bench.v" + "'");
    std::string expected;
    for (int y = 0; y < 8; ++y) {
        for (const char32_t code : {U'H', U'i', U'!'})
            for (int x = 0; x < 8; ++x)
                expected += font.parsed.glyphs.at(code).rows[y][x] ? '#' : '.';
        expected += '\n';
    }
    EXPECT_EQ(Output("vvp -n '" + font.folder / "bench" + "'"), expected);
}

TEST(GlyphMemory, TheCHeaderFindsEachCodesCellAndAdvance) {
    TTempDir folder;
    // A proportional font with a gap in its codes.
    const std::vector<TTinyGlyph> glyphs = {
        {U'a', 0, 0, 4, {"###", "#.#", "###"}},
        {U'b', 0, 0, 5, {"#...", "###.", "####"}},
        {U'z', 0, 0, 2, {"#", "#", "#"}},
    };
    WriteText(folder / "prop.bdf", TinyBdf(3, 0, glyphs));
    const std::string header = folder / "prop.h";
    // A cell 5 pixels wide takes one byte a row, 3 bytes in all, its unused bits zero: 'b' has the
    // rows #..., ###. and ####, which give 80 e0 f0.
    const TProgramRun made =
        RunProgram({"--glyphs", "0x61-0x62,0x7A", "--font", folder / "prop.bdf", "--cell", "5x3",
                    "--layout", "rows", "-o", header});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    WriteText(folder / "main.c",
              "#include <stdio.h>\n#include \"prop.h\"\n"
              "int main(void) {\n"
              "  const char *codes = \"abzc\";\n"
              "  for (const char *c = codes; *c; ++c) {\n"
              "    long cell = prop_index((unsigned char)*c);\n"
              "    if (cell < 0) { printf(\"%c none\\n\", *c); continue; }\n"
              "    printf(\"%c %ld %d:\", *c, cell, prop_ADVANCES[cell]);\n"
              "    for (int i = 0; i < prop_CELL_BYTES; ++i)\n"
              "      printf(\" %02x\", prop[cell * prop_CELL_BYTES + i]);\n"
              "    printf(\"\\n\");\n"
              "  }\n"
              "  return 0;\n"
              "}\n");
    Output("gcc -std=c99 -Wall -Werror -o '" + folder / "main" + "' '" + folder / "main.c" + "'");
    // z is cell 2 because cells are counted without the gap, and c, which lies in the gap, must
    // get a negative index, printed as none. The number before the colon is the advance given in
    // the font.
    EXPECT_EQ(Output("'" + folder / "main" + "'"),
              "a 0 4: e0 a0 e0\nb 1 5: 80 e0 f0\nz 2 2: 80 80 80\nc none\n");
    // The header is C89 too, and clean under every warning clang has, in C and in C++.
    WriteText(folder / "use.c",
              "#include \"prop.h\"\nlong Cell(long code);\n"
              "long Cell(long code) { return prop_index(code) + prop_ADVANCES[0] "
              "+ prop[0]; }\n");
    // The object is thrown away; what counts is that -Werror turns a warning into a failed
    // command, which Output reports. Cell is declared before it is defined because -Weverything
    // includes the warning for a missing prototype, and -Wno-c++98-compat drops the one on
    // features newer than C++98.
    for (const char* compiler :
         {"gcc -x c -std=c89 -pedantic -Wall -Wextra", "clang -x c -std=c89 -Weverything",
          "clang -x c -std=c11 -Weverything", "g++ -x c++ -std=c++17 -Wall -Wextra -pedantic",
          "clang++ -x c++ -std=c++17 -Weverything -Wno-c++98-compat"})
        Output(std::string(compiler) + " -Werror -c -o /dev/null '" + folder / "use.c" + "'");
}

// A font, a range or a cell that can't give a memory: a message in the user's language, exit
// status 1, and the file already there left as it was.
TEST(GlyphMemory, FailuresLeaveTheOutputAsItWas) {
    const TFontFixture font;
    WriteText(font.folder / "notes.ttf", "not a font\n");
    const std::string out = font.folder / "out.coe";
    struct TCase {
        std::vector<std::string> arguments;
        const char* english;
        const char* japanese;
    };
    // The last case sets glyphs 8 wide against a cell 6 wide; --strict is what makes that a
    // failure, as without it clipping is a warning and exit status 0.
    const TCase cases[] = {
        {{"--glyphs", "0x41", "--font", font.folder / "notes.ttf", "--cell", "8x8"},
         "is not a font file",
         "はフォントファイルではありません"},
        {{"--glyphs", "0x41", "--font", "No Such Family Here", "--cell", "8x8"},
         "no font named 'No Such Family Here' is installed",
         "という名前のフォントは"},
        {{"--glyphs", "0x7E-0x20", "--font", font.bdf, "--cell", "8x8"},
         "the range '0x7E-0x20' holds no characters",
         "文字がありません"},
        {{"--glyphs", "0x41-0x43", "--font", font.bdf, "--cell", "6x8", "--strict"},
         "the cell is too small for the glyphs U+0041 'A', U+0042 'B', U+0043 'C'",
         "には小さすぎます"},
    };
    for (const TCase& c : cases) {
        for (const char* locale : {"C", "ja_JP.UTF-8"}) {
            // Written anew each round, so that damage done in one run can't show up in the next.
            WriteText(out, "what was there\n");
            std::vector<std::string> arguments = c.arguments;
            arguments.insert(arguments.end(), {"-o", out});
            TRunOptions options;
            options.locale = locale;
            const TProgramRun run = RunProgram(arguments, options);
            EXPECT_EQ(run.exitCode, 1) << c.english;
            const char* wanted = std::string(locale) == "C" ? c.english : c.japanese;
            EXPECT_NE(run.err.find(wanted), std::string::npos) << locale << ": " << run.err;
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(ReadText(out), "what was there\n") << c.english;
        }
    }
    // The exact list of files shows that the failed runs left no temporary file behind.
    EXPECT_EQ(EntriesOf(font.folder.Path()),
              (std::vector<std::string>{"eight.bdf", "notes.ttf", "out.coe"}));
}

TEST(GlyphMemory, ACellTooSmallWarnsWithTheClippedCodes) {
    const TFontFixture font;
    const std::string out = font.folder / "out.mem";
    const TProgramRun run =
        RunProgram({"--glyphs", "0x41-0x42", "--font", font.bdf, "--cell", "8x6", "-o", out});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("U+0041 'A', U+0042 'B'"), std::string::npos) << run.err;
    // Each byte is two hex digits and a line end, hence the 3. Six rows still take a whole page,
    // since a column is one byte with two bits to spare.
    EXPECT_EQ(ReadText(out).size(), 2u * 8u * 3u);  // two cells of one page of 8 columns
}

TEST(GlyphMemory, CommandLinesThatCantWork) {
    const TFontFixture font;
    // Status 2 marks a command line that is refused as such, where FailuresLeaveTheOutputAsItWas
    // expects 1. Among the cases are a cell of no width and a baseline of 9 in a cell 8 rows high.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--glyphs", "0x41", "--cell", "8x8", "-o", "x.coe"},
             {"--glyphs", "0x41", "--font", font.bdf, "-o", "x.coe"},
             {"--glyphs", "0x41", "--font", font.bdf, "--cell", "8x8"},
             {"--glyphs", "0x41", "--font", font.bdf, "--cell", "0x8", "-o", "x.coe"},
             {"--glyphs", "0x41", "--font", font.bdf, "--cell", "8x8", "--baseline", "9", "-o",
              "x.coe"},
             {"--text", "hi"},
             {"--text", "hi", "--align", "middle", "-o", "x.coe"},
             {"--font", font.bdf, "-o", "x.coe", "logo.bmp"},
             {"--cell", "8x8", "logo.bmp"}}) {
        TRunOptions options;
        // The relative x.coe would land in this folder, so the check of its entries after the loop
        // catches a run that wrote it anyway.
        options.workingFolder = font.folder.Path().string();
        const TProgramRun run = RunProgram(arguments, options);
        EXPECT_EQ(run.exitCode, 2) << arguments.front() << " " << arguments.back() << run.err;
    }
    EXPECT_EQ(EntriesOf(font.folder.Path()), std::vector<std::string>{"eight.bdf"});
}

// The text's ink, read back from a rows-layout binary of an upright panel.
std::vector<std::string> PanelRows(const std::string& bin) {
    // Takes the output of a run with kUpright: 32 rows of 16 bytes, 512 in all, leftmost pixel in
    // bit 7. Pixel (10, 7) is in byte 7 * 16 + 1 = 113, at bit 7 - 2 = 5. The index isn't checked,
    // so the file has to be whole.
    const std::string bytes = ReadText(bin);
    std::vector<std::string> rows;
    for (int y = 0; y < 32; ++y) {
        std::string row;
        for (int x = 0; x < 128; ++x)
            row += (static_cast<unsigned char>(bytes[static_cast<std::size_t>(y * 16 + x / 8)]) >>
                    (7 - x % 8)) &
                           1
                       ? '#'
                       : '.';
        rows.push_back(row);
    }
    return rows;
}

// What PanelRows relies on: the picture not turned, eight pixels of a row to a byte, and raw bytes
// without any text around them.
const std::vector<std::string> kUpright = {"--turn", "0", "--layout", "rows", "--format", "bin"};

TEST(Text, DrawnOverAPictureAtItsPlace) {
    TTempDir folder;
    // A 4 x 4 block standing on the baseline with an advance of 5, so neighbours stay one column
    // apart.
    const std::vector<TTinyGlyph> squares = {{U'#', 0, 0, 5, {"####", "####", "####", "####"}}};
    WriteText(folder / "squares.bdf", TinyBdf(6, 2, squares));
    // A white 128 x 32 bitmap with one black pixel at the top right.
    TBitmapBuilder bitmap;
    bitmap.width = 128;
    // A negative height stores a bitmap's rows from the top down, which puts pixel 127 of the data
    // at the top right.
    bitmap.height = -32;
    bitmap.bitCount = 24;
    // 128 * 3 = 384 bytes a row is a multiple of 4, so the rows need no padding.
    bitmap.pixels.assign(128 * 32 * 3, 0xFF);
    for (int k = 0; k < 3; ++k) bitmap.pixels[127 * 3 + k] = 0;
    WriteBytes(folder / "picture.bmp", bitmap.File());
    std::vector<std::string> arguments = {
        "--text", "##", "--font",           folder / "squares.bdf", "--text-at",
        "10,5",   "-o", folder / "out.bin", folder / "picture.bmp"};
    arguments.insert(arguments.end(), kUpright.begin(), kUpright.end());
    const TProgramRun run = RunProgram(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> rows = PanelRows(folder / "out.bin");
    // White picture pixels come back as '.', the black one as '#', and the text's ink adds to
    // them. The second square starts at 10 + 5 = 15, and the squares' four rows are 7 to 10.
    std::vector<std::string> expected(32, std::string(128, '.'));
    expected[0][127] = '#';
    // The squares' tops lie 6 - 4 rows below the text's top at row 5.
    for (int y = 7; y < 11; ++y)
        for (const int left : {10, 15})
            for (int x = left; x < left + 4; ++x) expected[y][x] = '#';
    EXPECT_EQ(rows, expected);
}

// A line the panel cuts is warned of, exit 0; without a size it fits and no warning comes.
TEST(Text, ALineCutByThePanelsEdgeIsWarnedOf) {
    TTempDir folder;
    const std::string out = folder / "out.bin";
    std::vector<std::string> arguments = {
        "--text", "A very long status line", "--font", OLED_DEJAVU_SANS, "-o", out};
    const TProgramRun fitted = RunProgram(arguments);
    EXPECT_EQ(fitted.exitCode, 0);
    EXPECT_EQ(fitted.err, "");
    // All else stays the same, so the size alone brings on the warning.
    arguments.insert(arguments.end(), {"--font-size", "16"});
    const TProgramRun cut = RunProgram(arguments);
    EXPECT_EQ(cut.exitCode, 0);
    EXPECT_EQ(cut.err, "oled2coe: " + out +
                           ": warning: the text runs past the edge of the 128x32 panel and is cut; "
                           "a smaller --font-size or another --text-at brings it in\n");
}

TEST(Text, JapaneseAndLatinOnOnePanelAndAWarningForWhatNoFontHas) {
    TTempDir folder;
    // The doubled backslash passes a backslash and an n to the program, which breaks the line
    // there. DejaVu Sans has no katakana, so the three kana must come from another installed font.
    std::vector<std::string> arguments = {"--text",
                                          "OLED \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\\n"
                                          "x\xF4\x8F\xBF\xBD",
                                          "--font",
                                          OLED_DEJAVU_SANS,
                                          "-o",
                                          folder / "out.bin"};
    arguments.insert(arguments.end(), kUpright.begin(), kUpright.end());
    const TProgramRun run = RunProgram(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "oled2coe: " + folder / "out.bin" +
                           ": warning: no installed font has the character U+10FFFD "
                           "'\xF4\x8F\xBF\xBD'\n");
    const std::vector<std::string> rows = PanelRows(folder / "out.bin");
    // Ink in both lines' halves, and the kana right of the Latin letters.
    int topInk = 0, bottomInk = 0, kanaInk = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 128; ++x) {
            if (rows[y][x] != '#') continue;
            (y < 16 ? topInk : bottomInk) += 1;
            if (y < 16 && x > 45) ++kanaInk;
        }
    }
    // Lower bounds and not exact counts, as the shapes depend on the font found for the kana.
    EXPECT_GT(topInk, 40);
    EXPECT_GT(bottomInk, 5);
    EXPECT_GT(kanaInk, 20);
}

// Characters no font has, however many and however often: one warning naming the first few in
// order of appearance and counting the rest, in each language.
TEST(Text, EveryCharacterNoFontHasIsInOneWarning) {
    const TTempDir folder;
    // U+F0000 ... U+F0013 in UTF-8, on each of two lines.
    std::string text = "ab";
    // Each of the 20 characters appears twice, yet is to be counted once. U+F0013 becomes F3 B0 80
    // 93: the first three bytes are the same for the whole run, and the last carries the low six
    // bits.
    for (int pass = 0; pass < 2; ++pass, text += "\\n")
        for (char32_t code = 0xF0000; code < 0xF0014; ++code)
            text += {'\xF3', '\xB0', static_cast<char>(0x80 | (code >> 6 & 0x3F)),
                     static_cast<char>(0x80 | (code & 0x3F))};
    // Eight are named, which leaves 20 - 8 = 12 for the count at the end.
    const std::string named =
        "U+F0000 '\xF3\xB0\x80\x80', U+F0001 '\xF3\xB0\x80\x81', U+F0002 '\xF3\xB0\x80\x82', "
        "U+F0003 '\xF3\xB0\x80\x83', U+F0004 '\xF3\xB0\x80\x84', U+F0005 '\xF3\xB0\x80\x85', "
        "U+F0006 '\xF3\xB0\x80\x86', U+F0007 '\xF3\xB0\x80\x87', ";
    const std::string prefix = "oled2coe: " + folder / "out.bin" + ": ";
    const struct {
        const char* locale;
        std::string err;
    } cases[] = {
        {"C",
         prefix + "warning: no installed font has these 20 characters: " + named + "and 12 more\n"},
        {"ja_JP.UTF-8", prefix + "警告: 次の 20 文字を持つフォントがインストールされていません: " +
                            named + "ほか 12 個\n"},
    };
    for (const auto& c : cases) {
        TRunOptions options;
        options.locale = c.locale;
        // The small size keeps the lines on the panel; a cut would add a warning of its own, and
        // err is compared as a whole.
        const TProgramRun run = RunProgram({"--text", text, "--font", OLED_DEJAVU_SANS,
                                            "--font-size", "5", "-o", folder / "out.bin"},
                                           options);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, c.err) << c.locale;
    }
}

// A base letter under more marks than any text needs draws as under the first thirty of them.
TEST(Text, MarksBeyondThirtyOnOneLetterDrawNothingMore) {
    const TTempDir folder;
    // Puts the given number of U+0301, the combining acute accent, on an a. The b behind them
    // shows whether the text after the marks still lands in the same place.
    const auto marked = [](int marks) {
        std::string text = "a";
        for (int i = 0; i < marks; ++i) text += "\xCC\x81";
        return text + "b";
    };
    const auto drawn = [&](int marks) {
        const std::string out = folder / ("m" + std::to_string(marks) + ".bin");
        const TProgramRun run = RunProgram({"--text", marked(marks), "--font", OLED_DEJAVU_SANS,
                                            "--font-size", "8", "--quiet", "-o", out});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return ReadText(out);
    };
    const std::string thirty = drawn(30);
    // If one mark and thirty drew alike, the equalities that follow would hold without any limit
    // at work. 31 is the first count past the limit and 5000 one far beyond it.
    EXPECT_NE(thirty, drawn(1));
    EXPECT_EQ(drawn(31), thirty);
    EXPECT_EQ(drawn(5000), thirty);
}

TEST(Text, GoesThroughThePanelsPackingsLikeAPicture) {
    TTempDir folder;
    const std::string coe = folder / "text.coe";
    const TProgramRun run = RunProgram({"--text", "Hi", "--font", OLED_DEJAVU_SANS, "-o", coe});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadText(coe).size(), 1728u);  // the window's COE file of a 128 x 32 panel
    const TProgramRun shown = RunProgram({"--show", coe});
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_NE(shown.out.find("\u2588"), std::string::npos);
}

}  // namespace
