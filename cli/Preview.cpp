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

std::string PreviewText(const TMonoFrame& frame) {
    std::string text;
    text.reserve(TMonoFrame::kHeight / 2 * (TMonoFrame::kWidth * kBothInk.size() + 1));
    for (int y = 0; y < TMonoFrame::kHeight; y += 2) {
        for (int x = 0; x < TMonoFrame::kWidth; ++x)
            text += CellOf(frame.InkAt(x, y), frame.InkAt(x, y + 1));
        text += '\n';
    }
    return text;
}
