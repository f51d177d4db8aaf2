#pragma once

#include <cstdint>
#include <vector>

#include "core/InkGrid.h"
#include "core/ink/ArgbImage.h"
#include "core/ink/InkOptions.h"

// The panel's pixels after compositing, as 0x00RRGGBB, with where the picture did not reach.
struct TPanelPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
    std::vector<std::uint8_t> outside;  // 1 beyond the picture's edges
};

constexpr std::uint32_t kWhiteRgb = 0x00FFFFFF;

// One straight-alpha 0xAARRGGBB pixel composited onto an 0x00RRGGBB background, in integers:
// c' = (c a + bg (255 - a) + 127) / 255.
constexpr std::uint32_t Composited(std::uint32_t argb, std::uint32_t background) {
    const std::uint32_t a = argb >> 24;
    if (a == 255) return argb & 0x00FFFFFF;
    std::uint32_t rgb = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t c = (argb >> shift) & 0xFF, bg = (background >> shift) & 0xFF;
        rgb |= ((c * a + bg * (255 - a) + 127) / 255) << shift;
    }
    return rgb;
}

// 1000 times the brightness: 299 R + 587 G + 114 B, 0 to 255000.
constexpr int Luminance(std::uint32_t rgb) {
    return static_cast<int>(299 * ((rgb >> 16) & 0xFF) + 587 * ((rgb >> 8) & 0xFF) +
                            114 * (rgb & 0xFF));
}

// The panel-sized region of the picture from (left, top); beyond its edges, outside is set and
// the colour is the background.
TPanelPixels RegionOf(const TArgbImage& picture, TPanelSize panel, int left, int top,
                      std::uint32_t background);

// The whole picture scaled into the panel, keeping its aspect ratio, centred on the background:
// down by area averaging, up by the largest whole multiple that fits.
TPanelPixels FittedInto(const TArgbImage& picture, TPanelSize panel, std::uint32_t background);

// Ink by the options' rule, then inverted when asked.
TInkGrid InkGridOf(const TPanelPixels& pixels, const TInkOptions& options);
