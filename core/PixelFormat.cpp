/*
 * Turns 0x00RRGGBB colours into the values a panel's pixels hold, and such values back into the
 * colours they light. PixelGridOf handles a whole picture along one of three paths: indexed
 * formats go to the palette code, undithered ones through a formula for each pixel, and dithered
 * ones channel by channel, each channel adding its bits to the same grid. PixelValueOf is the
 * plain formula for one colour, and the fast loops for some formats must give the same values.
 * ColourOfValue goes the other way, with each level spread over 0 to 255.
 */
#include "core/PixelFormat.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "core/Palette.h"
#include "core/ink/Compositing.h"
#include "core/ink/Diffusion.h"
#include "core/text/OptionWords.h"

namespace {

// Four pixels at a time in the processor's vector lanes.
using TLanes = std::uint32_t __attribute__((vector_size(16)));
constexpr std::size_t kLanes = sizeof(TLanes) / sizeof(std::uint32_t);

// Each format's bits a pixel, in the enum's order.
constexpr int kBits[] = {1, 2, 4, 8, 8, 16, 24, 16, 24, 1, 2, 4, 8};

constexpr std::uint32_t Red(std::uint32_t rgb) { return (rgb >> 16) & 0xFF; }
constexpr std::uint32_t Green(std::uint32_t rgb) { return (rgb >> 8) & 0xFF; }
constexpr std::uint32_t Blue(std::uint32_t rgb) { return rgb & 0xFF; }

// A channel of `bits` levels back to 0..255: level * 255 / (2^bits - 1), rounded.
std::uint32_t Spread(std::uint32_t level, int bits) {
    // Adding half the divisor rounds to the nearest, and the top level gives exactly 255. Level 1
    // of 2 bits is (255 + 1) / 3 = 85; level 12 of 5 bits is (3060 + 15) / 31 = 99.
    const std::uint32_t top = (1u << bits) - 1;
    return (level * 255 + top / 2) / top;
}

// The channels a format quantises: their bits, and where each sits in the packed value. Grey is one
// channel of the brightness.
struct TChannels {
    int count;
    std::array<int, 3> bits;
    std::array<int, 3> shifts;
};

// The channels are listed red, green, blue even for the BGR formats, whose shifts alone differ,
// because PixelGridOf takes channel c from the colour by that order. Indexed formats have left
// PixelGridOf before this is asked, so there the default case means mono and the greys.
TChannels ChannelsOf(TPixelFormat format) {
    switch (format) {
        case TPixelFormat::Rgb332:
            return {3, {3, 3, 2}, {5, 2, 0}};
        case TPixelFormat::Rgb565:
            return {3, {5, 6, 5}, {11, 5, 0}};
        case TPixelFormat::Rgb888:
            return {3, {8, 8, 8}, {16, 8, 0}};
        case TPixelFormat::Bgr565:
            return {3, {5, 6, 5}, {0, 5, 11}};
        case TPixelFormat::Bgr888:
            return {3, {8, 8, 8}, {0, 8, 16}};
        default:
            return {1, {BitsPerPixel(format), 0, 0}, {0, 0, 0}};
    }
}

// One channel of the panel through the dither every depth shares, into `values` at its shift:
// the nearest of the channel's levels, its error in thousandths of a brightness step.
void DitheredChannel(int width, int height, const std::vector<int>& levels, int bits, int shift,
                     TDither dither, std::vector<std::uint32_t>& values) {
    const int top = (1 << bits) - 1;
    const auto w = static_cast<std::size_t>(width);
    const auto at = [w](int x, int y) {
        return static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x);
    };
    DitheredLevels(
        width, height, dither, 256000 / top, [&](int x, int y) { return levels[at(x, y)]; },
        [top, bits](int value) {
            // Clamped first, because error carried from neighbours can push a value outside 0 to
            // 255000. For 5 bits, 100000 gives (3100000 + 127500) / 255000 = level 12, reported as
            // 99000, the brightness that level really lights. With 8 bits the product stays near
            // 65 million, well inside an int.
            const int level = (std::clamp(value, 0, 255000) * top + 127500) / 255000;
            return TDitherLevel{
                level, 1000 * static_cast<int>(Spread(static_cast<std::uint32_t>(level), bits))};
        },
        [&](int x, int y, int level) {
            // The level is ORed in, so the values must start at zero and the channels' bit ranges
            // must not overlap.
            values[at(x, y)] |= static_cast<std::uint32_t>(level) << shift;
        });
}

}  // namespace

