// The options' rule: which of the rules applies, the background and inversion.
#include "core/ink/InkRules.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/ink/InkPictures.h"

namespace {

// Runs small built pictures through RegionOf and InkGridOf and compares each grid with an answer
// worked out by hand or made by calling one rule directly. The first test checks single pixels
// under different backgrounds, thresholds and inversion. The second checks that a set of options
// leads to the expected rule and to none of the others listed.
constexpr TPanelSize kPanel{128, 32};

TInkOptions With(std::optional<int> threshold, TDither dither = TDither::None) {
    TInkOptions options;
    options.threshold = threshold;
    options.dither = dither;
    return options;
}

TEST(Rules, WhiteRuleInvertAndBackground) {
    // White, near-white, transparent, and beyond the 2 x 1 picture.
    const TArgbImage picture = Filled(3, 1, [](int x, int) {
        // The middle pixel is opaque with red one step down, so its brightness times 1000 is 299 x
        // 254 + 587 x 255 + 114 x 255 = 254701. The last has alpha 0 and takes the background's
        // colour.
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
            // The flag and the colour passed to RegionOf must describe the same background. On
            // black the transparent pixel turns to ink, on white it stays blank.
            options.blackBackground = c.black;
            const TInkGrid grid =
                InkGridOf(RegionOf(picture, kPanel, 0, 0, c.black ? 0 : kWhiteRgb), options);
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(grid.At(x, 0), c.ink[static_cast<std::size_t>(x)] != invert)
                    << x << " black " << c.black << " invert " << invert;
        }
    }
}

TEST(Rules, EachOptionReachesItsRule) {
    // Levels run from 0 to 15 x 16 + 7 x 2 = 254, so no pixel is pure white and the white rule
    // inks them all.
    const TPanelPixels grey =
        PanelOf(Filled(16, 8, [](int x, int y) { return Grey(x * 16 + y * 2); }));
    const struct {
        TInkOptions options;
        TInkGrid expected;
    } cases[] = {
        {With(std::nullopt), WhiteRuleGrid(grey)},
        {With(100), ThresholdGrid(grey, 100)},
        // A dither without a threshold decides at 128.
        {With(std::nullopt, TDither::FloydSteinberg), FloydSteinbergGrid(grey, 128)},
        {With(90, TDither::Atkinson), AtkinsonGrid(grey, 90)},
        {With(std::nullopt, TDither::Ordered), OrderedGrid(grey, 128)},
        {With(60, TDither::Ordered), OrderedGrid(grey, 60)},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(InkGridOf(grey, cases[i].options), cases[i].expected) << i;
        // The rules tell apart on this picture, so a wrong one would show.
        for (std::size_t j = i + 1; j < std::size(cases); ++j)
            EXPECT_NE(cases[i].expected, cases[j].expected) << i << " " << j;
    }
}

}  // namespace
