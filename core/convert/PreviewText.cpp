#include "core/convert/PreviewText.h"

#include <string_view>

namespace {

constexpr std::string_view kNoInk = " ";

std::string_view CellOf(const TPreviewCells& cells, int upper, int lower) {
    if (upper && lower) return cells.both;
    if (upper) return cells.upper;
    return lower ? cells.lower : kNoInk;
}

}  // namespace

std::string PreviewText(const TInkGrid& panel, const TPreviewCells& cells) {
    std::string text;
    text.reserve(static_cast<std::size_t>(panel.Height() / 2) *
                 (static_cast<std::size_t>(panel.Width()) * cells.both.size() + 1));
    for (int y = 0; y < panel.Height(); y += 2) {
        for (int x = 0; x < panel.Width(); ++x)
            text += CellOf(cells, panel.At(x, y), y + 1 < panel.Height() && panel.At(x, y + 1));
        text += '\n';
    }
    return text;
}
