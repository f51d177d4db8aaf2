#include "core/ink/Dithers.h"

#include <array>
#include <vector>

#include "core/ink/Compositing.h"
#include "core/ink/DitherTables.h"

namespace {

constexpr int kFullBrightness = 255000;

// Error diffusion in raster order, in integers so that every run gives the same bits. The shares
// of a pixel's error are cut in the order listed; the last takes what remains of its sum.
template <std::size_t N>
TInkGrid DiffusedGrid(const TPanelPixels& p, int level, const std::array<TDitherShare, N>& shares) {
    constexpr int kMargin = 2;
    const int stride = p.width + 2 * kMargin;
    std::vector<int> error(static_cast<std::size_t>(stride) *
                           static_cast<std::size_t>(p.height + kMargin));
    TInkGrid grid(p.width, p.height);
    int spread = 0;
    for (const TDitherShare& share : shares) spread += share.sixteenths;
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

}  // namespace

TInkGrid FloydSteinbergGrid(const TPanelPixels& pixels, int level) {
    return DiffusedGrid(pixels, level, kFloydSteinbergShares);
}

TInkGrid AtkinsonGrid(const TPanelPixels& pixels, int level) {
    return DiffusedGrid(pixels, level, kAtkinsonShares);
}

// A cell of rank b moves the level by 4 (b + 1/2) - 128, so the 64 levels sit evenly about it:
// ink where 2 L < 1000 (2 level + 8 b - 252).
TInkGrid OrderedGrid(const TPanelPixels& p, int level) {
    TInkGrid grid(p.width, p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const int rank =
                kBayerRanks[static_cast<std::size_t>(y % 8)][static_cast<std::size_t>(x % 8)];
            grid.Set(x, y,
                     2 * Luminance(p.rgb[PixelIndex(x, y, p.width)]) <
                         1000 * (2 * level + 8 * rank - 252));
        }
    return grid;
}
