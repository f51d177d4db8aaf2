// The panel's frames as a picture of how they light: shared by the command line's preview PNG and
// the studio's preview, so the two never differ by a pixel.
#include "core/PanelPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr TRgb kBlack = {0, 0, 0};
constexpr TRgb kParting = {0x50, 0x50, 0x50};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The colour of picture point (x, y): the parting line between frames, a gap, or a pixel.
TRgb ColourAt(const std::vector<TInkGrid>& frames, const TPanelSheet& sheet, TRgb lit, int x,
              int y) {
    const int column = x / (sheet.frameWidth + 1), row = y / (sheet.frameHeight + 1);
    const int inX = x % (sheet.frameWidth + 1), inY = y % (sheet.frameHeight + 1);
    if (inX == sheet.frameWidth || inY == sheet.frameHeight) return kParting;
    const std::size_t index = static_cast<std::size_t>(row * sheet.columns + column);
    if (index >= frames.size()) return kParting;
    if (inX % sheet.pitch < sheet.gap || inY % sheet.pitch < sheet.gap) return kBlack;
    return frames[index].At(inX / sheet.pitch, inY / sheet.pitch) ? lit : kBlack;
}

}  // namespace

std::optional<TRgb> PanelColourNamed(std::string_view name) {
    if (name == "white") return TRgb{0xFF, 0xFF, 0xFF};
    if (name == "blue") return TRgb{0x3C, 0xA0, 0xFF};
    if (name == "yellow") return TRgb{0xFF, 0xD8, 0x00};
    if (name.size() != 7 || name[0] != '#') return std::nullopt;
    int channel[3];
    for (int i = 0; i < 3; ++i) {
        const int high = HexValue(name[1 + 2 * i]), low = HexValue(name[2 + 2 * i]);
        if (high < 0 || low < 0) return std::nullopt;
        channel[i] = high * 16 + low;
    }
    return TRgb{static_cast<std::uint8_t>(channel[0]), static_cast<std::uint8_t>(channel[1]),
                static_cast<std::uint8_t>(channel[2])};
}

TPanelSheet PanelSheetOf(const std::vector<TInkGrid>& frames, const TPanelLook& look) {
    TPanelSheet sheet;
    const auto count = static_cast<int>(frames.size());
    sheet.columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    sheet.rows = (count + sheet.columns - 1) / sheet.columns;
    sheet.zoom = look.zoom;
    sheet.gap = look.gap;
    sheet.pitch = look.zoom + look.gap;
    sheet.frameWidth = frames.front().Width() * sheet.pitch + look.gap;
    sheet.frameHeight = frames.front().Height() * sheet.pitch + look.gap;
    sheet.width = static_cast<std::uint64_t>(sheet.columns) *
                      static_cast<std::uint64_t>(sheet.frameWidth + 1) -
                  1;
    sheet.height =
        static_cast<std::uint64_t>(sheet.rows) * static_cast<std::uint64_t>(sheet.frameHeight + 1) -
        1;
    return sheet;
}

void PanelPictureRow(const std::vector<TInkGrid>& frames, const TPanelSheet& sheet, TRgb lit,
                     std::uint64_t y, std::span<std::uint8_t> row) {
    for (std::size_t x = 0; x < sheet.width; ++x) {
        const TRgb colour = ColourAt(frames, sheet, lit, static_cast<int>(x), static_cast<int>(y));
        row[3 * x] = colour.red;
        row[3 * x + 1] = colour.green;
        row[3 * x + 2] = colour.blue;
    }
}

std::uint64_t PanelRowKey(const TPanelSheet& sheet, std::uint64_t y) {
    const std::uint64_t band = static_cast<std::uint64_t>(sheet.frameHeight) + 1;
    const std::uint64_t inY = y % band;
    if (inY == static_cast<std::uint64_t>(sheet.frameHeight)) return ~std::uint64_t{0};
    if (inY % static_cast<std::uint64_t>(sheet.pitch) < static_cast<std::uint64_t>(sheet.gap))
        return ~std::uint64_t{1};
    return y / band * band + inY / static_cast<std::uint64_t>(sheet.pitch);
}

void PanelPicture(const std::vector<TInkGrid>& frames, const TPanelSheet& sheet, TRgb lit,
                  std::span<std::uint8_t> pixels, std::size_t stride) {
    const std::size_t rowBytes = static_cast<std::size_t>(sheet.width) * 3;
    for (std::uint64_t y = 0; y < sheet.height; ++y) {
        const std::span<std::uint8_t> row = pixels.subspan(static_cast<std::size_t>(y) * stride);
        if (y > 0 && PanelRowKey(sheet, y) == PanelRowKey(sheet, y - 1))
            std::memcpy(row.data(), row.data() - stride, rowBytes);
        else
            PanelPictureRow(frames, sheet, lit, y, row);
    }
}
