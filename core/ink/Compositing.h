#pragma once

#include <cstdint>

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
