// Error diffusion and the ordered screen: tiny golden grids that a wrong share, neighbour or screen
// cell changes, and the arithmetic of a few pixels worked by hand.
#include "core/ink/Dithers.h"

#include <gtest/gtest.h>

#include "tests/ink/InkPictures.h"

namespace {

using TDitherGrid = TInkGrid (*)(const TPanelPixels&, int);

struct TDitherCase {
    const char* name;
    TDitherGrid grid;
};
const TDitherCase kDithers[] = {
    {"floyd-steinberg", FloydSteinbergGrid},
    {"atkinson", AtkinsonGrid},
    {"ordered", OrderedGrid},
};

// Greys about the middle, so that each neighbour's share of the error tips some decisions; the
// first is exactly at the level.
constexpr int kGreys[4][8] = {
    {128, 117, 154, 95, 132, 169, 110, 147},
    {151, 92, 129, 166, 107, 144, 85, 122},
    {126, 163, 104, 141, 82, 119, 156, 97},
    {101, 138, 175, 116, 153, 94, 131, 168},
};

TPanelPixels Greys() {
    return PanelOf(Filled(8, 4, [](int x, int y) { return Grey(kGreys[y][x]); }));
}

TEST(Dither, GoldenGrids) {
    // Every cell of the screen at the grey where its decision turns: 4 b + 1 on the left half
    // (ink, as 2 (4 b + 1) < 8 b + 4), 4 b + 2 on the right (blank), b being the rank of the
    // cell the pixel would have were the screen laid in raster order.
    const TPanelPixels screen = PanelOf(
        Filled(16, 8, [](int x, int y) { return Grey(4 * (x % 8 + 8 * y) + (x < 8 ? 1 : 2)); }));
    const struct {
        const char* name;
        TInkGrid grid;
        std::vector<std::string> expected;
    } cases[] = {
        {"floyd-steinberg",
         FloydSteinbergGrid(Greys(), 128),
         {".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#..#.#.."}},
        {"atkinson", AtkinsonGrid(Greys(), 128), {".#.#..#.", ".#..###.", "#.#.#..#", "#..#.##."}},
        {"ordered",
         OrderedGrid(screen, 128),
         {"####.###.###.###", "################", ".#.#.#.#.#.#.#.#", "###.###.###.###.",
          ".#.#...#.#.#...#", "#.#.#.#.#.#.#.#.", "................", "#...#...#...#..."}},
    };
    for (const auto& c : cases) EXPECT_EQ(Drawn(c.grid), c.expected) << c.name;
}

TEST(Dither, HalfGreyGivesHalfInkAndTheSameBitsEachRun) {
    const TPanelPixels grey = PanelOf(Filled(128, 32, [](int, int) { return Grey(128); }));
    for (const auto& dither : kDithers) {
        const TInkGrid grid = dither.grid(grey, 128);
        const double share = InkCount(grid) / double(128 * 32);
        EXPECT_NEAR(share, 0.5, 0.02) << dither.name;
        EXPECT_EQ(grid, dither.grid(grey, 128)) << dither.name;
        // The level is the decision level: a lower level gives less ink.
        EXPECT_LT(InkCount(dither.grid(grey, 100)), InkCount(grid)) << dither.name;
    }
}

TEST(Dither, FloydSteinbergCarriesTheErrorRightAndDown) {
    // 128 grey is not below 128: blank, with an error of 128000 - 255000. Seven sixteenths of it
    // take the right neighbour to 128000 - 55562 = 72438: ink. The row below gets 3/16, 5/16 and
    // 1/16 of the first error and of the second's (72438), in raster order.
    const TInkGrid grid =
        FloydSteinbergGrid(PanelOf(Filled(2, 2, [](int, int) { return Grey(128); })), 128);
    EXPECT_FALSE(grid.At(0, 0));
    EXPECT_TRUE(grid.At(1, 0));
    // Below-left: 128000 + (-127000 * 5 / 16) + 72438 * 3 / 16 = 128000 - 39687 + 13582 < 128000.
    EXPECT_TRUE(grid.At(0, 1));
}

TEST(Dither, AtkinsonLetsAQuarterOfTheErrorGo) {
    // A blank 200 leaves -55000: an eighth, -6875, to each of six neighbours, two of them to the
    // right. 134 gets one: 127125, ink, as 134 alone would not be. 120 gets the other and an
    // eighth of the ink's 127125: 120000 - 6875 + 15890 = 129015, blank, as 120 alone would not.
    const TInkGrid grid = AtkinsonGrid(
        PanelOf(Filled(3, 1, [](int x, int) { return Grey(x == 0   ? 200
                                                          : x == 1 ? 134
                                                                   : 120); })),
        128);
    EXPECT_EQ(Drawn(grid), std::vector<std::string>{".#."});
}

TEST(Dither, OrderedUsesTheBayerRanks) {
    // Rank 0 cell (0, 0) and rank 63 cell (0, 7): ink where 2 L < 1000 (2 level + 8 b - 252).
    const TPanelPixels grey = PanelOf(Filled(8, 8, [](int, int) { return Grey(10); }));
    const TInkGrid grid = OrderedGrid(grey, 128);
    EXPECT_FALSE(grid.At(0, 0));        // 20000 < 1000 * 4 fails
    EXPECT_TRUE(grid.At(0, 7));         // 20000 < 1000 * 508
    EXPECT_EQ(InkCount(grid), 64 - 3);  // ranks 0, 1 and 2 stay blank at level 10
    // Level 0 leaves ink only where 20000 < 1000 (8 b - 252): ranks 35 to 63.
    EXPECT_EQ(InkCount(OrderedGrid(grey, 0)), 29);
}

}  // namespace
