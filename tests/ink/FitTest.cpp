// The whole picture scaled into the panel.
#include "core/ink/Fit.h"

#include <gtest/gtest.h>

#include "tests/ink/InkPictures.h"

namespace {

constexpr TPanelSize kPanel{128, 32};

TEST(Fit, AveragesAreas) {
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
}

TEST(Fit, AMeanHalfwayBetweenTwoLevelsRoundsUp) {
    // Halving columns of greys g, g + 1, g, g + 1...: every target pixel is the mean g + 0.5,
    // which rounds up.
    for (const int low : {0, 1}) {
        const TPanelPixels fitted = FittedInto(
            Filled(256, 64, [&](int x, int) { return Grey(low + x % 2); }), kPanel, kWhiteRgb);
        EXPECT_EQ(fitted.rgb[0], static_cast<std::uint32_t>(0x010101 * (low + 1))) << low;
    }
}

TEST(Fit, KeepsTheRatioAndCentres) {
    const struct {
        int width, height;
        int left, top, right, bottom;  // the picture's place in the panel, right and bottom outside
    } cases[] = {
        {16, 8, 32, 0, 96, 32},     // up four times
        {50, 20, 39, 6, 89, 26},    // once: 2 would not fit
        {400, 50, 0, 8, 128, 24},   // width-limited: 128 x 16
        {100, 200, 56, 0, 72, 32},  // height-limited: 16 x 32
        {1000, 1, 0, 15, 128, 16},  // never thinner than a pixel
        // Height-limited, 290 x 32 / 100 = 92.8 columns: rounded to 93, not cut to 92, and
        // (128 - 93) / 2 = 17 to the left of them.
        {290, 100, 17, 0, 110, 32},
        // Width-limited, 37 x 128 / 256 = 18.5 rows: rounded up to 19, 6 rows above them.
        {256, 37, 0, 6, 128, 25},
        // Up three times to 120 x 9: 23 rows to spare, the odd one below, 11 above.
        {40, 3, 4, 11, 124, 20},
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
