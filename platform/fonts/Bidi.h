#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// A line's embedding levels by the Unicode bidirectional algorithm, one a character: even runs
// left to right, odd right to left. The paragraph takes the direction of its first strong
// character (left to right when it has none); whitespace at the line's end takes the paragraph's.
std::vector<std::uint8_t> BidiLevels(std::u32string_view line);

// The order in which runs of the given levels stand from left to right (the algorithm's rule
// L2, reversing every sequence at each level from the highest down to the lowest odd one).
std::vector<std::size_t> VisualOrder(const std::vector<std::uint8_t>& levels);

// The glyph a right-to-left character shows as: its mirrored pair ("(" for ")"), or itself.
char32_t Mirrored(char32_t code);
