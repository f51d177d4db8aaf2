#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ink/ArgbImage.h"
#include "core/ink/InkOptions.h"

// The panel's pixels after compositing, as 0x00RRGGBB, with where the picture did not reach.
struct TPanelPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
    std::vector<std::uint8_t> outside;  // 1 beyond the picture's edges
    int delay = 0;  // in an animation, how long the frame shows, in milliseconds
};

// Where pixel (x, y) of a picture or panel `width` pixels wide lies in its row-major pixels.
inline std::size_t PixelIndex(int x, int y, int width) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
}

// The panel filled with the background, every pixel inside the picture.
TPanelPixels PlainPanel(TPanelSize panel, std::uint32_t background);

// The panel-sized region of the picture from (left, top); beyond its edges, outside is set and
// the colour is the background.
TPanelPixels RegionOf(const TArgbImage& picture, TPanelSize panel, int left, int top,
                      std::uint32_t background);
