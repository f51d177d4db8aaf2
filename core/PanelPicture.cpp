// The panel's frames as a picture of how they light: shared by the command line's preview PNG and
// the studio's preview, so the two never differ by a pixel.
#include "core/PanelPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/text/OptionWords.h"

namespace {

constexpr TRgb kBlack = {0, 0, 0};
constexpr TRgb kParting = {0x50, 0x50, 0x50};

// A character that is no hex digit gives -1, which lies outside the digits' 0 to 15, so the caller
// can tell a bad digit from a zero. Both cases are taken: 'c' and 'C' each give 12.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<TRgb> PanelColourNamed(std::string_view name) {
    // The word table is asked first, so only a name it does not know is read as hex digits.
    if (const auto known = kPanelColourWords.Named(name)) return known;
    // The length is tested before the first character, so an empty name stops here, and the digit
    // indices below, 1 to 6, all lie inside the name.
    if (name.size() != 7 || name[0] != '#') return std::nullopt;
    int channel[3];
    for (int i = 0; i < 3; ++i) {
        // The digit pairs sit at 1-2, 3-4 and 5-6. "#ff8000" gives 255, 128 and 0.
        const int high = HexValue(name[static_cast<std::size_t>(1 + 2 * i)]),
                  low = HexValue(name[static_cast<std::size_t>(2 + 2 * i)]);
        if (high < 0 || low < 0) return std::nullopt;
        channel[i] = high * 16 + low;
    }
    return TRgb{static_cast<std::uint8_t>(channel[0]), static_cast<std::uint8_t>(channel[1]),
                static_cast<std::uint8_t>(channel[2])};
}

namespace {

int WidthOf(const TInkGrid& frame) { return frame.Width(); }
int HeightOf(const TInkGrid& frame) { return frame.Height(); }
int WidthOf(const TLitFrame& frame) { return frame.width; }
int HeightOf(const TLitFrame& frame) { return frame.height; }

// Works for ink and lit frames alike through the WidthOf and HeightOf overloads. It measures the
// first frame only, so the others must match it, and an empty list is not allowed: it has no
// front, and its zero columns would be a divisor.
template <typename TFrame>
TPanelSheet SheetOf(const std::vector<TFrame>& frames, const TPanelLook& look) {
    TPanelSheet sheet;
    const auto count = static_cast<int>(frames.size());
    // The grid is as near to square as whole columns allow, with the rows rounded up. Five frames
    // give ceil(2.24) = 3 columns and (5 + 2) / 3 = 2 rows, which leaves one cell unfilled.
    sheet.columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    sheet.rows = (count + sheet.columns - 1) / sheet.columns;
    sheet.zoom = look.zoom;
    sheet.gap = look.gap;
    sheet.pitch = look.zoom + look.gap;
    // The extra gap closes the far edge: 128 pixels at zoom 4 and gap 1 take 128 * 5 + 1 = 641.
    sheet.frameWidth = WidthOf(frames.front()) * sheet.pitch + look.gap;
    sheet.frameHeight = HeightOf(frames.front()) * sheet.pitch + look.gap;
    // Each frame is counted with one parting pixel after it, and the last one's is taken off
    // again: three columns of 641 make 3 * 642 - 1 = 1925. The products are taken in 64 bits, so
    // many large frames do not overflow an int.
    sheet.width = static_cast<std::uint64_t>(sheet.columns) *
                      static_cast<std::uint64_t>(sheet.frameWidth + 1) -
                  1;
    sheet.height =
        static_cast<std::uint64_t>(sheet.rows) * static_cast<std::uint64_t>(sheet.frameHeight + 1) -
        1;
    return sheet;
}

// One sheet row, each pixel square in the colour `colourAt(frame, x, row)` gives.
template <typename TFrame, typename TColourAt>
void SheetRow(const std::vector<TFrame>& frames, const TPanelSheet& sheet, std::uint64_t y,
              std::span<std::uint8_t> row, TColourAt colourAt) {
    std::uint8_t* out = row.data();
    // Writes three bytes a pixel and moves `out` on without a bounds check, so `row` must hold 3 *
    // sheet.width bytes. Every branch of the loop below must put exactly frameWidth pixels for its
    // cell, or the cells to its right would shift.
    const auto put = [&out](TRgb colour, int count) {
        for (; count > 0; --count) {
            *out++ = colour.red;
            *out++ = colour.green;
            *out++ = colour.blue;
        }
    };
    // A band is a row of frames and the parting line under it. With frameHeight 161, y = 161 is
    // that line (inY 161) and y = 162 starts the next row of frames at inY 0.
    const std::uint64_t band = static_cast<std::uint64_t>(sheet.frameHeight) + 1;
    const std::uint64_t sheetRow = y / band;
    const int inY = static_cast<int>(y % band);
    for (int column = 0; column < sheet.columns; ++column) {
        if (column > 0) put(kParting, 1);
        const std::uint64_t index = sheetRow * static_cast<std::uint64_t>(sheet.columns) +
                                    static_cast<std::uint64_t>(column);
        // The parting line under a row of frames, and the cells no frame fills.
        if (inY == sheet.frameHeight || index >= frames.size()) {
            put(kParting, sheet.frameWidth);
            continue;
        }
        // The gap comes first in every pitch. The closing gap under the last pixel row falls here
        // too, since it starts at a multiple of the pitch, so frameRow below stays under the
        // frame's height.
        if (inY % sheet.pitch < sheet.gap) {
            put(kBlack, sheet.frameWidth);
            continue;
        }
        const TFrame& frame = frames[static_cast<std::size_t>(index)];
        const int frameRow = inY / sheet.pitch;
        for (int x = 0; x < WidthOf(frame); ++x) {
            put(kBlack, sheet.gap);
            put(colourAt(frame, x, frameRow), sheet.zoom);
        }
        put(kBlack, sheet.gap);
    }
}

}  // namespace

