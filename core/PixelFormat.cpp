#include "core/PixelFormat.h"

namespace {

struct TFormatRow {
    TPixelFormat format;
    std::string_view name;
    int bits;
};

constexpr TFormatRow kFormats[] = {
    {TPixelFormat::Mono, "mono", 1},      {TPixelFormat::Grey2, "grey2", 2},
    {TPixelFormat::Grey4, "grey4", 4},    {TPixelFormat::Grey8, "grey8", 8},
    {TPixelFormat::Rgb332, "rgb332", 8},  {TPixelFormat::Rgb565, "rgb565", 16},
    {TPixelFormat::Rgb888, "rgb888", 24},
};

const TFormatRow& RowOf(TPixelFormat format) { return kFormats[static_cast<int>(format)]; }

constexpr std::uint32_t Red(std::uint32_t rgb) { return (rgb >> 16) & 0xFF; }
constexpr std::uint32_t Green(std::uint32_t rgb) { return (rgb >> 8) & 0xFF; }
constexpr std::uint32_t Blue(std::uint32_t rgb) { return rgb & 0xFF; }

// A channel of `bits` levels back to 0..255: level * 255 / (2^bits - 1), rounded.
std::uint32_t Spread(std::uint32_t level, int bits) {
    const std::uint32_t top = (1u << bits) - 1;
    return (level * 255 + top / 2) / top;
}

}  // namespace

std::string_view PixelFormatName(TPixelFormat format) { return RowOf(format).name; }

std::optional<TPixelFormat> PixelFormatNamed(std::string_view name) {
    for (const TFormatRow& row : kFormats)
        if (row.name == name) return row.format;
    return std::nullopt;
}

int BitsPerPixel(TPixelFormat format) { return RowOf(format).bits; }

int WordBits(TPixelFormat format) {
    const int bits = BitsPerPixel(format);
    return bits > 8 ? bits : 8;
}

std::uint32_t PixelValueOf(std::uint32_t rgb, TPixelFormat format) {
    const std::uint32_t grey = (299 * Red(rgb) + 587 * Green(rgb) + 114 * Blue(rgb) + 500) / 1000;
    switch (format) {
        case TPixelFormat::Mono:
            return grey >> 7;
        case TPixelFormat::Grey2:
            return grey >> 6;
        case TPixelFormat::Grey4:
            return grey >> 4;
        case TPixelFormat::Grey8:
            return grey;
        case TPixelFormat::Rgb332:
            return Red(rgb) >> 5 << 5 | Green(rgb) >> 5 << 2 | Blue(rgb) >> 6;
        case TPixelFormat::Rgb565:
            return Red(rgb) >> 3 << 11 | Green(rgb) >> 2 << 5 | Blue(rgb) >> 3;
        case TPixelFormat::Rgb888:
            return rgb & 0x00FFFFFF;
    }
    return 0;
}

std::uint32_t ColourOfValue(std::uint32_t value, TPixelFormat format) {
    const auto grey = [](std::uint32_t level) { return level << 16 | level << 8 | level; };
    switch (format) {
        case TPixelFormat::Mono:
        case TPixelFormat::Grey2:
        case TPixelFormat::Grey4:
        case TPixelFormat::Grey8:
            return grey(Spread(value, BitsPerPixel(format)));
        case TPixelFormat::Rgb332:
            return Spread(value >> 5 & 7, 3) << 16 | Spread(value >> 2 & 7, 3) << 8 |
                   Spread(value & 3, 2);
        case TPixelFormat::Rgb565:
            return Spread(value >> 11 & 31, 5) << 16 | Spread(value >> 5 & 63, 6) << 8 |
                   Spread(value & 31, 5);
        case TPixelFormat::Rgb888:
            return value & 0x00FFFFFF;
    }
    return 0;
}
