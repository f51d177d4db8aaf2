#include "core/Packing.h"

#include <cstring>
#include <type_traits>

#include "core/MonoFrame.h"

namespace {

std::size_t RowBytes(int width) { return (static_cast<std::size_t>(width) + 7) / 8; }

// The bit of its byte that pixel `index` (0 to 7) of the byte's eight takes.
unsigned BitOf(int index, TBitOrder order) {
    return static_cast<unsigned>(order == TBitOrder::Lsb ? index : 7 - index);
}

// Where pixel (x, y) of a panel lives: its byte and bit.
struct TPlace {
    std::size_t byte;
    unsigned bit;
};

TPlace PlaceOf(int x, int y, const TPacking& packing) {
    const int column = x + packing.columnOffset;
    if (packing.layout == TLayout::Pages) {
        const std::size_t band = static_cast<std::size_t>(y / 8);
        return {band * static_cast<std::size_t>(packing.MemoryWidth()) +
                    static_cast<std::size_t>(column),
                BitOf(y % 8, packing.bitOrder)};
    }
    return {static_cast<std::size_t>(y) * RowBytes(packing.MemoryWidth()) +
                static_cast<std::size_t>(column / 8),
            BitOf(column % 8, packing.bitOrder)};
}

// Ink points are bytes of 0 or 1, so eight of them make a word whose bytes can be shifted and
// combined without one spilling into the next.
std::uint64_t Eight(const std::uint8_t* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);  // little-endian: the first point in the low byte
    return word;
}

// Points [x, x + 8) of a row of `width`, read from the right end when the columns are flipped.
std::uint64_t EightOf(const std::uint8_t* row, std::size_t width, std::size_t x, bool flip) {
    return flip ? __builtin_bswap64(Eight(row + width - 8 - x)) : Eight(row + x);
}

std::uint8_t PointOf(const std::uint8_t* row, std::size_t width, std::size_t x, bool flip) {
    return flip ? row[width - 1 - x] : row[x];
}

// One source row into its band's bytes, at the row's bit of each column.
void OrIntoBand(const std::uint8_t* row, std::size_t width, bool flip, unsigned bit,
                std::uint8_t* band) {
    std::size_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const std::uint64_t word = Eight(band + x) | EightOf(row, width, x, flip) << bit;
        std::memcpy(band + x, &word, sizeof word);
    }
    for (; x < width; ++x)
        band[x] = static_cast<std::uint8_t>(band[x] | PointOf(row, width, x, flip) << bit);
}

// The first of eight points in bit 0 of a byte: the multiplier moves byte i's point to bit 56 + i
// and nothing else reaches the top byte.
std::uint8_t LsbFirstByte(std::uint64_t eight) {
    return static_cast<std::uint8_t>((eight * 0x0102040810204080u) >> 56);
}

// One source row, eight points a byte in the bit order; a short last byte is padded with blank.
void PackedRow(const std::uint8_t* row, std::size_t width, bool flip, TBitOrder order,
               std::uint8_t* out) {
    const bool lsb = order == TBitOrder::Lsb;
    std::size_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const std::uint64_t eight = EightOf(row, width, x, flip);
        *out++ = LsbFirstByte(lsb ? eight : __builtin_bswap64(eight));
    }
    if (x == width) return;
    unsigned last = 0;
    for (unsigned k = 0; x < width; ++x, ++k)
        last |= unsigned{PointOf(row, width, x, flip)} << (lsb ? k : 7 - k);
    *out = static_cast<std::uint8_t>(last);
}

// Packs the picture's points straight from where a half turn and the mirror take them, a row at a
// time, so that a large panel costs a pass over its points and no turned copy of the grid.
std::vector<std::uint8_t> PackedPicture(const TInkGrid& picture, const TPacking& packing) {
    const int height = packing.height;
    const auto width = static_cast<std::size_t>(packing.width);
    const bool turned = packing.turn == 180;
    const bool flipColumns = turned != packing.mirror;
    std::vector<std::uint8_t> bytes(packing.FrameBytes());
    const std::size_t rowBytes = RowBytes(packing.width);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = picture.Row(turned ? height - 1 - y : y);
        if (packing.layout == TLayout::Pages) {
            OrIntoBand(row, width, flipColumns, BitOf(y % 8, packing.bitOrder),
                       bytes.data() + static_cast<std::size_t>(y / 8) * width);
        } else {
            PackedRow(row, width, flipColumns, packing.bitOrder,
                      bytes.data() + static_cast<std::size_t>(y) * rowBytes);
        }
    }
    return bytes;
}

// The panel's grid in the memory's columns: blank beside the panel.
TInkGrid WidenedPanel(const TInkGrid& panel, const TPacking& packing) {
    TInkGrid memory(packing.MemoryWidth(), packing.height);
    for (int y = 0; y < packing.height; ++y)
        std::memcpy(memory.Row(y) + packing.columnOffset, panel.Row(y),
                    static_cast<std::size_t>(packing.width));
    return memory;
}

