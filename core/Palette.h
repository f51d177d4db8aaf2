#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/PixelFormat.h"

// The colours of an indexed panel (--pixel index1 to index8): 0x00RRGGBB, index 0 first. A panel
// given none has the default palette, the depth's greys from black to white.

// The colours the pixels are mapped onto: the palette given, or the default one.
std::vector<std::uint32_t> PaletteColours(TPixelFormat format,
                                          std::span<const std::uint32_t> palette);
// Every index's colour, as the palette memory and LVGL's images hold them: 2^bits entries, those
// beyond the palette given black.
std::vector<std::uint32_t> PaletteEntries(TPixelFormat format,
                                          std::span<const std::uint32_t> palette);

// How far apart two colours look: 299 dR^2 + 587 dG^2 + 114 dB^2, the brightness weights, so a
// colour goes to the entry nearest in lightness before hue.
std::uint64_t ColourDistance(std::uint32_t first, std::uint32_t second);
// The index of the colour nearest to `rgb` (of equals, the lowest).
std::uint32_t NearestColour(std::uint32_t rgb, std::span<const std::uint32_t> colours);

// A panel's colours as indices of the nearest of `colours`, inverted first when asked. The
// diffusion dithers carry each channel's error to the neighbours with the shares of the ink rule's;
// the ordered one moves all three channels by the 8 x 8 Bayer screen over the palette's step (the
// mean of each colour's largest channel difference to its nearest neighbour).
TPixelGrid IndexedGridOf(int width, int height, std::span<const std::uint32_t> rgb,
                         std::span<const std::uint32_t> colours, TDither dither, bool invert);
