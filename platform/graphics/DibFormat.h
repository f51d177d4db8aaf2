#pragma once

// The parts of the bitmap reader that its pixel layouts share: the parsed header, the palette,
// the channel masks and the kept area. Internal to the reader.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/Colour.h"
#include "core/Exception.h"
#include "platform/graphics/ByteCursor.h"
#include "platform/graphics/DibReader.h"

namespace dib {

// Refuses the bitmap as bad content; `reason` says what was wrong.
[[noreturn]] inline void Bad(std::string_view reason) {
    ThrowInvalidGraphic(TMessage::BadBitmap, reason);
}

inline void Check(bool condition, std::string_view reason) {
    if (!condition) Bad(reason);
}

enum TCompression : std::uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitfields = 3,
    kJpegOrRle24 = 4,
    kPng = 5,
    kAlphaBitfields = 6,
};

struct THeader {
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // of the colour image (half the field for an icon image)
    bool bottomUp = true;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t imageSize = 0;
    std::uint32_t coloursUsed = 0;
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
    bool hasMasks = false;
    bool coreHeader = false;  // three-byte palette entries
    bool os2Header = false;   // compression 3 and 4 mean Huffman and RLE24

    std::uint64_t Stride() const {
        return (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
    }
    bool Indexed() const { return bitCount <= 8; }
    bool Rle() const { return compression == kRle4 || compression == kRle8; }
    // The file row that holds output row y.
    std::uint64_t SourceRow(int y) const {
        return bottomUp ? static_cast<std::uint64_t>(height - 1 - y)
                        : static_cast<std::uint64_t>(y);
    }
};

// Reads the info header and any masks after it, checks it, and leaves the cursor at the palette.
// A header that ends early is a read error; past it, a short read is bad content.
THeader ReadValidHeader(TByteCursor& in, bool iconImage);

using TPalette = std::array<TColor, 256>;

// Up to 256 entries from what `available` bytes hold; the rest are black, so any index has a
// colour.
TPalette ReadPalette(TByteCursor& in, const THeader& h, std::uint64_t available);
// Bytes the palette takes in the file, as far as the header says.
std::uint64_t DeclaredPaletteBytes(const THeader& h);

// One channel of a masked layout.
struct TChannel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;
    // The widened value of each value of a channel of at most 8 bits (all zero for a zero mask),
    // so that the common layouts divide once per value instead of once per pixel.
    std::array<std::uint8_t, 256> narrow{};

    explicit TChannel(std::uint32_t channelMask);
    std::uint8_t Widen(std::uint32_t pixel) const {
        const std::uint32_t v = (pixel & mask) >> shift;
        return max < narrow.size() ? narrow[v] : Widened(v);
    }
    std::uint8_t Widened(std::uint64_t v) const {
        return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
    }
};

struct TMaskLayout {
    TChannel red, green, blue, alpha;
};

// The masks the header gives, or the layout's defaults.
TMaskLayout MaskLayoutOf(const THeader& h, bool iconImage);

// The output: the top-left area of the picture that the caller keeps.
struct TKeptArea {
    TDibPixels& out;
    bool withAlpha;

    TColor* Row(int y) const {
        return out.colours.data() +
               static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width);
    }
    std::uint8_t* AlphaRow(int y) const {
        return out.alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width);
    }
};

// The rows of an uncompressed pixel array that the kept area needs: file row r starts at
// rows + (r - firstRow) * stride.
struct TStoredRows {
    const std::uint8_t* rows;
    std::uint64_t firstRow;
    std::uint64_t stride;

    const std::uint8_t* Row(std::uint64_t fileRow) const {
        return rows + (fileRow - firstRow) * stride;
    }
};

// One function per uncompressed layout; each writes every pixel of the kept area.
void DecodeIndexed(const TStoredRows& rows, const THeader& h, const TPalette& palette,
                   const TKeptArea& area);
// The same with each palette entry's class in place of its colour, into out.classes.
using TClassPalette = std::array<std::uint8_t, 256>;
void DecodeIndexedClasses(const TStoredRows& rows, const THeader& h, const TClassPalette& classes,
                          TDibPixels& out);
void DecodeRgb24(const TStoredRows& rows, const THeader& h, const TKeptArea& area);
// The same as classes straight from the rows' bytes, into out.classes.
void DecodeRgb24Classes(const TStoredRows& rows, const THeader& h, const TColourClasses& classes,
                        TDibPixels& out);
void DecodeMasked(const TStoredRows& rows, const THeader& h, const TMaskLayout& masks,
                  const TKeptArea& area);

// RLE4 and RLE8 from `stream`; fills the kept area (pixels the stream skips take palette entry
// 0) and returns the offset just past the last code read.
std::size_t DecodeRle(std::span<const std::uint8_t> stream, const THeader& h,
                      const TPalette& palette, const TKeptArea& area);

}  // namespace dib