// The bytes of a row of `width` pixels of the format, from a byte's start.
std::size_t PixelRowBytes(int width, TPixelFormat pixel) {
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(BitsPerPixel(pixel)) + 7) /
           8;
}

// Where pixel `column` of a row starts: its first byte, and for a narrow pixel its shift in it.
TPlace PixelPlaceOf(int column, const TPacking& packing) {
    const int bits = BitsPerPixel(packing.pixel);
    const std::size_t first = static_cast<std::size_t>(column) * static_cast<std::size_t>(bits);
    if (bits >= 8) return {first / 8, 0};
    const unsigned index = static_cast<unsigned>(first % 8);
    const unsigned shift =
        packing.bitOrder == TBitOrder::Lsb ? index : 8 - static_cast<unsigned>(bits) - index;
    return {first / 8, shift};
}

}  // namespace

namespace {

// Whole-byte pixels of an unturned or half-turned panel: a row of the picture read forwards or
// backwards into a row of bytes, high byte first, with no per-pixel placing.
template <int kBytes>
void WholeBytePixels(const TPixelGrid& picture, const TPacking& packing, std::size_t rowBytes,
                     std::uint8_t* bytes) {
    const bool turned = packing.turn == 180;
    const bool backwards = turned != packing.mirror;
    const bool little = packing.byteOrder == TByteOrder::Little;
    const auto width = static_cast<std::size_t>(packing.width);
    for (int y = 0; y < packing.height; ++y) {
        const std::uint32_t* from =
            picture.values.data() +
            static_cast<std::size_t>(turned ? packing.height - 1 - y : y) * width;
        std::uint8_t* to = bytes + static_cast<std::size_t>(y) * rowBytes +
                           static_cast<std::size_t>(packing.columnOffset) * kBytes;
        // The direction and byte order chosen once a row, not once a pixel.
        const auto copy = [&](auto backwardsRow, auto littleEnd) {
            for (std::size_t x = 0; x < width; ++x, to += kBytes) {
                const std::uint32_t value = from[backwardsRow ? width - 1 - x : x];
                for (int k = 0; k < kBytes; ++k)
                    to[k] =
                        static_cast<std::uint8_t>(value >> (8 * (littleEnd ? k : kBytes - 1 - k)));
            }
        };
        if (backwards) {
            little ? copy(std::true_type{}, std::true_type{})
                   : copy(std::true_type{}, std::false_type{});
        } else {
            little ? copy(std::false_type{}, std::true_type{})
                   : copy(std::false_type{}, std::false_type{});
        }
    }
}

}  // namespace

std::vector<std::uint8_t> PixelFrameBytesOf(const TPixelGrid& picture, const TPacking& packing) {
    const std::size_t rowBytes = PixelRowBytes(packing.MemoryWidth(), packing.pixel);
    const int bits = BitsPerPixel(packing.pixel);
    const bool little = packing.byteOrder == TByteOrder::Little;
    std::vector<std::uint8_t> bytes(packing.FrameBytes());
    if (!packing.QuarterTurn() && bits >= 8) {
        if (bits == 8) WholeBytePixels<1>(picture, packing, rowBytes, bytes.data());
        if (bits == 16) WholeBytePixels<2>(picture, packing, rowBytes, bytes.data());
        if (bits == 24) WholeBytePixels<3>(picture, packing, rowBytes, bytes.data());
        return bytes;
    }
    for (int y = 0; y < packing.height; ++y) {
        std::uint8_t* row = bytes.data() + static_cast<std::size_t>(y) * rowBytes;
        for (int x = 0; x < packing.width; ++x) {
            const TPoint from = PicturePointOf(x, y, packing);
            const std::uint32_t value = picture.At(from.x, from.y);
            const TPlace place = PixelPlaceOf(x + packing.columnOffset, packing);
            if (bits < 8) {
                row[place.byte] = static_cast<std::uint8_t>(row[place.byte] | value << place.bit);
                continue;
            }
            const int last = bits / 8 - 1;
            for (int at = 0; at <= last; ++at)
                row[place.byte + static_cast<std::size_t>(at)] =
                    static_cast<std::uint8_t>(value >> (8 * (little ? at : last - at)));
        }
    }
    return bytes;
}

TPixelGrid UnpackedPixels(std::span<const std::uint8_t> bytes, const TPacking& packing) {
    const std::size_t rowBytes = PixelRowBytes(packing.MemoryWidth(), packing.pixel);
    const int bits = BitsPerPixel(packing.pixel);
    const bool little = packing.byteOrder == TByteOrder::Little;
    TPixelGrid panel{packing.width, packing.height, {}};
    panel.values.reserve(static_cast<std::size_t>(packing.width) *
                         static_cast<std::size_t>(packing.height));
    for (int y = 0; y < packing.height; ++y) {
        const std::uint8_t* row = bytes.data() + static_cast<std::size_t>(y) * rowBytes;
        for (int x = 0; x < packing.width; ++x) {
            const TPlace place = PixelPlaceOf(x + packing.columnOffset, packing);
            std::uint32_t value = 0;
            if (bits < 8) {
                value = (row[place.byte] >> place.bit) & ((1u << bits) - 1);
            } else {
                for (int at = 0; at < bits / 8; ++at)
                    value |= std::uint32_t{row[place.byte + static_cast<std::size_t>(at)]}
                             << (8 * (little ? at : bits / 8 - 1 - at));
            }
            panel.values.push_back(value);
        }
    }
    return panel;
}

