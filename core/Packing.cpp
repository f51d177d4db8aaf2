#include "core/Packing.h"

#include <cstring>

#include "core/Conversion.h"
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
    if (packing.layout == TLayout::Pages) {
        const std::size_t band = static_cast<std::size_t>(y / 8);
        return {band * static_cast<std::size_t>(packing.width) + static_cast<std::size_t>(x),
                BitOf(y % 8, packing.bitOrder)};
    }
    return {static_cast<std::size_t>(y) * RowBytes(packing.width) + static_cast<std::size_t>(x / 8),
            BitOf(x % 8, packing.bitOrder)};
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

// Packs the picture's points straight from where the turn and mirror take them, a row at a time,
// so that a large panel costs a pass over its points and no turned copy of the grid.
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

}  // namespace

std::size_t TPacking::FrameBytes() const {
    if (layout == TLayout::Pages)
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height / 8);
    return RowBytes(width) * static_cast<std::size_t>(height);
}

bool TPacking::IsTheWindows() const {
    return width == TMonoFrame::kWidth && height == TMonoFrame::kHeight && turn == kWindowsTurn &&
           !mirror && layout == TLayout::Pages && bitOrder == TBitOrder::Lsb;
}

TInkGrid PanelGrid(const TInkGrid& picture, const TPacking& packing) {
    const int width = picture.Width(), height = picture.Height();
    const bool turned = packing.turn == 180;
    // Half a turn flips both axes; the mirror flips the columns once more.
    const bool flipColumns = turned != packing.mirror;
    TInkGrid panel(width, height);
    for (int y = 0; y < height; ++y) {
        const int fromY = turned ? height - 1 - y : y;
        for (int x = 0; x < width; ++x)
            panel.Set(x, y, picture.At(flipColumns ? width - 1 - x : x, fromY));
    }
    return panel;
}

std::vector<std::uint8_t> PackedPanel(const TInkGrid& panel, const TPacking& packing) {
    TPacking upright = packing;
    upright.turn = 0;
    upright.mirror = false;
    return PackedPicture(panel, upright);
}

TInkGrid UnpackedPanel(std::span<const std::uint8_t> bytes, const TPacking& packing) {
    TInkGrid panel(packing.width, packing.height);
    for (int y = 0; y < packing.height; ++y) {
        for (int x = 0; x < packing.width; ++x) {
            const TPlace place = PlaceOf(x, y, packing);
            panel.Set(x, y, (bytes[place.byte] >> place.bit) & 1u);
        }
    }
    return panel;
}

std::vector<std::uint8_t> FrameBytesOf(const TInkGrid& picture, const TPacking& packing) {
    if (!packing.IsTheWindows()) return PackedPicture(picture, packing);
    const TMonoFrame frame =
        ConvertedFrame([&picture](int x, int y) { return picture.At(x, y) ? clBlack : clWhite; });
    const TBandBytes bytes = frame.BandBytes();
    return {bytes.begin(), bytes.end()};
}
