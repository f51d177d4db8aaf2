#pragma once

#include <cstddef>
#include <vector>

#include "core/ink/DitherTables.h"
#include "core/ink/InkOptions.h"

// The one dither arithmetic of every depth, the ink rule's 1 bit and a grey or colour channel's
// 2 to 8 alike. Values are brightness in thousandths (0 to 255000), so the ink rule's luminance
// goes in unrounded; every run gives the same levels.
//
// `valueAt(x, y)` is a pixel's value, `quantise(value)` the level it takes with the value that
// level stands for (a TDitherLevel), `put(x, y, level)` keeps it. `screenStep` is how far the
// Bayer screen reaches: its 64 cells sit evenly over that many thousandths about the value, the
// higher a cell's rank the darker it makes the pixel.
struct TDitherLevel {
    int level;
    int value;
};

template <typename TValueAt, typename TQuantise, typename TPut>
void DitheredLevels(int width, int height, TDither dither, int screenStep, TValueAt valueAt,
                    TQuantise quantise, TPut put) {
    if (dither == TDither::Ordered) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int rank =
                    kBayerRanks[static_cast<std::size_t>(y % 8)][static_cast<std::size_t>(x % 8)];
                put(x, y, quantise(valueAt(x, y) - (2 * rank - 63) * screenStep / 128).level);
            }
        return;
    }
    // Error diffusion in raster order. The shares of a pixel's error are cut in the order listed;
    // the last takes what remains of their sum, so no error is lost to rounding.
    const auto diffuse = [&](const auto& shares) {
        constexpr int kMargin = 2;
        const std::size_t stride = static_cast<std::size_t>(width) + 2 * kMargin;
        std::vector<int> error(stride * (static_cast<std::size_t>(height) + kMargin));
        const auto errorAt = [stride](int x, int y) -> std::size_t {
            return static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x + kMargin);
        };
        int spread = 0;
        for (const TDitherShare& share : shares) spread += share.sixteenths;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int value = valueAt(x, y) + error[errorAt(x, y)];
                const TDitherLevel level = quantise(value);
                put(x, y, level.level);
                const int fault = value - level.value;
                const int kept = fault * spread / 16;
                int given = 0;
                for (std::size_t s = 0; s < shares.size(); ++s) {
                    const int part =
                        s + 1 == shares.size() ? kept - given : fault * shares[s].sixteenths / 16;
                    given += part;
                    error[errorAt(x + shares[s].dx, y + shares[s].dy)] += part;
                }
            }
    };
    if (dither == TDither::Atkinson)
        diffuse(kAtkinsonShares);
    else
        diffuse(kFloydSteinbergShares);
}
