// The ink rules, the region, fitting and dithering on pictures built in code.
#include "core/ink/InkRules.h"

#include <gtest/gtest.h>

namespace {

constexpr TPanelSize kPanel{128, 32};

TArgbImage Filled(int width, int height, const std::function<std::uint32_t(int, int)>& argbAt) {
    TArgbImage image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.pixels.push_back(argbAt(x, y));
    return image;
}

std::uint32_t Opaque(int r, int g, int b) {
    return 0xFF000000u | static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

int InkCount(const TInkGrid& grid) {
    int count = 0;
    for (int y = 0; y < grid.Height(); ++y)
        for (int x = 0; x < grid.Width(); ++x) count += grid.At(x, y);
    return count;
}

TInkOptions With(std::optional<int> threshold, TDither dither = TDither::None) {
    TInkOptions options;
    options.threshold = threshold;
    options.dither = dither;
    return options;
}

TEST(Compositing, FollowsTheIntegerFormula) {
    const struct {
        std::uint32_t argb, background, expected;
    } cases[] = {
        {0xFF123456, 0x00FFFFFF, 0x123456},  // opaque stays
        {0x00123456, 0x00FFFFFF, 0xFFFFFF},  // transparent is the background
        {0x00123456, 0x00000000, 0x000000},
        // (0 * 128 + 255 * 127 + 127) / 255 = 127; (200 * 128 + 127) / 255 = 100
        {0x80000000, 0x00FFFFFF, 0x7F7F7F},
        {0x80C8C8C8, 0x00000000, 0x646464},
        {0x01FF0000, 0x00000000, 0x010000},  // (255 + 127) / 255 = 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(Composited(c.argb, c.background), c.expected) << std::hex << c.argb;
}

TEST(Threshold, InkWhereTheLuminanceIsBelowTheLevel) {
    // Every grey level, and colours whose luminance lies just either side of a level.
    const TArgbImage picture = Filled(128, 32, [](int x, int y) {
        return y < 2 ? Opaque(x + 128 * y, x + 128 * y, x + 128 * y)
                     : Opaque((x * 7) % 256, (y * 13) % 256, (x * y) % 256);
    });
    const TPanelPixels pixels = RegionOf(picture, kPanel, 0, 0, kWhiteRgb);
    for (const int level : {0, 1, 100, 128, 255}) {
        const TInkGrid grid = InkGridOf(pixels, With(level));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 128; ++x) {
                const std::uint32_t p = picture.pixels[static_cast<std::size_t>(y * 128 + x)];
                const int lum = static_cast<int>(299 * ((p >> 16) & 0xFF) +
                                                 587 * ((p >> 8) & 0xFF) + 114 * (p & 0xFF));
                ASSERT_EQ(grid.At(x, y), lum < 1000 * level) << level << " " << x << "," << y;
            }
    }
}

TEST(Region, TakesTheOffsetAndMarksWhatLiesBeyond) {
    const TArgbImage picture = Filled(50, 20, [](int x, int y) { return Opaque(x, y, 7); });
    const struct {
        int left, top;
    } offsets[] = {{0, 0}, {10, 5}, {-3, -2}, {49, 19}, {50, 0}, {-200, 0}};
    for (const auto& o : offsets) {
        const TPanelPixels region = RegionOf(picture, kPanel, o.left, o.top, 0x00ABCDEF);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 128; ++x) {
                const int sx = o.left + x, sy = o.top + y;
                const bool inside = sx >= 0 && sy >= 0 && sx < 50 && sy < 20;
                const std::size_t at = static_cast<std::size_t>(y * 128 + x);
                ASSERT_EQ(region.outside[at] != 0, !inside);
                ASSERT_EQ(region.rgb[at], inside
                                              ? static_cast<std::uint32_t>(sx << 16 | sy << 8 | 7)
                                              : 0x00ABCDEFu);
            }
    }
}

TEST(Rules, WhiteRuleInvertAndBackground) {
    // White, near-white, transparent, and beyond the 2 x 1 picture.
    const TArgbImage picture = Filled(3, 1, [](int x, int) {
        return x == 0 ? 0xFFFFFFFFu : x == 1 ? 0xFFFEFFFFu : 0x00000000u;
    });
    const struct {
        TInkOptions options;
        bool black;
        std::array<bool, 4> ink;  // x = 0, 1, 2, 3 (beyond)
    } cases[] = {
        {{}, false, {false, true, false, true}},
        {{}, true, {false, true, true, true}},
        {With(128), false, {false, false, false, false}},
        {With(128), true, {false, false, true, true}},
        {With(255), false, {false, true, false, false}},  // 254701 is below 255000
    };
    for (const auto& c : cases) {
        for (const bool invert : {false, true}) {
            TInkOptions options = c.options;
            options.invert = invert;
            options.blackBackground = c.black;
            const TInkGrid grid =
                InkGridOf(RegionOf(picture, kPanel, 0, 0, c.black ? 0 : kWhiteRgb), options);
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(grid.At(x, 0), c.ink[static_cast<std::size_t>(x)] != invert)
                    << x << " black " << c.black << " invert " << invert;
        }
    }
}

TEST(Dither, HalfGreyGivesHalfInkAndTheSameBitsEachRun) {
    const TPanelPixels grey = RegionOf(
        Filled(128, 32, [](int, int) { return Opaque(128, 128, 128); }), kPanel, 0, 0, kWhiteRgb);
    for (const TDither dither : {TDither::FloydSteinberg, TDither::Atkinson, TDither::Ordered}) {
        const TInkGrid grid = InkGridOf(grey, With(std::nullopt, dither));
        const double share = InkCount(grid) / double(128 * 32);
        EXPECT_NEAR(share, 0.5, 0.02) << static_cast<int>(dither);
        EXPECT_EQ(grid, InkGridOf(grey, With(std::nullopt, dither)));
        // The threshold moves the decision level: a lower level gives less ink.
        EXPECT_LT(InkCount(InkGridOf(grey, With(100, dither))), InkCount(grid));
    }
}

TEST(Dither, FloydSteinbergCarriesTheErrorRightAndDown) {
    // 128 grey is not below 128: blank, with an error of 128000 - 255000. Seven sixteenths of it
    // take the right neighbour to 128000 - 55562 = 72438: ink. The row below gets 3/16, 5/16 and
    // 1/16 of the first error and of the second's (72438), in raster order.
    const TPanelPixels grey = RegionOf(Filled(2, 2, [](int, int) { return Opaque(128, 128, 128); }),
                                       {2, 2}, 0, 0, kWhiteRgb);
    const TInkGrid grid = InkGridOf(grey, With(std::nullopt, TDither::FloydSteinberg));
    EXPECT_FALSE(grid.At(0, 0));
    EXPECT_TRUE(grid.At(1, 0));
    // Below-left: 128000 + (-127000 * 5 / 16) + 72438 * 3 / 16 = 128000 - 39687 + 13582 < 128000.
    EXPECT_TRUE(grid.At(0, 1));
}

TEST(Dither, OrderedUsesTheBayerRanks) {
    // Rank 0 cell (0, 0) and rank 63 cell (0, 7): ink where 2 L < 1000 (2 level + 8 b - 252).
    const TPanelPixels grey = RegionOf(Filled(8, 8, [](int, int) { return Opaque(10, 10, 10); }),
                                       {8, 8}, 0, 0, kWhiteRgb);
    const TInkGrid grid = InkGridOf(grey, With(std::nullopt, TDither::Ordered));
    EXPECT_FALSE(grid.At(0, 0));        // 20000 < 1000 * 4 fails
    EXPECT_TRUE(grid.At(0, 7));         // 20000 < 1000 * 508
    EXPECT_EQ(InkCount(grid), 64 - 3);  // ranks 0, 1 and 2 stay blank at level 10
    // Level 0 leaves ink only where 20000 < 1000 (8 b - 252): ranks 35 to 63.
    EXPECT_EQ(InkCount(InkGridOf(grey, With(0, TDither::Ordered))), 29);
}

TEST(Fit, AveragesAreasKeepsTheRatioAndCentres) {
    // 256 x 64 halves exactly: each target pixel is the rounded mean of a 2 x 2 block.
    const auto value = [](int x, int y) { return (x * 31 + y * 17) % 256; };
    const TArgbImage big =
        Filled(256, 64, [&](int x, int y) { return Opaque(value(x, y), 0, 255); });
    const TPanelPixels half = FittedInto(big, kPanel, kWhiteRgb);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x) {
            const int sum = value(2 * x, 2 * y) + value(2 * x + 1, 2 * y) +
                            value(2 * x, 2 * y + 1) + value(2 * x + 1, 2 * y + 1);
            ASSERT_EQ(half.rgb[static_cast<std::size_t>(y * 128 + x)],
                      static_cast<std::uint32_t>((sum + 2) / 4) << 16 | 0xFF)
                << x << "," << y;
        }

