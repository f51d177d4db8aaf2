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

// The ink of one source row as the panel's row shows it (0 or 1 a column), mirrored as needed.
void PanelRow(const TInkGrid& picture, int fromY, bool flipColumns,
              std::vector<std::uint8_t>& row) {
    const int width = picture.Width();
    if (flipColumns) {
        for (int x = 0; x < width; ++x)
            row[static_cast<std::size_t>(x)] = picture.At(width - 1 - x, fromY);
    } else {
        for (int x = 0; x < width; ++x) row[static_cast<std::size_t>(x)] = picture.At(x, fromY);
    }
}

// Packs the picture's points straight from where the turn and mirror take them, a row at a time,
// so that a large panel costs a pass over its points and no turned copy of the grid.
std::vector<std::uint8_t> PackedPicture(const TInkGrid& picture, const TPacking& packing) {
    const int width = packing.width, height = packing.height;
    const bool turned = packing.turn == 180;
    const bool flipColumns = turned != packing.mirror;
    std::vector<std::uint8_t> bytes(packing.FrameBytes());
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
    const std::size_t rowBytes = RowBytes(width);
    for (int y = 0; y < height; ++y) {
        PanelRow(picture, turned ? height - 1 - y : y, flipColumns, row);
        if (packing.layout == TLayout::Pages) {
            std::uint8_t* band =
                bytes.data() + static_cast<std::size_t>(y / 8) * static_cast<std::size_t>(width);
            const unsigned bit = BitOf(y % 8, packing.bitOrder);
            for (std::size_t x = 0; x < row.size(); ++x)
                band[x] = static_cast<std::uint8_t>(band[x] | row[x] << bit);
        } else {
            std::uint8_t* out = bytes.data() + static_cast<std::size_t>(y) * rowBytes;
            for (std::size_t x = 0; x < row.size(); ++x)
                out[x / 8] = static_cast<std::uint8_t>(
                    out[x / 8] | row[x] << BitOf(static_cast<int>(x % 8), packing.bitOrder));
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
