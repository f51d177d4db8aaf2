// --palette files: the text notations, a GIMP palette as it is, a GIF's and a PNG's own tables,
// and each fault named with its line.
#include "core/memory/PaletteFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Exception.h"

namespace {

using TColours = std::vector<std::uint32_t>;

// Copies the whole view, zero bytes included. A plain literal turns into a view that ends at its
// first zero, so data with zeros inside must come with its length.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Each text is a complete file, with the colours expected from it in file order. A # starts a
// colour just when six hex digits follow it, otherwise a comment; decimal channels may be split by
// commas, blanks or both, so "0 , 128 ,0" is 0x008000; and words after a colour are ignored.
TEST(PaletteFile, ReadsEachNotationAndSkipsComments) {
    const struct {
        std::string text;
        TColours colours;
    } cases[] = {
        {"#000000\n#FFffFF\n", {0x000000, 0xFFFFFF}},
        {"0x123456\r\n0XABCDEF", {0x123456, 0xABCDEF}},
        {"255,0,0\n0 , 128 ,0\n0 0 255 blue\n", {0xFF0000, 0x008000, 0x0000FF}},
        {"; a comment\n\n  #102030 ; dark\n// another\n# not a colour\n1,2,3 // last\n",
         {0x102030, 0x010203}},
        {"#abcdef name of it\n#fedcba,\n", {0xABCDEF, 0xFEDCBA}},
        // GIMP's own palette files, header and all.
        {"GIMP Palette\nName: Two\nColumns: 2\n#\n  0   0   0\tBlack\n255 255 255\tWhite\n",
         {0x000000, 0xFFFFFF}},
        {"\r1,1,1\r2,2,2\r", {0x010101, 0x020202}},  // lone CR line ends
        // The palette memories oled2coe writes beside an indexed memory: $readmemh, COE, MIF.
        {"000000\nffffff\nFF0000\n", {0x000000, 0xFFFFFF, 0xFF0000}},
        {"memory_initialization_radix=16;\r\nmemory_initialization_vector=\r\n"
         "000000,ffffff,ff0000,0000ff;\r\n",
         {0x000000, 0xFFFFFF, 0xFF0000, 0x0000FF}},
        {"WIDTH=24;\nDEPTH=2;\n\nADDRESS_RADIX=HEX;\nDATA_RADIX=HEX;\n\nCONTENT BEGIN\n"
         "\t0000 : 102030;\n\t0001 : 405060;\nEND;\n",
         {0x102030, 0x405060}},
    };
    for (const auto& c : cases) EXPECT_EQ(PaletteOfFile(Bytes(c.text), 256), c.colours) << c.text;
}

TEST(PaletteFile, EachFaultNamesItsLine) {
    // The field most is the number of colours the caller has room for. The twenty-digit channel is
    // there because it overflows even 64 bits and must still be reported as too large, with its
    // digits as written.
    const struct {
        std::string text;
        std::size_t most;
        int line;
        std::string message;
    } cases[] = {
        {"#000000\nred\n", 256, 2,
         "'red' is not a colour: give #rrggbb, 0xrrggbb or R,G,B from 0 to 255"},
        {"1,2\n", 256, 1, "'1,2' is not a colour: give #rrggbb, 0xrrggbb or R,G,B from 0 to 255"},
        {"0x12345\n", 256, 1,
         "'0x12345' is not a colour: give #rrggbb, 0xrrggbb or R,G,B from 0 to 255"},
        {"memory_initialization_radix=16;\nmemory_initialization_vector=\n12345g;\n", 256, 3,
         "value #1 '12345g' is not a hex number"},
        {"1,2,3x\n", 256, 1,
         "'1,2,3x' is not a colour: give #rrggbb, 0xrrggbb or R,G,B from 0 to 255"},
        {"; x\n\n10,20,256\n", 256, 3, "the channel '256' is more than 255"},
        {"1,99999999999999999999,3\n", 256, 1,
         "the channel '99999999999999999999' is more than 255"},
        {"; nothing\n# here\n", 256, 2, "the palette holds no colours"},
        {"", 256, 1, "the palette holds no colours"},
        {"#000000\n#111111\n\n#222222\n", 2, 4,
         "colour 3 is one too many: the indices reach 2 colours"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            (void)PaletteOfFile(Bytes(c.text), c.most);
            // Reached only when nothing was thrown; without it, a faulty file that was accepted
            // would pass unnoticed.
            ADD_FAILURE() << "read as a palette";
        } catch (const ECoeFormatError& fault) {
            EXPECT_EQ(fault.Line(), c.line);
            // The expected message is a std::string, so this compares the texts and not two
            // pointers.
            EXPECT_EQ(fault.what(), c.message);
        }
    }
}

// A GIF's first blocks: the screen, its colour table when flagged, an extension, the first image.
std::vector<std::uint8_t> Gif(bool global, bool local) {
    std::vector<std::uint8_t> gif = Bytes("GIF89a");
    // The screen is 2 x 1, low byte first. In the flags 0x80 announces a global table, and its
    // size bits, left at 0, mean 2^(0+1) = 2 colours: the six bytes added next.
    gif.insert(gif.end(), {2, 0, 1, 0, static_cast<std::uint8_t>(global ? 0x80 : 0), 0, 0});
    if (global) gif.insert(gif.end(), {0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
    gif.insert(gif.end(), {0x21, 0xF9, 4, 0, 10, 0, 0, 0});  // frame time
    // The image's own flags: 0x81 announces a local table with size bits of 1, so 2^(1+1) = 4
    // colours, or twelve bytes. The table has to follow directly, before the pixel data.
    gif.insert(gif.end(),
               {0x2C, 0, 0, 0, 0, 2, 0, 1, 0, static_cast<std::uint8_t>(local ? 0x81 : 0)});
    if (local) gif.insert(gif.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    gif.insert(gif.end(), {2, 2, 0x44, 0x01, 0, 0x3B});
    return gif;
}

// A PNG's chunks, their checksums left zero: only the table is read.
std::vector<std::uint8_t> Png(const std::vector<std::uint8_t>& palette) {
    std::vector<std::uint8_t> png = Bytes("\x89PNG\r\n\x1a\n");
    // Appends one chunk: the length high byte first, the four-letter type, the data, then four
    // bytes in the checksum's place. The length counts the data alone, so an empty IEND has 0.
    const auto chunk = [&png](std::string_view type, const std::vector<std::uint8_t>& data) {
        const auto size = static_cast<std::uint32_t>(data.size());
        png.insert(png.end(),
                   {static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                    static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)});
        png.insert(png.end(), type.begin(), type.end());
        png.insert(png.end(), data.begin(), data.end());
        png.insert(png.end(), 4, 0);
    };
    // A 2 x 1 picture of 8 bits a pixel and colour type 3, the indexed kind, which is the one that
    // requires a PLTE.
    chunk("IHDR", {0, 0, 0, 2, 0, 0, 0, 1, 8, 3, 0, 0, 0});
    if (!palette.empty()) chunk("PLTE", palette);
    chunk("IDAT", {0x78, 0x01});
    chunk("IEND", {});
    return png;
}

// Pictures are recognised by their bytes, since no file name is passed. A GIF's global table is
// taken when there is one, otherwise the first image's local table.
TEST(PaletteFile, TakesAPicturesOwnTable) {
    EXPECT_EQ(PaletteOfFile(Gif(true, false), 256), (TColours{0x112233, 0x445566}));
    EXPECT_EQ(PaletteOfFile(Gif(false, true), 256),
              (TColours{0x010203, 0x040506, 0x070809, 0x0A0B0C}));
    // A picture's table is cut to the limit, here the first 2 of 4 colours, whereas a text with
    // too many colours is refused.
    EXPECT_EQ(PaletteOfFile(Gif(false, true), 2), (TColours{0x010203, 0x040506}));
    EXPECT_EQ(PaletteOfFile(Png({9, 8, 7, 6, 5, 4}), 16), (TColours{0x090807, 0x060504}));
    const std::vector<std::uint8_t> whole = Gif(true, false);
    // The signature and screen take 6 + 7 = 13 bytes, so 15 ends two bytes into the six-byte
    // colour table.
    const std::vector<std::uint8_t> truncated(whole.begin(), whole.begin() + 15);
    // The two bytes of Png({1, 2}) can't make a colour of three. The last entry gives its length,
    // 5, because the literal would otherwise end at its first zero and leave only "BM".
    for (const auto& [bytes, message] :
         {std::pair{Gif(false, false),
                    "the picture has no palette of its own (a GIF or an "
                    "indexed PNG has one)"},
          std::pair{Png({}),
                    "the picture has no palette of its own (a GIF or an indexed PNG has "
                    "one)"},
          std::pair{Png({1, 2}), "the PNG image is not valid"},
          std::pair{truncated, "the GIF image is not valid"},
          std::pair{Bytes(std::string_view("BM\0\0\x01", 5)),
                    "not a palette: neither a GIF or PNG picture nor a text of colours"}}) {
        // Faults in pictures and unknown data arrive as EInvalidGraphic, not as the
        // ECoeFormatError with a line number that the texts give.
        try {
            (void)PaletteOfFile(bytes, 256);
            ADD_FAILURE() << message;
        } catch (const EInvalidGraphic& fault) {
            EXPECT_STREQ(fault.what(), message);
        }
    }
}

}  // namespace
