/*
 * Draws an ink grid as text, one block character for each vertical pair of pixels.
 */
#include "cli/Preview.h"

#include <string_view>

namespace {

constexpr std::string_view kBothInk = "\u2588";
constexpr std::string_view kUpperInk = "\u2580";
constexpr std::string_view kLowerInk = "\u2584";
constexpr std::string_view kNoInk = " ";

std::string_view CellOf(int upper, int lower) {
    if (upper && lower) return kBothInk;
    if (upper) return kUpperInk;
    return lower ? kLowerInk : kNoInk;
}

}  // namespace

std::string PreviewText(const TInkGrid& panel) {
    std::string text;
    // Blocks take three UTF-8 bytes, so 128 x 32 reserves 16 * (128 * 3 + 1) = 6160.
    text.reserve(static_cast<std::size_t>(panel.Height() / 2) *
                 (static_cast<std::size_t>(panel.Width()) * kBothInk.size() + 1));
    // At an odd height the last row pairs with blank, as the bound is tested before At.
    for (int y = 0; y < panel.Height(); y += 2) {
        for (int x = 0; x < panel.Width(); ++x)
            text += CellOf(panel.At(x, y), y + 1 < panel.Height() && panel.At(x, y + 1));
        text += '\n';
    }
    return text;
}
