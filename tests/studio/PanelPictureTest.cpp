/*
 * Draws small frames as a panel sheet and reads the pixels back as text, so that a test can
 * compare a whole sheet with one string. PanelSheetOf comes first, as its width and height size
 * the buffer that PanelPicture then fills. Zoom, gap and the grey between frames are each checked
 * with frames of one or two pixels.
 */
#include "core/PanelPicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The sheet as one letter a pixel: L lit, . black, - parting; rows joined by '|'.
std::string Drawn(const std::vector<TInkGrid>& frames, int zoom, int gap) {
    const TRgb lit{0x10, 0x20, 0x30};
    const TPanelSheet sheet = PanelSheetOf(frames, {lit, zoom, gap});
    const std::size_t stride = sheet.width * 3 + 5;  // wider than a row, as an image's may be
    // The filler is none of the three known colours, so a pixel the drawing leaves out shows up as
    // a question mark.
    std::vector<std::uint8_t> pixels(stride * sheet.height, 0xEE);
    PanelPicture(frames, sheet, lit, pixels, stride);
    std::string drawn;
    for (std::uint64_t y = 0; y < sheet.height; ++y) {
        if (y > 0) drawn += '|';
        for (std::uint64_t x = 0; x < sheet.width; ++x) {
            const std::uint8_t* p = &pixels[y * stride + 3 * x];
            drawn += p[0] == 0x10 && p[1] == 0x20 && p[2] == 0x30   ? 'L'
                     : p[0] == 0 && p[1] == 0 && p[2] == 0          ? '.'
                     : p[0] == 0x50 && p[1] == 0x50 && p[2] == 0x50 ? '-'
                                                                    : '?';
        }
    }
    return drawn;
}

TInkGrid Grid(int width, int height, std::vector<std::pair<int, int>> lit) {
    TInkGrid grid(width, height);
    for (const auto& [x, y] : lit) grid.Set(x, y, true);
    return grid;
}

TEST(PanelPicture, EachPixelIsAZoomSquareInsideItsGap) {
    const TInkGrid frame = Grid(2, 1, {{0, 0}});
    // Across: gap 1, pixel 2, gap 1, pixel 2, gap 1, which makes 7; down: 1 + 2 + 1 makes 4.
    // Neighbouring pixels share one gap, and the outer edge has its own.
    EXPECT_EQ(Drawn({frame}, 2, 1), ".......|.LL....|.LL....|.......");
    EXPECT_EQ(Drawn({frame}, 2, 0), "LL..|LL..");
    EXPECT_EQ(Drawn({frame}, 1, 2), "........|........|..L.....|........|........");
}

TEST(PanelPicture, FramesLieInAGridPartedByGreyWithEmptyCellsGrey) {
    const TInkGrid a = Grid(1, 1, {{0, 0}}), b = Grid(1, 1, {});
    // Each frame is 3 x 3 with its gaps, and one grey column parts the two: 7 across, 3 down.
    EXPECT_EQ(Drawn({a, b}, 1, 1), "...-...|.L.-...|...-...");
    // Three frames lie two by two, so the fourth cell is left over and takes the grey of the
    // parting lines.
    EXPECT_EQ(Drawn({a, b, a}, 1, 0), "L-.|---|L--");
}

}  // namespace
