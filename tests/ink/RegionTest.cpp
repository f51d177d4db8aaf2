// The panel-sized region of a picture at an offset.
#include "core/ink/Region.h"

#include <gtest/gtest.h>

#include "tests/ink/InkPictures.h"

namespace {

// Checks RegionOf pixel by pixel: which picture pixel lands where, what fills the rest, and how a
// translucent pixel blends.
constexpr TPanelSize kPanel{128, 32};

TEST(Region, TakesTheOffsetAndMarksWhatLiesBeyond) {
    // Each pixel's colour holds its own coordinates, so a shifted copy shows: (10, 5) is 0x0A0507.
    const TArgbImage picture = Filled(50, 20, [](int x, int y) { return Opaque(x, y, 7); });
    const struct {
        // From (49, 19) just the last pixel is inside; from (50, 0) or (-200, 0), none.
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

TEST(Region, CompositesWhatItTakes) {
    // Alpha 0x80 is 128, so black over white leaves 255 - 128 = 127, which is 0x7F.
    const TPanelPixels region =
        RegionOf(Filled(1, 1, [](int, int) { return 0x80000000u; }), {2, 1}, 0, 0, kWhiteRgb);
    EXPECT_EQ(region.rgb, (std::vector<std::uint32_t>{0x7F7F7F, kWhiteRgb}));
    EXPECT_EQ(region.outside, (std::vector<std::uint8_t>{0, 1}));
}

}  // namespace
