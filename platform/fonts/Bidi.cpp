// FriBiDi resolves the levels only; HarfBuzz shapes each run in its own direction (Shaping.cpp).
#include "platform/fonts/Bidi.h"

#include <fribidi.h>

#include <algorithm>

namespace {

// Only the right-to-left scripts, their marks and the explicit controls can raise a level above
// a left-to-right paragraph's 0: a line without them needs no algorithm.
bool MayGoRightToLeft(char32_t code) {
    return (code >= 0x0590 && code <= 0x08FF) || (code >= 0xFB1D && code <= 0xFDFF) ||
           (code >= 0xFE70 && code <= 0xFEFF) || (code >= 0x10800 && code <= 0x10FFF) ||
           (code >= 0x1E800 && code <= 0x1EFFF) || code == 0x200F || code == 0x061C ||
           (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::vector<std::uint8_t> BidiLevels(std::u32string_view line) {
    std::vector<std::uint8_t> levels(line.size(), 0);
    if (std::none_of(line.begin(), line.end(), MayGoRightToLeft)) return levels;
    const auto length = static_cast<FriBidiStrIndex>(line.size());
    const auto* codes = reinterpret_cast<const FriBidiChar*>(line.data());
    std::vector<FriBidiCharType> types(line.size());
    std::vector<FriBidiBracketType> brackets(line.size());
    std::vector<FriBidiLevel> resolved(line.size());
    fribidi_get_bidi_types(codes, length, types.data());
    fribidi_get_bracket_types(codes, length, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    // 0 is FriBiDi's failure (out of memory): the line stays left to right.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                            resolved.data()) == 0)
        return levels;
    // Rule L1 (trailing whitespace and separators to the paragraph's level); no reordered copy.
    if (fribidi_reorder_line(0, types.data(), length, 0, direction, resolved.data(), nullptr,
                             nullptr) == 0)
        return levels;
    for (std::size_t i = 0; i < line.size(); ++i)
        levels[i] = static_cast<std::uint8_t>(std::max<FriBidiLevel>(resolved[i], 0));
    return levels;
}

std::vector<std::size_t> VisualOrder(const std::vector<std::uint8_t>& levels) {
    std::vector<std::size_t> order(levels.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (levels.empty()) return order;
    const std::uint8_t highest = *std::max_element(levels.begin(), levels.end());
    // The lowest odd level at or above the lowest one, present or not.
    const unsigned lowestOdd = *std::min_element(levels.begin(), levels.end()) | 1u;
    for (unsigned level = highest; level >= lowestOdd; --level) {
        for (std::size_t i = 0; i < order.size();) {
            if (levels[order[i]] < level) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < order.size() && levels[order[end]] >= level) ++end;
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                         order.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
    }
    return order;
}

char32_t Mirrored(char32_t code) {
    FriBidiChar mirrored = code;
    return fribidi_get_mirror_char(code, &mirrored) ? static_cast<char32_t>(mirrored) : code;
}
