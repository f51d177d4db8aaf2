#include "core/Packing.h"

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
    std::vector<std::uint8_t> bytes(packing.FrameBytes());
    for (int y = 0; y < packing.height; ++y) {
        for (int x = 0; x < packing.width; ++x) {
            if (!panel.At(x, y)) continue;
            const TPlace place = PlaceOf(x, y, packing);
            bytes[place.byte] = static_cast<std::uint8_t>(bytes[place.byte] | 1u << place.bit);
        }
    }
    return bytes;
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
    if (!packing.IsTheWindows()) return PackedPanel(PanelGrid(picture, packing), packing);
    const TMonoFrame frame =
        ConvertedFrame([&picture](int x, int y) { return picture.At(x, y) ? clBlack : clWhite; });
    const TBandBytes bytes = frame.BandBytes();
    return {bytes.begin(), bytes.end()};
}
