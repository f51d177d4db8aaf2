// Grey and colour values from their formulas, and how each format lies in a row of bytes.
#include "core/PixelFormat.h"

#include <gtest/gtest.h>

#include "core/Packing.h"

namespace {

TEST(PixelFormat, ValuesFollowTheFormulas) {
    const std::uint32_t colours[] = {0x000000, 0xFFFFFF, 0x123456, 0xF0800F, 0x07FC1F,
                                     0x808080, 0x0000FF, 0xFF0000, 0x00FF00, 0xC86432};
    for (const std::uint32_t rgb : colours) {
        SCOPED_TRACE(rgb);
        const std::uint32_t r = rgb >> 16, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
        const std::uint32_t y = (299 * r + 587 * g + 114 * b + 500) / 1000;
        EXPECT_EQ(PixelValueOf(rgb, TPixelFormat::Rgb565), (r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
        EXPECT_EQ(PixelValueOf(rgb, TPixelFormat::Rgb332), (r >> 5) << 5 | (g >> 5) << 2 | b >> 6);
        EXPECT_EQ(PixelValueOf(rgb, TPixelFormat::Rgb888), rgb);
        EXPECT_EQ(PixelValueOf(rgb, TPixelFormat::Grey8), y);
        EXPECT_EQ(PixelValueOf(rgb, TPixelFormat::Grey4), y >> 4);
        EXPECT_EQ(PixelValueOf(rgb, TPixelFormat::Grey2), y >> 6);
    }
    // Worked by hand: 0xC86432 is R 200, G 100, B 50: 11001 011001 00110; grey 124.4 -> 124.
    EXPECT_EQ(PixelValueOf(0xC86432, TPixelFormat::Rgb565), 0xCB26u);
    EXPECT_EQ(PixelValueOf(0xC86432, TPixelFormat::Grey8), 124u);
    EXPECT_EQ(PixelValueOf(0xC86432, TPixelFormat::Grey4), 7u);
    EXPECT_EQ(ColourOfValue(0xF800, TPixelFormat::Rgb565), 0xFF0000u);
    EXPECT_EQ(ColourOfValue(7, TPixelFormat::Grey4), 0x777777u);
    // The BGR panels: blue in the high bits, and back to the same colour.
    EXPECT_EQ(PixelValueOf(0xC86432, TPixelFormat::Bgr565), 0x3339u);
    EXPECT_EQ(PixelValueOf(0xC86432, TPixelFormat::Bgr888), 0x3264C8u);
    EXPECT_EQ(ColourOfValue(0x001F, TPixelFormat::Bgr565), 0xFF0000u);
    EXPECT_EQ(ColourOfValue(0x3264C8, TPixelFormat::Bgr888), 0xC86432u);
    // Dithered, each channel goes to its own place too.
    const std::vector<std::uint32_t> pure = {0xFF0000, 0x00FF00, 0x0000FF};
    for (const TPixelFormat bgr : {TPixelFormat::Bgr565, TPixelFormat::Bgr888}) {
        const TPixelGrid plain = PixelGridOf(3, 1, pure, bgr, TDither::None, false);
        EXPECT_EQ(PixelGridOf(3, 1, pure, bgr, TDither::FloydSteinberg, false).values, plain.values)
            << PixelFormatName(bgr);
        EXPECT_EQ(plain.values[0], PixelValueOf(0xFF0000, bgr));
    }
}

TEST(PixelFormat, RowsOfEachFormatLieAsTheControllersTakeThem) {
    // A 3 x 2 picture of values 1, 2, 3 / 4, 5, 6 (for two bits 1, 2, 3 / 0, 1, 2) with no turn:
    // each format's bytes.
    const TPixelGrid wide{3, 2, {1, 2, 3, 4, 5, 6}}, narrow{3, 2, {1, 2, 3, 0, 1, 2}};
    const struct {
        TPixelFormat pixel;
        TBitOrder order;
        std::vector<std::uint8_t> bytes;
        TByteOrder byteOrder = TByteOrder::Big;
    } cases[] = {
        // SSD1322 / SSD1327: two pixels a byte, the first in the high nibble; a row from a byte.
        {TPixelFormat::Grey4, TBitOrder::Msb, {0x12, 0x30, 0x45, 0x60}},
        {TPixelFormat::Grey4, TBitOrder::Lsb, {0x21, 0x03, 0x54, 0x06}},
        {TPixelFormat::Grey2, TBitOrder::Msb, {0b01101100, 0b00011000}},
        {TPixelFormat::Grey2, TBitOrder::Lsb, {0b00111001, 0b00100100}},
        {TPixelFormat::Grey8, TBitOrder::Msb, {1, 2, 3, 4, 5, 6}},
        // SSD1331 / ST7735: 16-bit words, high byte first.
        {TPixelFormat::Rgb565, TBitOrder::Msb, {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6}},
        {TPixelFormat::Rgb888,
         TBitOrder::Msb,
         {0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0, 0, 6}},
        // A little-endian processor's words: the low byte first.
        {TPixelFormat::Rgb565,
         TBitOrder::Msb,
         {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0},
         TByteOrder::Little},
        {TPixelFormat::Bgr888,
         TBitOrder::Msb,
         {1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0, 0, 6, 0, 0},
         TByteOrder::Little},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(PixelFormatName(c.pixel)));
        TPacking packing{3, 2, 0, false, TLayout::Rows, c.order};
        packing.pixel = c.pixel;
        packing.byteOrder = c.byteOrder;
        EXPECT_EQ(packing.FrameBytes(), c.bytes.size());
        const TPixelGrid& picture = c.pixel == TPixelFormat::Grey2 ? narrow : wide;
        const std::vector<std::uint8_t> bytes = PixelFrameBytesOf(picture, packing);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(UnpackedPixels(bytes, packing).values, picture.values);
    }
    // A big-endian RGB565 value as the word it is.
    TPacking colour{1, 1, 0, false, TLayout::Rows, TBitOrder::Msb};
    colour.pixel = TPixelFormat::Rgb565;
    EXPECT_EQ(PixelFrameBytesOf({1, 1, {0xCB26}}, colour), (std::vector<std::uint8_t>{0xCB, 0x26}));
}

TEST(PixelFormat, TurnsAndMirrorsMoveValuesAsTheyMoveInk) {
    // 2 x 3 picture onto a 3 x 2 panel by a quarter turn, then mirrored.
    const TPixelGrid picture{2, 3, {1, 2, 3, 4, 5, 6}};
    TPacking packing{3, 2, 90, false, TLayout::Rows, TBitOrder::Msb};
    packing.pixel = TPixelFormat::Grey8;
    // Clockwise: the left column (1, 3, 5) bottom to top is the top row.
    EXPECT_EQ(PixelFrameBytesOf(picture, packing), (std::vector<std::uint8_t>{5, 3, 1, 6, 4, 2}));
    packing.mirror = true;
    EXPECT_EQ(PixelFrameBytesOf(picture, packing), (std::vector<std::uint8_t>{1, 3, 5, 2, 4, 6}));
    // Half a turn and the mirror, in whole bytes and in words, and a column offset.
    const TPixelGrid wide{3, 2, {1, 2, 3, 4, 5, 6}};
    TPacking half{3, 2, 180, false, TLayout::Rows, TBitOrder::Msb};
    half.pixel = TPixelFormat::Grey8;
    EXPECT_EQ(PixelFrameBytesOf(wide, half), (std::vector<std::uint8_t>{6, 5, 4, 3, 2, 1}));
    half.mirror = true;
    EXPECT_EQ(PixelFrameBytesOf(wide, half), (std::vector<std::uint8_t>{4, 5, 6, 1, 2, 3}));
    TPacking words{3, 2, 0, true, TLayout::Rows, TBitOrder::Msb};
    words.pixel = TPixelFormat::Rgb565;
    words.memoryWidth = 4;
    words.columnOffset = 1;
    EXPECT_EQ(PixelFrameBytesOf(wide, words),
              (std::vector<std::uint8_t>{0, 0, 0, 3, 0, 2, 0, 1, 0, 0, 0, 6, 0, 5, 0, 4}));
    EXPECT_EQ(UnpackedPixels(PixelFrameBytesOf(wide, words), words).values,
              (std::vector<std::uint32_t>{3, 2, 1, 6, 5, 4}));
    // A quarter turn moves a 16-bit pixel's word whole: its two bytes stay in the byte order's
    // order wherever the turn takes it. A 2 x 3 RGB565 picture whose bytes all differ.
    const TPixelGrid colours{2, 3, {0x1101, 0x2202, 0x3303, 0x4404, 0x5505, 0x6606}};
    const struct {
        int turn;
        TByteOrder order;
        std::vector<std::uint8_t> bytes;
    } quarters[] = {
        {90,
         TByteOrder::Big,
         {0x55, 0x05, 0x33, 0x03, 0x11, 0x01, 0x66, 0x06, 0x44, 0x04, 0x22, 0x02}},
        {90,
         TByteOrder::Little,
         {0x05, 0x55, 0x03, 0x33, 0x01, 0x11, 0x06, 0x66, 0x04, 0x44, 0x02, 0x22}},
        {270,
         TByteOrder::Big,
         {0x22, 0x02, 0x44, 0x04, 0x66, 0x06, 0x11, 0x01, 0x33, 0x03, 0x55, 0x05}},
        {270,
         TByteOrder::Little,
         {0x02, 0x22, 0x04, 0x44, 0x06, 0x66, 0x01, 0x11, 0x03, 0x33, 0x05, 0x55}},
    };
    for (const auto& quarter : quarters) {
        TPacking turned{3, 2, quarter.turn, false, TLayout::Rows, TBitOrder::Msb};
        turned.pixel = TPixelFormat::Rgb565;
        turned.byteOrder = quarter.order;
        EXPECT_EQ(PixelFrameBytesOf(colours, turned), quarter.bytes) << quarter.turn;
    }
}

TEST(PixelFormat, DithersKeepAFieldsBrightnessWithTheTwoNearestLevels) {
    // A flat field of grey 100 into 2 bits (levels 0, 85, 170, 255): the formula alone gives 1
    // (85) everywhere; a dither mixes 85 and 170 so that the field averages 100.
    constexpr int kSide = 32;
    const std::vector<std::uint32_t> field(kSide * kSide, 0x646464);
    EXPECT_EQ(PixelGridOf(kSide, kSide, field, TPixelFormat::Grey2, TDither::None, false).values,
              std::vector<std::uint32_t>(kSide * kSide, 1));
    for (const TDither dither : {TDither::FloydSteinberg, TDither::Atkinson, TDither::Ordered}) {
        SCOPED_TRACE(static_cast<int>(dither));
        const TPixelGrid grid =
            PixelGridOf(kSide, kSide, field, TPixelFormat::Grey2, dither, false);
        double sum = 0;
        int upper = 0;
        for (const std::uint32_t level : grid.values) {
            ASSERT_TRUE(level == 1 || level == 2) << level;
            sum += (ColourOfValue(level, TPixelFormat::Grey2) & 0xFF);
            upper += level == 2;
        }
        EXPECT_GT(upper, 0);
        // Atkinson passes on three quarters of the error by design, so its field comes out darker.
        if (dither != TDither::Atkinson) {
            EXPECT_NEAR(sum / grid.values.size(), 100.0, 3.0);
        }
    }
    // Floyd-Steinberg on a diagonal ramp into 2 bits, cell by cell: the error goes right 7/16 and
    // below-left 3/16, below 5/16, below-right 1/16, each channel apart, in row order.
    std::vector<std::uint32_t> ramp;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ramp.push_back(0x010101u * static_cast<std::uint32_t>(x * 28 + y * 4));
    // The first row worked by hand: 0, 28 (0, error 28), 56 + 12.25 (1, error -16.75), ...
    const std::vector<std::uint32_t> golden = {
        0, 0, 1, 1, 1, 2, 2, 2,  //
        0, 0, 1, 1, 1, 2, 2, 2,  //
        0, 1, 1, 1, 1, 2, 2, 3,  //
        0, 0, 1, 1, 2, 2, 2, 2,  //
        0, 1, 1, 1, 1, 2, 2, 3,  //
        0, 1, 1, 1, 2, 2, 2, 2,  //
        0, 1, 1, 1, 1, 2, 2, 3,  //
        0, 1, 1, 1, 2, 2, 2, 3,  //
    };
    EXPECT_EQ(PixelGridOf(8, 8, ramp, TPixelFormat::Grey2, TDither::FloydSteinberg, false).values,
              golden);
    // A colour the format holds exactly has no error to spread; inverted, its complement.
    const std::vector<std::uint32_t> red(64, 0xFF0000);
    for (const TDither dither : {TDither::FloydSteinberg, TDither::Atkinson, TDither::Ordered}) {
        EXPECT_EQ(PixelGridOf(8, 8, red, TPixelFormat::Rgb565, dither, false).values,
                  std::vector<std::uint32_t>(64, 0xF800));
        EXPECT_EQ(PixelGridOf(8, 8, red, TPixelFormat::Rgb565, dither, true).values,
                  std::vector<std::uint32_t>(64, 0x07FF));
    }
}

TEST(PixelFormat, NamesRoundTrip) {
    for (const auto* name : {"mono", "grey2", "grey4", "grey8", "rgb332", "rgb565", "rgb888"}) {
        const auto format = PixelFormatNamed(name);
        ASSERT_TRUE(format) << name;
        EXPECT_EQ(PixelFormatName(*format), name);
    }
    EXPECT_FALSE(PixelFormatNamed("gray4"));
    EXPECT_EQ(WordBits(TPixelFormat::Rgb565), 16);
    EXPECT_EQ(WordBits(TPixelFormat::Grey4), 8);
}

}  // namespace
