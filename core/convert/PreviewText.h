#pragma once

#include <string>
#include <string_view>

#include "core/InkGrid.h"

// A panel's frame as text for a terminal, the way the window's preview shows the turned frame:
// Height() / 2 lines of Width() characters (16 of 128 for the window's panel), each line two pixel
// rows. Ink in both rows is a full block, in the upper or lower row only an upper or lower half
// block, and blank in both a space (or the cells given). LF line ends.
struct TPreviewCells {
    std::string_view both, upper, lower;
};
inline constexpr TPreviewCells kBlockCells{"\u2588", "\u2580", "\u2584"};  // in UTF-8
// For a character set that lacks the blocks.
inline constexpr TPreviewCells kAsciiCells{"#", "\"", "."};

std::string PreviewText(const TInkGrid& panel, const TPreviewCells& cells = kBlockCells);
