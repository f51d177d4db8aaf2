#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ink/InkRules.h"

// Pictures and panels built in code for the ink rules' tests, and grids drawn as text.
inline TArgbImage Filled(int width, int height,
                         const std::function<std::uint32_t(int, int)>& argbAt) {
    TArgbImage image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.pixels.push_back(argbAt(x, y));
    return image;
}

inline std::uint32_t Opaque(int r, int g, int b) {
    return 0xFF000000u | static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

inline std::uint32_t Grey(int level) { return Opaque(level, level, level); }

// The whole picture as the panel's pixels, on white.
inline TPanelPixels PanelOf(const TArgbImage& picture) {
    return RegionOf(picture, {picture.width, picture.height}, 0, 0, kWhiteRgb);
}

// One row of text a row of the grid: '#' ink, '.' blank.
inline std::vector<std::string> Drawn(const TInkGrid& grid) {
    std::vector<std::string> rows;
    for (int y = 0; y < grid.Height(); ++y) {
        std::string row;
        for (int x = 0; x < grid.Width(); ++x) row += grid.At(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

inline int InkCount(const TInkGrid& grid) {
    int count = 0;
    for (int y = 0; y < grid.Height(); ++y)
        for (int x = 0; x < grid.Width(); ++x) count += grid.At(x, y);
    return count;
}