std::size_t TPacking::FrameBytes() const {
    if (pixel != TPixelFormat::Mono)
        return PixelRowBytes(MemoryWidth(), pixel) * static_cast<std::size_t>(height);
    if (layout == TLayout::Pages)
        return static_cast<std::size_t>(MemoryWidth()) * static_cast<std::size_t>(height / 8);
    return RowBytes(MemoryWidth()) * static_cast<std::size_t>(height);
}

std::uint32_t TPacking::ColourOf(std::uint32_t value) const {
    if (!IsIndexed(pixel) || palette.empty()) return ColourOfValue(value, pixel);
    return value < palette.size() ? palette[value] : 0;
}

TPanelSize TPacking::PictureSize() const {
    return QuarterTurn() ? TPanelSize{height, width} : TPanelSize{width, height};
}

bool TPacking::IsTheWindow() const {
    return width == TMonoFrame::kWidth && height == TMonoFrame::kHeight && turn == kWindowTurn &&
           !mirror && layout == TLayout::Pages && bitOrder == TBitOrder::Lsb &&
           MemoryWidth() == width && columnOffset == 0 && pixel == TPixelFormat::Mono;
}

TPoint PicturePointOf(int x, int y, const TPacking& packing) {
    const int w = packing.width, h = packing.height;
    if (packing.mirror) x = w - 1 - x;
    switch (packing.turn) {
        case 90:  // the picture's left column, bottom to top, is the panel's top row
            return {y, w - 1 - x};
        case 180:
            return {w - 1 - x, h - 1 - y};
        case 270:  // its right column, top to bottom
            return {h - 1 - y, x};
        default:
            return {x, y};
    }
}

TInkGrid PanelGrid(const TInkGrid& picture, const TPacking& packing) {
    TInkGrid panel(packing.width, packing.height);
    for (int y = 0; y < packing.height; ++y) {
        std::uint8_t* row = panel.Row(y);
        for (int x = 0; x < packing.width; ++x) {
            const TPoint from = PicturePointOf(x, y, packing);
            row[x] = picture.Row(from.y)[from.x];
        }
    }
    return panel;
}

TInkGrid PictureGrid(const TInkGrid& panel, const TPacking& packing) {
    const TPanelSize size = packing.PictureSize();
    TInkGrid picture(size.width, size.height);
    for (int y = 0; y < packing.height; ++y)
        for (int x = 0; x < packing.width; ++x) {
            const TPoint to = PicturePointOf(x, y, packing);
            picture.Row(to.y)[to.x] = panel.Row(y)[x];
        }
    return picture;
}

std::vector<std::uint8_t> PackedPanel(const TInkGrid& panel, const TPacking& packing) {
    TPacking upright = packing;
    upright.turn = 0;
    upright.mirror = false;
    if (packing.MemoryWidth() == packing.width && packing.columnOffset == 0)
        return PackedPicture(panel, upright);
    upright.width = packing.MemoryWidth();
    upright.memoryWidth = 0;
    upright.columnOffset = 0;
    return PackedPicture(WidenedPanel(panel, packing), upright);
}

TBitPlace BitPlaceOf(const TPacking& packing, int x, int y) {
    if (packing.pixel != TPixelFormat::Mono) {
        const TPlace pixel = PixelPlaceOf(x + packing.columnOffset, packing);
        return {static_cast<std::size_t>(y) * PixelRowBytes(packing.MemoryWidth(), packing.pixel) +
                    pixel.byte,
                static_cast<int>(pixel.bit)};
    }
    const TPlace place = PlaceOf(x, y, packing);
    return {place.byte, static_cast<int>(place.bit)};
}

TInkGrid UnpackedPanel(std::span<const std::uint8_t> bytes, const TPacking& packing) {
    TInkGrid panel(packing.width, packing.height);
    for (int y = 0; y < packing.height; ++y) {
        for (int x = 0; x < packing.width; ++x) {
            const TPlace place = PlaceOf(x, y, packing);
            panel.Set(x, y, ((bytes[place.byte] >> place.bit) & 1) != 0);
        }
    }
    return panel;
}

std::vector<std::uint8_t> FrameBytesOf(const TInkGrid& picture, const TPacking& packing) {
    if (packing.QuarterTurn() || packing.MemoryWidth() != packing.width ||
        packing.columnOffset != 0)
        return PackedPanel(PanelGrid(picture, packing), packing);
    return PackedPicture(picture, packing);
}