    // 192 x 48 at 2/3: target 0 covers source 0 wholly and half of source 1.
    const TArgbImage third =
        Filled(192, 48, [](int x, int) { return Opaque(x % 2 ? 255 : 0, 0, 0); });
    const TPanelPixels two = FittedInto(third, kPanel, kWhiteRgb);
    EXPECT_EQ(two.rgb[0] >> 16, (0 * 2 + 255 * 1 + 1) / 3u);
    EXPECT_EQ(two.rgb[1] >> 16, (255 * 1 + 0 * 2 + 1) / 3u);

    const struct {
        int width, height;
        int left, top, right, bottom;  // the picture's place in the panel, right and bottom outside
    } cases[] = {
        {16, 8, 32, 0, 96, 32},     // up four times
        {50, 20, 39, 6, 89, 26},    // once: 2 would not fit
        {400, 50, 0, 8, 128, 24},   // width-limited: 128 x 16
        {100, 200, 56, 0, 72, 32},  // height-limited: 16 x 32
        {1000, 1, 0, 15, 128, 16},  // never thinner than a pixel
    };
    for (const auto& c : cases) {
        const TPanelPixels fitted = FittedInto(
            Filled(c.width, c.height, [](int, int) { return Opaque(0, 0, 0); }), kPanel, kWhiteRgb);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 128; ++x) {
                const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                ASSERT_EQ(fitted.rgb[static_cast<std::size_t>(y * 128 + x)],
                          inside ? 0u : kWhiteRgb)
                    << c.width << "x" << c.height << " at " << x << "," << y;
            }
    }
}

}  // namespace
