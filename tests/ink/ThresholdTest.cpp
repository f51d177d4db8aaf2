// The white rule and the threshold, on pixels whose brightness is worked out by hand.
#include "core/ink/Threshold.h"

#include <gtest/gtest.h>

#include <ios>

#include "tests/ink/InkPictures.h"

namespace {

TEST(Threshold, InkWhereTheBrightnessIsBelowTheLevel) {
    // 1000 times the brightness is 299 R + 587 G + 114 B: pure red 76245, green 149685, blue
    // 29070, grey g 1000 g. Ink only strictly below 1000 times the level.
    const struct {
        std::uint32_t argb;
        int level;
        bool ink;
    } cases[] = {
        {Grey(128), 128, false},
        {Grey(127), 128, true},
        {Opaque(255, 0, 0), 77, true},
        {Opaque(255, 0, 0), 76, false},
        {Opaque(0, 255, 0), 150, true},
        {Opaque(0, 255, 0), 149, false},
        {Opaque(0, 0, 255), 30, true},
        {Opaque(0, 0, 255), 29, false},
        {Grey(255), 255, false},
        {Opaque(255, 255, 254), 255, true},  // 254886
        {Grey(0), 0, false},
        {Grey(0), 1, true},
    };
    for (const auto& c : cases) {
        const TPanelPixels pixel = PanelOf(Filled(1, 1, [&](int, int) { return c.argb; }));
        EXPECT_EQ(ThresholdGrid(pixel, c.level).At(0, 0), c.ink)
            << std::hex << c.argb << std::dec << " at " << c.level;
    }
}

TEST(Threshold, TheWhiteRuleInksAllButPureWhiteAndWhatLiesBeyond) {
    // White, one step off white in each channel, black; the fifth column beyond the picture.
    const TArgbImage picture = Filled(4, 1, [](int x, int) {
        const std::uint32_t colours[] = {0xFFFFFFFF, 0xFFFEFFFF, 0xFFFFFFFE, 0xFF000000};
        return colours[x];
    });
    const TInkGrid grid = WhiteRuleGrid(RegionOf(picture, {5, 1}, 0, 0, kWhiteRgb));
    EXPECT_EQ(Drawn(grid), std::vector<std::string>{".####"});
}

}  // namespace
