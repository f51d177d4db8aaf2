#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

// The bounds that keep one file's display list finite and within what a painter can draw.

namespace metafile {

// Far beyond any picture, small enough that a painter never meets an overflow.
inline constexpr double kCoordinateLimit = 1e6;
// The display list of one file. A text record makes an item per character and an arc dozens of
// points, so the list can outgrow its file a hundredfold; these bounds keep it within about
// 150 MB, some forty times the busiest real drawing we have seen.
inline constexpr std::size_t kItemBudget = std::size_t{1} << 18;
inline constexpr std::size_t kPointBudget = std::size_t{1} << 22;
// Segments of a whole ellipse: smooth at the sizes the display shows.
inline constexpr int kEllipseSegments = 64;

// The coordinate brought within the limit (an infinity to the limit on its side, NaN to 0).
inline double WithinCoordinateLimit(double v) {
    if (!std::isfinite(v)) return v > 0 ? kCoordinateLimit : (v < 0 ? -kCoordinateLimit : 0);
    return std::clamp(v, -kCoordinateLimit, kCoordinateLimit);
}

}  // namespace metafile