TPanelSheet PanelSheetOf(const std::vector<TInkGrid>& frames, const TPanelLook& look) {
    return SheetOf(frames, look);
}

TPanelSheet PanelSheetOf(const std::vector<TLitFrame>& frames, const TPanelLook& look) {
    return SheetOf(frames, look);
}

void PanelPictureRow(const std::vector<TInkGrid>& frames, const TPanelSheet& sheet, TRgb lit,
                     std::uint64_t y, std::span<std::uint8_t> row) {
    SheetRow(frames, sheet, y, row, [lit](const TInkGrid& frame, int x, int frameRow) {
        return frame.Row(frameRow)[x] ? lit : kBlack;
    });
}

void PanelPictureRow(const std::vector<TLitFrame>& frames, const TPanelSheet& sheet,
                     std::uint64_t y, std::span<std::uint8_t> row) {
    SheetRow(frames, sheet, y, row,
             [](const TLitFrame& frame, int x, int frameRow) { return frame.At(x, frameRow); });
}

std::uint64_t PanelRowKey(const TPanelSheet& sheet, std::uint64_t y) {
    const std::uint64_t band = static_cast<std::uint64_t>(sheet.frameHeight) + 1;
    const std::uint64_t inY = y % band;
    if (inY == static_cast<std::uint64_t>(sheet.frameHeight)) return ~std::uint64_t{0};
    if (inY % static_cast<std::uint64_t>(sheet.pitch) < static_cast<std::uint64_t>(sheet.gap))
        return ~std::uint64_t{1};
    // Pixel rows are numbered by their band's first sheet row plus the row within the frame, which
    // is smaller than the band, so no two frame rows share a key. With frameHeight 161, pitch 5
    // and gap 1, sheet rows 1 to 4 get key 0 and rows 163 to 166 get 162. The two highest 64-bit
    // values are kept for parting and gap rows.
    return y / band * band + inY / static_cast<std::uint64_t>(sheet.pitch);
}

void PanelPicture(const std::vector<TInkGrid>& frames, const TPanelSheet& sheet, TRgb lit,
                  std::span<std::uint8_t> pixels, std::size_t stride) {
    const std::size_t rowBytes = static_cast<std::size_t>(sheet.width) * 3;
    for (std::uint64_t y = 0; y < sheet.height; ++y) {
        // The span runs on to the end of the picture, not just to the end of this row. Bytes
        // between rowBytes and the stride are left as they were.
        const std::span<std::uint8_t> row = pixels.subspan(static_cast<std::size_t>(y) * stride);
        // Only neighbouring rows are compared, so the source of the copy is the row just finished.
        // Row 0 has none before it and is always drawn. A stride of at least rowBytes keeps the
        // two ranges of the memcpy apart.
        if (y > 0 && PanelRowKey(sheet, y) == PanelRowKey(sheet, y - 1))
            std::memcpy(row.data(), row.data() - stride, rowBytes);
        else
            PanelPictureRow(frames, sheet, lit, y, row);
    }
}

std::optional<TPanelInit> PanelInitNamed(std::string_view name) { return kScanWords.Named(name); }

bool FlipsColumns(TPanelInit init) { return init == TPanelInit::A0C0 || init == TPanelInit::A0C8; }
bool FlipsRows(TPanelInit init) { return init == TPanelInit::A0C0 || init == TPanelInit::A1C0; }

TInkGrid ShownWithInit(const TInkGrid& memoryOrder, TPanelInit init) {
    return ShownWithFlips(memoryOrder, FlipsColumns(init), FlipsRows(init));
}

// A direction is flipped only where the two inits disagree. A0C0 on a module upright under A0C8
// flips the rows alone, because both have A0.
TInkGrid ShownWithInit(const TInkGrid& memoryOrder, TPanelInit init, TPanelInit upright) {
    return ShownWithFlips(memoryOrder, FlipsColumns(init) != FlipsColumns(upright),
                          FlipsRows(init) != FlipsRows(upright));
}

TInkGrid ShownWithFlips(const TInkGrid& memoryOrder, bool flipColumns, bool flipRows) {
    const int width = memoryOrder.Width(), height = memoryOrder.Height();
    // The result is a grid of its own, because a flip reads from the opposite edge: at width 128,
    // column 0 takes column 127. Both flips together make a half turn.
    TInkGrid shown(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            shown.Set(
                x, y,
                memoryOrder.At(flipColumns ? width - 1 - x : x, flipRows ? height - 1 - y : y));
    return shown;
}
