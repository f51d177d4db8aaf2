#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/InkGrid.h"
#include "core/PanelPicture.h"
#include "core/convert/ConvertOptions.h"

// A panel's frame as text for a terminal, the way the window's preview shows the turned frame:
// Height() / 2 lines of Width() characters (16 of 128 for the window's panel), each line two pixel
// rows. Ink in both rows is a full block, in the upper or lower row only an upper or lower half
// block, and blank in both a space (or the cells given). LF line ends.
struct TPreviewCells {
    std::string_view both, upper, lower;
    // A grey or colour frame's shades between blank and full: a quarter, a half, three quarters.
    std::string_view light, medium, dark;
};
inline constexpr TPreviewCells kBlockCells{"\u2588", "\u2580", "\u2584",
                                           "\u2591", "\u2592", "\u2593"};  // in UTF-8
// For a character set that lacks the blocks.
inline constexpr TPreviewCells kAsciiCells{"#", "\"", ".", "-", "+", "*"};

std::string PreviewText(const TInkGrid& panel, const TPreviewCells& cells = kBlockCells);

// A grey or colour frame as it lights, two pixel rows a line as above. In shades: a cell whose
// rows differ in what is at least half bright is the half block of the bright one, as a mono
// frame's; else it is the shade of the two rows' mean brightness in quarters (blank, light,
// medium, dark, full). In true colour: every cell an upper half block in the upper pixel's colour
// on the lower one's, by 24-bit ANSI escapes, reset at each line's end.
std::string LitPreviewText(const TLitFrame& frame, const TPreviewCells& cells = kBlockCells);
std::string TrueColourPreviewText(const TLitFrame& frame);

// The frames as --preview and --show print them, "frame N:" before each of several: a mono
// memory's ink (`frames`, in the previews' order) in the cells, a grey or colour memory's pixels
// (`bytes`) lit as LitPreviewText shades them, or in 24-bit colour when `trueColour`.
std::string FramesText(const std::vector<TInkGrid>& frames, std::span<const std::uint8_t> bytes,
                       const TConvertOptions& options, const TPreviewCells& cells, bool trueColour);
