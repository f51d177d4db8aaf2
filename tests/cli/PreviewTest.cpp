// The terminal previews of grey and colour memories: shades of each cell's level, the half blocks
// where a mono frame would have them, and 24-bit colour where the terminal takes it.
#include "core/convert/PreviewText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TLitFrame FrameOf(int width, int height, const std::vector<std::uint8_t>& greys) {
    TLitFrame frame{width, height, {}};
    for (const std::uint8_t level : greys) frame.pixels.push_back({level, level, level});
    return frame;
}

TEST(LitPreview, ShadesTheLevelsAndKeepsTheHalfBlocks) {
    // Columns of pairs of rows: both off, a quarter, a half, three quarters, both full; the
    // upper full over black, black under the lower full; two levels on one side of half, their
    // mean; and an odd last row over nothing.
    const TLitFrame frame = FrameOf(9, 3, {0,   64, 128, 191, 255, 255, 0,   200, 40,  //
                                           0,   64, 128, 191, 255, 0,   255, 160, 60,  //
                                           255, 0,  0,   0,   0,   0,   0,   0,   100});
    EXPECT_EQ(LitPreviewText(frame),
              " \u2591\u2592\u2593\u2588\u2580\u2584\u2593\u2591\n"
              "\u2580       \u2591\n");
    EXPECT_EQ(LitPreviewText(frame, kAsciiCells), " -+*#\".*-\n\"       -\n");
    // Only off and full: exactly the mono preview's cells.
    TInkGrid ink(2, 2);
    ink.Set(0, 0, true);
    ink.Set(1, 0, true);
    ink.Set(1, 1, true);
    EXPECT_EQ(LitPreviewText(FrameOf(2, 2, {255, 255, 0, 255})), PreviewText(ink));
}

TEST(LitPreview, TrueColourSaysEachColourWhereItChanges) {
    TLitFrame frame{
        3, 2, {{255, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {0, 255, 0}, {0, 255, 0}}};
    EXPECT_EQ(TrueColourPreviewText(frame),
              "\x1b[38;2;255;0;0m\x1b[48;2;0;255;0m\u2580\u2580"
              "\x1b[38;2;0;0;255m\u2580\x1b[0m\n");
}

}  // namespace
