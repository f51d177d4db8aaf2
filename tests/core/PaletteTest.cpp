// Indexed pixels: each colour to the nearest palette entry by the stated distance, the rows of
// every depth, and dithers that keep to the palette's own colours.
#include "core/Palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/Packing.h"

namespace {

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char digits[4];
    for (const std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x ", byte);
        text += digits;
    }
    if (!text.empty()) text.pop_back();
    return text;
}

TEST(Palette, EachColourGoesToTheNearestByBrightnessWeights) {
    const std::vector<std::uint32_t> palette = {0x000000, 0xFFFFFF, 0xFF0000, 0x0000FF};
    const struct {
        std::uint32_t colour;
        std::uint32_t index;
    } cases[] = {
        {0x000000, 0}, {0xFFFFFF, 1}, {0xFF0000, 2}, {0x0000FF, 3},
        {0x202020, 0}, {0xE0E0E0, 1}, {0x0000A0, 3},  // dark blue is still blue
        {0x800000, 2},                                // half red is nearer red than black
        {0x008000, 0},                                // green is nearest black: no green entry
        {0x646464, 0}, {0x9C9C9C, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NearestColour(c.colour, palette), c.index) << std::hex << c.colour;
    // Where the weights decide: purple is as far from red as from blue in plain RGB, but red
    // weighs more, so the difference in red counts more and blue is nearer.
    const std::vector<std::uint32_t> redBlue = {0xFF0000, 0x0000FF};
    EXPECT_EQ(NearestColour(0x640064, redBlue), 1u);
    EXPECT_EQ(ColourDistance(0x640064, 0xFF0000), 299u * 155 * 155 + 114u * 100 * 100);
    // Of equals, the lowest index.
    EXPECT_EQ(NearestColour(0x808080, std::vector<std::uint32_t>{0x818181, 0x7F7F7F}), 0u);
}

// The quick search the grids use finds what the plain one finds, of equal colours the lowest
// index too.
TEST(Palette, TheGridsNearestIsThePlainSearchs) {
    std::mt19937 random(7);
    for (const std::size_t count :
         {std::size_t{1}, std::size_t{2}, std::size_t{16}, std::size_t{256}}) {
        std::vector<std::uint32_t> palette;
        for (std::size_t n = 0; n < count; ++n)
            palette.push_back(n % 5 == 4 ? palette[n / 2] : random() & 0xFFFFFF);  // some twice
        std::vector<std::uint32_t> pixels;
        for (int n = 0; n < 4096; ++n)
            pixels.push_back(n % 7 == 0 ? palette[random() % count] : random() & 0xFFFFFF);
        const TPixelGrid grid = IndexedGridOf(64, 64, pixels, palette, TDither::None, false);
        for (std::size_t n = 0; n < pixels.size(); ++n)
            ASSERT_EQ(grid.values[n], NearestColour(pixels[n], palette))
                << count << " colours, pixel " << std::hex << pixels[n];
    }
}

TEST(Palette, EveryDepthPacksItsIndicesInRows) {
    // An 8 x 2 picture: black, white, red, green, blue, yellow, grey, dark blue; then reversed.
    std::vector<std::uint32_t> picture = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00,
                                          0x0000FF, 0xFFFF00, 0x808080, 0x000080};
    picture.insert(picture.end(), picture.rbegin(), picture.rend());
    const std::vector<std::uint32_t> cga = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    const struct {
        TPixelFormat pixel;
        std::vector<std::uint32_t> palette;
        std::string bytes;
    } cases[] = {
        // Indices 0 1 0 1 0 1 1 0 / 0 1 1 0 1 0 1 0, the first in bit 7.
        {TPixelFormat::Index1, {0x000000, 0xFFFFFF}, "56 6a"},
        // Black, red, green, blue: white, yellow and mid grey are nearest green, the brightest.
        {TPixelFormat::Index2, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}, "26 eb eb 98"},
        // The 16 CGA colours: 0 f 4 a 1 e 7 1, and back.
        {TPixelFormat::Index4, cga, "0f 4a 1e 71 17 e1 a4 f0"},
        // Eight bits: one a byte; the 20 colours of a short palette, the rest never used.
        {TPixelFormat::Index8,
         {0x000000, 0x111111, 0x222222, 0x333333, 0x444444, 0x555555, 0x666666,
          0x777777, 0x888888, 0x999999, 0xAAAAAA, 0xBBBBBB, 0xCCCCCC, 0xDDDDDD,
          0xEEEEEE, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00},
         "00 0f 10 11 12 13 08 01 01 08 13 12 11 10 0f 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(PixelFormatName(c.pixel));
        TPacking packing{8, 2, 0, false, TLayout::Rows, TBitOrder::Msb};
        packing.pixel = c.pixel;
        packing.palette = c.palette;
        const TPixelGrid grid =
            PixelGridOf(8, 2, picture, c.pixel, TDither::None, false, packing.palette);
        EXPECT_EQ(Hex(PixelFrameBytesOf(grid, packing)), c.bytes);
        // Each index lights its entry.
        for (const std::uint32_t index : grid.values)
            EXPECT_EQ(packing.ColourOf(index), c.palette[index]);
    }
}

