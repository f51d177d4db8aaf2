#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/InkGrid.h"

struct TRgb {
    std::uint8_t red = 0xFF, green = 0xFF, blue = 0xFF;
    friend bool operator==(const TRgb&, const TRgb&) = default;
};

// A panel colour word: white, blue, yellow or #rrggbb.
std::optional<TRgb> PanelColourNamed(std::string_view name);

// How the panel's frames are drawn: lit pixels in the panel's colour on black, each pixel a
// zoom x zoom square with a dark gap of `gap` pixels around it; several frames in a grid, row by
// row, parted by a grey line.
struct TPanelLook {
    TRgb lit;
    int zoom = 4;
    int gap = 1;
};

// Where the frames go and how large the picture is.
struct TPanelSheet {
    int columns = 1, rows = 1;
    int zoom = 4, gap = 1;
    int pitch = 5;                        // a pixel and its gap
    int frameWidth = 0, frameHeight = 0;  // with the gap on their far edges
    std::uint64_t width = 0, height = 0;
};

// A frame as a grey or colour panel lights it: each pixel's colour, row after row.
struct TLitFrame {
    int width = 0, height = 0;
    std::vector<TRgb> pixels;

    TRgb At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// The sheet of `frames` (all of one size; at least one) at the look's zoom and gap.
TPanelSheet PanelSheetOf(const std::vector<TInkGrid>& frames, const TPanelLook& look);
TPanelSheet PanelSheetOf(const std::vector<TLitFrame>& frames, const TPanelLook& look);

// Sheet row y as RGB triples (3 x width bytes).
void PanelPictureRow(const std::vector<TInkGrid>& frames, const TPanelSheet& sheet, TRgb lit,
                     std::uint64_t y, std::span<std::uint8_t> row);
void PanelPictureRow(const std::vector<TLitFrame>& frames, const TPanelSheet& sheet,
                     std::uint64_t y, std::span<std::uint8_t> row);

// Which sheet rows are alike: equal keys for rows of the same pixels (the zoom rows of a pixel
// square, every gap row, every parting line), so each is made once.
std::uint64_t PanelRowKey(const TPanelSheet& sheet, std::uint64_t y);

// The whole sheet as RGB triples, row after row with `stride` bytes a row (at least 3 x width).
void PanelPicture(const std::vector<TInkGrid>& frames, const TPanelSheet& sheet, TRgb lit,
                  std::span<std::uint8_t> pixels, std::size_t stride);

// A controller's scan directions as its init sequence sets them: segment remap A0 (column 0 to
// SEG0) or A1 (column 127 to SEG0), COM scan C0 (normal) or C8 (remapped). A module that shows
// its memory upright under A1 C8 (as most example inits assume) shows it turned or mirrored under
// the others.
enum class TPanelInit { A1C8, A0C0, A0C8, A1C0 };

// "A1C8", "A0C0", "A0C8" or "A1C0" (case ignored).
std::optional<TPanelInit> PanelInitNamed(std::string_view name);

// Whether a module with the init shows the memory's columns (A0) or rows (C0) flipped, against
// the upright A1 C8.
bool FlipsColumns(TPanelInit init);
bool FlipsRows(TPanelInit init);

// The frame in memory order (column 0 of the first band at the top left) as a module with the
// init shows it: A0 flips the columns, C0 the rows.
TInkGrid ShownWithInit(const TInkGrid& memoryOrder, TPanelInit init);
// The same for a module that is upright under another init (an ST7565's under A0 C8).
TInkGrid ShownWithInit(const TInkGrid& memoryOrder, TPanelInit init, TPanelInit upright);
// The same by the flips themselves.
TInkGrid ShownWithFlips(const TInkGrid& memoryOrder, bool flipColumns, bool flipRows);
