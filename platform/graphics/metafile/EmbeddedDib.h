#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/graphics/Graphics.h"

// The bitmaps that blit records carry.

namespace metafile {

// Every embedded image of one file shares one pixel budget, so that many records can't add up
// to an allocation no file justifies.
class TImageBudget {
public:
    // A 64-megapixel picture is far beyond what the 128 x 32 display shows and still fits
    // comfortably in memory.
    static constexpr std::uint64_t kWindowPixels = std::uint64_t{64} << 20;
    // The pixels that a display list of at most `listBytes` may hold besides its shapes: a
    // conversion's share of its bound (four bytes a pixel, decoded once and copied once).
    static std::uint64_t PixelsFor(std::size_t listBytes) {
        return std::min<std::uint64_t>(kWindowPixels, listBytes / 8);
    }
    explicit TImageBudget(std::uint64_t pixels = kWindowPixels) : left_(pixels) {}
    // Refuses the file when the pixels are more than what is left.
    void Charge(std::uint64_t pixels);

private:
    std::uint64_t left_;
};

// The part of the DIB a blit copies, in the DIB's own pixels: y counts from the top of a
// top-down DIB and from the bottom of a bottom-up one, as the formats count it.
struct TSourceRect {
    std::int64_t x = 0, y = 0, width = 0, height = 0;
};

// An embedded DIB, decoded: `dib` holds its header, masks and palette, and its pixels too unless
// `bits` holds them apart (as enhanced metafile records do). The source rectangle is cut out
// when it lies inside the DIB. Nothing for a DIB that does not decode: that blit is not drawn.
// The budget is charged by the header's claim before anything is decoded.
std::optional<TArgbImage> DecodeEmbeddedDib(TImageBudget& budget, std::span<const std::uint8_t> dib,
                                            std::optional<std::span<const std::uint8_t>> bits,
                                            const TSourceRect& source);

}  // namespace metafile