TPixelGrid PixelGridOf(int width, int height, std::span<const std::uint32_t> rgb,
                       TPixelFormat format, TDither dither, bool invert,
                       std::span<const std::uint32_t> palette) {
    // Indexed formats need the palette's colours rather than channel levels, so they leave before
    // any of the code below.
    if (IsIndexed(format))
        return IndexedGridOf(width, height, rgb, PaletteColours(format, palette), dither, invert);
    TPixelGrid grid{width, height, std::vector<std::uint32_t>(rgb.size())};
    // The mask keeps the unused top byte zero after the complement: 0x00FF8000 becomes 0x00007FFF.
    const auto colourAt = [&](std::size_t i) { return invert ? ~rgb[i] & 0x00FFFFFF : rgb[i]; };
    if (dither == TDither::None) {
        // One loop a format, so that the formula is not chosen again for every pixel.
        // Inverting or not chosen once too, and the formulas that are shifts and masks taken four
        // pixels at a time in the processor's vector lanes.
        const auto each = [&](auto valueOf) {
            std::size_t i = 0;
            // The `auto` lambdas accept a vector, so they take this path. The default one takes a
            // plain uint32_t, which rules the vector out at compile time and leaves all its pixels
            // to the scalar loop.
            if constexpr (std::is_invocable_v<decltype(valueOf), TLanes>) {
                for (; i + kLanes <= rgb.size(); i += kLanes) {
                    TLanes colours;
                    // Copied with memcpy because the picture's data is aligned for 32-bit words
                    // only, while a vector type expects 16 bytes.
                    std::memcpy(&colours, rgb.data() + i, sizeof colours);
                    if (invert) colours = ~colours & 0x00FFFFFF;
                    const TLanes values = valueOf(colours);
                    std::memcpy(grid.values.data() + i, &values, sizeof values);
                }
            }
            // Takes what the lanes leave over: of 10 pixels they do 8 and this loop the last 2.
            // Both use the same formula, so the seam does not show.
            for (; i < rgb.size(); ++i) grid.values[i] = valueOf(colourAt(i));
        };
        switch (format) {
            case TPixelFormat::Rgb565:
                each([](auto c) {
                    // Each shift drops the channel's low bits and its place in the colour at once:
                    // red is 16 + 3 = 19, green 8 + 2 = 10, blue 3. The result must equal
                    // PixelValueOf's for the same format.
                    return (c >> 19 & 0x1F) << 11 | (c >> 10 & 0x3F) << 5 | (c >> 3 & 0x1F);
                });
                break;
            case TPixelFormat::Rgb888:
                each([](auto c) { return c & 0x00FFFFFF; });
                break;
            case TPixelFormat::Bgr565:
                each([](auto c) {
                    return (c >> 3 & 0x1F) << 11 | (c >> 10 & 0x3F) << 5 | (c >> 19 & 0x1F);
                });
                break;
            default:
                each([format](std::uint32_t c) { return PixelValueOf(c, format); });
        }
        return grid;
    }
    const TChannels channels = ChannelsOf(format);
    // Each channel is dithered by itself, so one channel's rounding error never reaches another.
    for (int c = 0; c < channels.count; ++c) {
        std::vector<int> levels(rgb.size());
        for (std::size_t i = 0; i < rgb.size(); ++i) {
            const std::uint32_t colour = colourAt(i);
            // Colour channels are scaled by 1000 to the 0 to 255000 range that DitheredChannel
            // clamps to; c = 0, 1, 2 shift by 16, 8 and 0 for red, green and blue.
            levels[i] = channels.count == 1
                            ? Luminance(colour)
                            : 1000 * static_cast<int>(colour >> (16 - 8 * c) & 0xFF);
        }
        DitheredChannel(width, height, levels, channels.bits[static_cast<std::size_t>(c)],
                        channels.shifts[static_cast<std::size_t>(c)], dither, grid.values);
    }
    return grid;
}

std::string_view PixelFormatName(TPixelFormat format) { return kPixelWords.WordOf(format); }

std::optional<TPixelFormat> PixelFormatNamed(std::string_view name) {
    return kPixelWords.Named(name);
}

// The enum's value is the index, so a format added to TPixelFormat needs its entry at the same
// place in kBits.
int BitsPerPixel(TPixelFormat format) { return kBits[static_cast<int>(format)]; }

int WordBits(TPixelFormat format) {
    const int bits = BitsPerPixel(format);
    return bits > 8 ? bits : 8;
}

std::uint32_t PixelValueOf(std::uint32_t rgb, TPixelFormat format) {
    // The weights add up to 1000, so white gives 255 and the shifts below stay within the format's
    // bits. Pure red gives (76245 + 500) / 1000 = 76, which is 0 in Mono and 4 in Grey4.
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
        case TPixelFormat::Bgr565:
            return Blue(rgb) >> 3 << 11 | Green(rgb) >> 2 << 5 | Red(rgb) >> 3;
        case TPixelFormat::Bgr888:
            return Blue(rgb) << 16 | Green(rgb) << 8 | Red(rgb);
        case TPixelFormat::Index1:
        case TPixelFormat::Index2:
        case TPixelFormat::Index4:
        case TPixelFormat::Index8:
            // This truncates to a grey of the default palette, whereas PixelGridOf picks the
            // nearest palette colour, so the two can differ for the same pixel.
            return grey >> (8 - BitsPerPixel(format));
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
        case TPixelFormat::Index1:
        case TPixelFormat::Index2:
        case TPixelFormat::Index4:
        case TPixelFormat::Index8:
            // The value is not masked here as the colour formats' fields are, so it must be below
            // 2^bits, or its grey would spill into the next channel. Value 2 of Grey2 gives 170,
            // the colour 0xAAAAAA.
            return grey(Spread(value, BitsPerPixel(format)));
        case TPixelFormat::Rgb332:
            return Spread(value >> 5 & 7, 3) << 16 | Spread(value >> 2 & 7, 3) << 8 |
                   Spread(value & 3, 2);
        case TPixelFormat::Rgb565:
            // Going to RGB565 and back is not exact: red 100 is truncated to level 12, which
            // lights 99.
            return Spread(value >> 11 & 31, 5) << 16 | Spread(value >> 5 & 63, 6) << 8 |
                   Spread(value & 31, 5);
        case TPixelFormat::Rgb888:
            return value & 0x00FFFFFF;
        case TPixelFormat::Bgr565:
            return Spread(value & 31, 5) << 16 | Spread(value >> 5 & 63, 6) << 8 |
                   Spread(value >> 11 & 31, 5);
        case TPixelFormat::Bgr888:
            // Red and blue change ends while green keeps its middle byte, the same swap
            // PixelValueOf makes, so this format loses nothing either way.
            return (value & 0xFF) << 16 | (value & 0xFF00) | (value >> 16 & 0xFF);
    }
    return 0;
}
