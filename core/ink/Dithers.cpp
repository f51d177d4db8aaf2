#include "core/ink/Dithers.h"

#include <array>
#include <vector>

#include "core/ink/Compositing.h"

namespace {

constexpr int kFullBrightness = 255000;

// One neighbour's share of a pixel's error: dx, dy and the share in sixteenths.
struct TShare {
    int dx, dy, sixteenths;
};
constexpr std::array<TShare, 4> kFloydSteinberg = {{{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}};
// Atkinson spreads six eighths and lets the rest go, which keeps highlights and shadows clean.
constexpr std::array<TShare, 6> kAtkinson = {
    {{1, 0, 2}, {2, 0, 2}, {-1, 1, 2}, {0, 1, 2}, {1, 1, 2}, {0, 2, 2}}};

// Error diffusion in raster order, in integers so that every run gives the same bits. The shares
// of a pixel's error are cut in the order listed; the last takes what remains of its sum.
template <std::size_t N>
TInkGrid DiffusedGrid(const TPanelPixels& p, int level, const std::array<TShare, N>& shares) {
    constexpr int kMargin = 2;
    const int stride = p.width + 2 * kMargin;
    std::vector<int> error(static_cast<std::size_t>(stride) *
                           static_cast<std::size_t>(p.height + kMargin));
    TInkGrid grid(p.width, p.height);
    int spread = 0;
    for (const TShare& share : shares) spread += share.sixteenths;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const int value = Luminance(p.rgb[PixelIndex(x, y, p.width)]) +
                              error[PixelIndex(x + kMargin, y, stride)];
            const bool ink = value < 1000 * level;
            grid.Set(x, y, ink);
            const int fault = value - (ink ? 0 : kFullBrightness);
            const int kept = fault * spread / 16;
            int given = 0;
            for (std::size_t s = 0; s < N; ++s) {
                const int part = s + 1 == N ? kept - given : fault * shares[s].sixteenths / 16;
                given += part;
                error[PixelIndex(x + kMargin + shares[s].dx, y + shares[s].dy, stride)] += part;
            }
        }
    }
    return grid;
}

// The 8 x 8 Bayer matrix: each cell's rank in the order that spreads dots most evenly.
constexpr std::array<std::array<int, 8>, 8> kBayer = {{
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
}};

}  // namespace

TInkGrid FloydSteinbergGrid(const TPanelPixels& pixels, int level) {
    return DiffusedGrid(pixels, level, kFloydSteinberg);
}

TInkGrid AtkinsonGrid(const TPanelPixels& pixels, int level) {
    return DiffusedGrid(pixels, level, kAtkinson);
}

// A cell of rank b moves the level by 4 (b + 1/2) - 128, so the 64 levels sit evenly about it:
// ink where 2 L < 1000 (2 level + 8 b - 252).
TInkGrid OrderedGrid(const TPanelPixels& p, int level) {
    TInkGrid grid(p.width, p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const int rank =
                kBayer[static_cast<std::size_t>(y % 8)][static_cast<std::size_t>(x % 8)];
            grid.Set(x, y,
                     2 * Luminance(p.rgb[PixelIndex(x, y, p.width)]) <
                         1000 * (2 * level + 8 * rank - 252));
        }
    return grid;
}
