#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "core/Colour.h"
#include "platform/graphics/Graphics.h"

// Expected pixels from the third-party material, read by the test's own code (never by the
// readers under test).

// A binary PPM (P6) as opaque colours, rows top to bottom, with the alpha of a PGM (P5) beside
// it ("name.alpha.pgm") when there is one; nullopt when it can't be read.
std::optional<TArgbImage> ReadPpm(const std::filesystem::path& file);

// A PNG file decoded by libpng as straight-alpha 0xAARRGGBB; nullopt when it can't be read.
std::optional<TArgbImage> ReadPng(const std::filesystem::path& file);

// The colour of an ARGB pixel as 0x00BBGGRR.
constexpr TColor ColourOf(std::uint32_t argb) {
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}