TEST(Palette, DithersSpreadGreyOverThePalettesOwnColours) {
    // A field of one grey between a palette's black and white, and the palette's own red.
    constexpr int kSide = 16;
    const std::vector<std::uint32_t> palette = {0x000000, 0xFFFFFF, 0xFF0000};
    const std::vector<std::uint32_t> grey(kSide * kSide, 0x808080);
    const std::vector<std::uint32_t> red(kSide * kSide, 0xFF0000);
    for (const TDither dither : {TDither::FloydSteinberg, TDither::Atkinson, TDither::Ordered}) {
        SCOPED_TRACE(static_cast<int>(dither));
        const TPixelGrid spread = IndexedGridOf(kSide, kSide, grey, palette, dither, false);
        int white = 0;
        for (const std::uint32_t index : spread.values) {
            EXPECT_LT(index, 3u);
            white += index == 1;
        }
        // Half the field lit, give or take a row; no red in a grey field.
        EXPECT_NEAR(white, kSide * kSide / 2, kSide) << "white pixels";
        EXPECT_EQ(std::count(spread.values.begin(), spread.values.end(), 2u), 0);
        // A colour of the palette has no error to spread.
        const TPixelGrid exact = IndexedGridOf(kSide, kSide, red, palette, dither, false);
        EXPECT_EQ(exact.values, std::vector<std::uint32_t>(red.size(), 2));
        // Inverted first: red's inverse is cyan, nearest white.
        const TPixelGrid inverted = IndexedGridOf(kSide, kSide, red, palette, TDither::None, true);
        EXPECT_EQ(inverted.values, std::vector<std::uint32_t>(red.size(), 1));
    }
}

TEST(Palette, EntriesFillTheDepthAndTheDefaultIsGreys) {
    const std::vector<std::uint32_t> two = {0xFF0000, 0x00FF00};
    EXPECT_EQ(PaletteEntries(TPixelFormat::Index2, two),
              (std::vector<std::uint32_t>{0xFF0000, 0x00FF00, 0, 0}));
    EXPECT_EQ(PaletteEntries(TPixelFormat::Index2, {}),
              (std::vector<std::uint32_t>{0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF}));
    EXPECT_EQ(PaletteEntries(TPixelFormat::Index8, {}).size(), 256u);
    // The padding is never chosen: dark pixels go to the palette's red, not to black.
    const std::vector<std::uint32_t> dark(4, 0x101010);
    EXPECT_EQ(
        PixelGridOf(2, 2, dark, TPixelFormat::Index2, TDither::FloydSteinberg, false, two).values,
        (std::vector<std::uint32_t>(4, 0)));
    TPacking packing;
    packing.pixel = TPixelFormat::Index4;
    EXPECT_EQ(packing.ColourOf(15), 0xFFFFFFu);  // the default palette's white
    packing.palette = two;
    EXPECT_EQ(packing.ColourOf(1), 0x00FF00u);
    EXPECT_EQ(packing.ColourOf(9), 0u);  // beyond the palette: black
}

}  // namespace
