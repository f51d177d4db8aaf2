#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/ink/InkOptions.h"

// What one pixel of a panel holds: an ink bit, a grey level of 2, 4 or 8 bits, or a colour in
// 3-3-2, 5-6-5 or 8-8-8 bits of red, green and blue (blue, green and red for the BGR panels), or
// an index of 1, 2, 4 or 8 bits into a palette of colours (core/Palette.h).
enum class TPixelFormat {
    Mono,
    Grey2,
    Grey4,
    Grey8,
    Rgb332,
    Rgb565,
    Rgb888,
    Bgr565,
    Bgr888,
    Index1,
    Index2,
    Index4,
    Index8
};

constexpr bool IsIndexed(TPixelFormat format) {
    return format == TPixelFormat::Index1 || format == TPixelFormat::Index2 ||
           format == TPixelFormat::Index4 || format == TPixelFormat::Index8;
}

// How a 16- or 24-bit pixel's bytes follow each other: its high byte first (what most SPI
// controllers take) or its low byte first (a little-endian processor's own words).
enum class TByteOrder { Big, Little };

// The --pixel word of a format, and the format of a word.
std::string_view PixelFormatName(TPixelFormat format);
std::optional<TPixelFormat> PixelFormatNamed(std::string_view name);

int BitsPerPixel(TPixelFormat format);
// The bits of one memory word: a pixel of 16 or 24 bits is one word, a narrower one lies in bytes.
int WordBits(TPixelFormat format);

// A grid of pixel values in a format (a grey level, or the packed colour): x left to right, y top
// to bottom.
struct TPixelGrid {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> values;

    std::uint32_t At(int x, int y) const {
        return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// One 0x00RRGGBB colour as the format's value, by truncation: grey is the brightness
// (299 R + 587 G + 114 B + 500) / 1000 in its top bits, RGB565 is R>>3<<11 | G>>2<<5 | B>>3. An
// index is that of the default palette, the depth's greys from black to white.
std::uint32_t PixelValueOf(std::uint32_t rgb, TPixelFormat format);
// The 0x00RRGGBB colour a value lights, each channel's levels spread over 0 to 255 (an index:
// its grey in the default palette; TPacking::ColourOf knows the panel's own).
std::uint32_t ColourOfValue(std::uint32_t value, TPixelFormat format);

// A panel's colours (0x00RRGGBB, row after row) as the format's values: by the formulas above,
// or with a dither spreading each channel's rounding error (or an 8 x 8 Bayer screen) over the
// nearest levels of the format's depth. Inverted first when asked. An indexed format's values are
// the nearest of the palette's colours (core/Palette.h; empty: the default palette).
TPixelGrid PixelGridOf(int width, int height, std::span<const std::uint32_t> rgb,
                       TPixelFormat format, TDither dither, bool invert,
                       std::span<const std::uint32_t> palette = {});
