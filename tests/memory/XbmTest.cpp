// The XBM writer as ImageMagick reads it, and our reader of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/Packing.h"
#include "core/memory/MemoryFormat.h"
#include "tests/fixtures/TestSupport.h"

namespace {

// Runs a command, requires it to end with 0 and returns its standard output. Its errors are left
// out of the text, so a warning from a converter can't get mixed into the picture being read.
std::string Output(const std::string& command) {
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "can't run " << command;
        return out;
    }
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return out;
}

// A plain PBM (P1) as rows of 0 and 1, 1 for black.
std::vector<std::string> PbmRows(const std::string& pbm) {
    // Reading with >> skips blanks and line breaks, so it doesn't matter how the converter wraps
    // its rows or whether it puts spaces between the pixels.
    std::istringstream in(pbm);
    std::string magic;
    // Both stay 0 if the header can't be read: the result then has no rows, and the caller's check
    // of the row count fails.
    int width = 0, height = 0;
    in >> magic >> width >> height;
    EXPECT_EQ(magic, "P1");
    std::vector<std::string> rows(static_cast<std::size_t>(height));
    for (auto& row : rows)
        for (int x = 0; x < width; ++x) {
            // If the picture ends early this stays a zero character, which equals neither '0' nor
            // '1', so the row fails to match.
            char bit = 0;
            in >> bit;
            row += bit;
        }
    return rows;
}

TEST(Xbm, ImageMagickReadsTheDrawingAndSoDoWe) {
    // A 21 x 6 drawing, two frames: a row's last byte is part-filled, and the second frame
    // stacks under the first.
    const std::vector<std::string> drawing = {
        "#....................", "##..................#", "#.#.......#####.....#",
        "#..#................#", "####......#.#.#......", "...................##",
        "#####################", ".....................", "#.#.#.#.#.#.#.#.#.#.#",
        ".#.#.#.#.#.#.#.#.#.#.", "..........#..........", "#...................#",
    };
    // XBM keeps the leftmost pixel in a byte's lowest bit, hence Lsb. A row of 21 pixels takes 3
    // bytes with 3 bits to spare; the first row, a single dot at the left, packs to 01 00 00.
    const TPacking packing{21, 6, 0, false, TLayout::Rows, TBitOrder::Lsb};
    std::vector<std::uint8_t> bytes;
    for (int frame = 0; frame < 2; ++frame) {
        TInkGrid grid(21, 6);
        // The second frame starts at row 6 of the drawing, as frame * 6 + y gives for frame 1 and
        // y 0.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 21; ++x)
                grid.Set(x, y, drawing[static_cast<std::size_t>(frame * 6 + y)][x] == '#');
        const auto frameBytes = FrameBytesOf(grid, packing);
        bytes.insert(bytes.end(), frameBytes.begin(), frameBytes.end());
    }
    const TTempDir dir;
    const std::string text = MemoryText(TFormat::Xbm, bytes, {"logo", 21, 6, 2, "rows"});
    EXPECT_TRUE(
        text.starts_with("#define logo_width 21\n#define logo_height 12\n"
                         "static unsigned char logo_bits[] = {\n"))
        << text;
    WriteText(dir / "logo.xbm", text);
    // Without -compress none ImageMagick writes the binary kind of PBM, P4, which PbmRows can't
    // read.
    const std::vector<std::string> shown = PbmRows(
        Output(std::string(OLED_CONVERT) + " '" + dir / "logo.xbm" + "' -compress none pbm:-"));
    // Stops the test here if the heights differ, because the loop below indexes the rows shown by
    // the drawing's row numbers.
    ASSERT_EQ(shown.size(), drawing.size());
    for (std::size_t y = 0; y < drawing.size(); ++y) {
        std::string expected = drawing[y];
        for (char& c : expected) c = c == '#' ? '1' : '0';
        EXPECT_EQ(shown[y], expected) << "row " << y;
    }
    // Compares packed bytes and not pixels, so the padding bits have to survive the round trip
    // too.
    EXPECT_EQ(MemoryBytes(TFormat::Xbm, text), bytes);
    // The extension is recognised in capitals as well.
    EXPECT_EQ(FormatOfPath("a/LOGO.XBM"), TFormat::Xbm);
}

// With --progmem the bits are const and in flash for u8g2's drawXBMP: an AVR build keeps them
// out of its RAM, and a host build (no PROGMEM) still holds the same bytes, read back by us too.
TEST(Xbm, InProgmemTheBitsStayInAnAvrsFlash) {
    const TTempDir dir;
    std::vector<std::uint8_t> bytes(2 * 100);
    // Multiplying by 7 gives 200 different values modulo 256, so a byte that is lost, repeated or
    // out of place changes the result.
    for (std::size_t n = 0; n < bytes.size(); ++n) bytes[n] = static_cast<std::uint8_t>(n * 7);
    TMemoryShape shape{"logo", 16, 100, 1, "rows"};
    shape.c.progmem = true;
    const std::string text = MemoryText(TFormat::Xbm, bytes, shape);
    EXPECT_NE(text.find("static const unsigned char logo_bits[] PROGMEM = {"), std::string::npos);
    EXPECT_EQ(MemoryBytes(TFormat::Xbm, text), bytes);
    WriteText(dir / "logo.h", text);
    // Includes nothing for PROGMEM or pgm_read_byte itself: the generated header has to bring in
    // the AVR declarations, and on a host has to cope with PROGMEM being undefined.
    WriteText(dir / "main.c",
              "#include \"logo.h\"\n"
              "#ifdef __AVR__\n"
              "unsigned char Bit(unsigned i);\n"
              "unsigned char Bit(unsigned i) { return pgm_read_byte(&logo_bits[i]); }\n"
              "int main(void) { return Bit(3); }\n"
              "#else\n#include <stdio.h>\n"
              "int main(void) { unsigned i; for (i = 0; i < sizeof logo_bits; ++i) "
              "printf(\"%u,\", logo_bits[i]); return 0; }\n#endif\n");
    // Ends inside an open quote: each use below adds the output's path and closes it.
    const std::string flags = " -Wall -Wextra -pedantic -Werror -std=c99 -I'" +
                              dir.Path().string() + "' '" + dir / "main.c" + "' -o '";
    Output("avr-gcc -mmcu=atmega328p -Os" + flags + dir / "avr.elf" + "'");
    // The bits lie in flash (.text, where avr-gcc gathers .progmem.data), none in RAM.
    const std::string sections = Output("avr-objdump -t '" + dir / "avr.elf" + "'");
    const std::size_t at = sections.find("logo_bits");
    ASSERT_NE(at, std::string::npos) << sections;
    // Cuts out the symbol's own line, so that the section and size checked next can't come from
    // another symbol. With no line break before it, npos + 1 wraps to 0, the start of the text.
    const std::string line = sections.substr(sections.rfind('\n', at) + 1,
                                             sections.find('\n', at) - sections.rfind('\n', at));
    EXPECT_NE(line.find(" .text"), std::string::npos) << line;
    EXPECT_NE(line.find("000000c8"), std::string::npos) << line;  // all 200 bytes
    Output("gcc" + flags + dir / "host" + "'");
    // Starts "0,7,14,". The host program loops up to sizeof logo_bits, so one byte too many or too
    // few in the array shows here.
    std::string expected;
    for (const std::uint8_t byte : bytes) expected += std::to_string(byte) + ",";
    EXPECT_EQ(Output("'" + dir / "host" + "'"), expected);
}

}  // namespace
