/*
 * Places an ARGB picture on a panel, either as an unscaled crop or fitted whole and centred. Both
 * ways start from a panel filled with the background and composite each source pixel over it.
 * Fitting enlarges by whole multiples when the picture is small enough, and otherwise shrinks it
 * by exact integer area averaging.
 */
#include <algorithm>

#include "cli/InkRules.h"

namespace {

std::size_t Index(int x, int y, int width) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
}

// No pixel is marked outside at first. Only the crop sets those marks; the margins of a fitted
// picture stay unmarked.
TPanelPixels Blank(TPanelSize panel, std::uint32_t background) {
    const std::size_t count =
        static_cast<std::size_t>(panel.width) * static_cast<std::size_t>(panel.height);
    return {panel.width, panel.height, std::vector<std::uint32_t>(count, background),
            std::vector<std::uint8_t>(count, 0)};
}

// Where source cell i of n lands among m < n target cells: the first target it covers and how
// much of it goes there, out of m (the rest goes to the next target).
struct TSpan {
    int first;
    std::uint32_t share;
};

// Works on a line of n * m units, where a source cell is m long and a target cell n. For n = 3 and
// m = 2 the spans are {0, 2}, {0, 1} and {1, 2}: the middle cell gives 1 to target 0 and the
// remaining 1 to target 1. A cell reaches at most two targets only while m is no larger than n.
std::vector<TSpan> Spans(int n, int m) {
    std::vector<TSpan> spans(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::int64_t start = std::int64_t{i} * m, end = start + m;
        const std::int64_t first = start / n, boundary = (first + 1) * n;
        spans[static_cast<std::size_t>(i)] = {
            static_cast<int>(first), static_cast<std::uint32_t>(std::min(end, boundary) - start)};
    }
    return spans;
}

// Area averaging: every source pixel adds its colour, weighted by the part of each target pixel
// it covers. Weights are in units of 1/(n m) of a pixel so that the sums stay exact.
void AveragedInto(TPanelPixels& panel, const TArgbImage& picture, int width, int height, int left,
                  int top, std::uint32_t background) {
    const std::vector<TSpan> columns = Spans(picture.width, width);
    const std::vector<TSpan> rows = Spans(picture.height, height);
    // One spare column, and below one spare row, because the rest is always added to the next
    // target, even when it is 0. The last source cell would otherwise write past the end.
    const std::size_t targetStride = static_cast<std::size_t>(width + 1) * 3;
    // The weights reaching one target column add up to the picture's width, so a sum is at most
    // 255 times that width.
    std::vector<std::uint32_t> rowSums(targetStride);
    std::vector<std::uint64_t> sums(targetStride * static_cast<std::size_t>(height + 1));
    const std::uint32_t m = static_cast<std::uint32_t>(width);
    for (int y = 0; y < picture.height; ++y) {
        std::fill(rowSums.begin(), rowSums.end(), 0);
        const std::uint32_t* source = &picture.pixels[Index(0, y, picture.width)];
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t rgb = Composited(source[x], background);
            const TSpan span = columns[static_cast<std::size_t>(x)];
            std::uint32_t* into = &rowSums[static_cast<std::size_t>(span.first) * 3];
            const std::uint32_t rest = m - span.share;
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t value = (rgb >> (16 - 8 * c)) & 0xFF;
                into[c] += value * span.share;
                into[c + 3] += value * rest;
            }
        }
        // The finished row is shared out between two target rows just as its pixels were between
        // two columns, which multiplies the two weights.
        const TSpan span = rows[static_cast<std::size_t>(y)];
        const std::uint64_t rest = static_cast<std::uint64_t>(height) - span.share;
        std::uint64_t* first = &sums[static_cast<std::size_t>(span.first) * targetStride];
        for (std::size_t i = 0; i < targetStride; ++i) {
            first[i] += std::uint64_t{rowSums[i]} * span.share;
            first[i + targetStride] += std::uint64_t{rowSums[i]} * rest;
        }
    }
    // The weights of one target pixel total width times height of the picture, so an all-white
    // source gives exactly 255. Adding half rounds to nearest: with a total of 9, a sum of 4 gives
    // 0 and 5 gives 1. An empty picture would divide by zero, which the caller rules out.
    const std::uint64_t whole = std::uint64_t(picture.width) * std::uint64_t(picture.height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint64_t* sum =
                &sums[static_cast<std::size_t>(y) * targetStride + static_cast<std::size_t>(x) * 3];
            std::uint32_t rgb = 0;
            for (int c = 0; c < 3; ++c)
                rgb |= static_cast<std::uint32_t>((sum[c] + whole / 2) / whole) << (16 - 8 * c);
            panel.rgb[Index(left + x, top + y, panel.width)] = rgb;
        }
}

}  // namespace

TPanelPixels RegionOf(const TArgbImage& picture, TPanelSize panel, int left, int top,
                      std::uint32_t background) {
    TPanelPixels region = Blank(panel, background);
    for (int y = 0; y < panel.height; ++y)
        for (int x = 0; x < panel.width; ++x) {
            // Added in 64 bits so that a large offset can't overflow before the bounds test.
            const std::int64_t sx = std::int64_t{left} + x, sy = std::int64_t{top} + y;
            const std::size_t at = Index(x, y, panel.width);
            if (sx < 0 || sy < 0 || sx >= picture.width || sy >= picture.height) {
                region.outside[at] = 1;
                continue;
            }
            region.rgb[at] = Composited(
                picture.pixels[Index(static_cast<int>(sx), static_cast<int>(sy), picture.width)],
                background);
        }
    return region;
}

TPanelPixels FittedInto(const TArgbImage& picture, TPanelSize panel, std::uint32_t background) {
    TPanelPixels fitted = Blank(panel, background);
    const std::int64_t w = picture.width, h = picture.height;
    if (w <= 0 || h <= 0) return fitted;
    if (w <= panel.width && h <= panel.height) {
        // At least 1, since the picture fits both ways. A 40x10 picture on a 128x32 panel gets
        // min(3, 3) = 3, so it becomes 120x30 at left 4, top 1.
        const int times = static_cast<int>(std::min(panel.width / w, panel.height / h));
        const int width = static_cast<int>(w) * times, height = static_cast<int>(h) * times;
        const int left = (panel.width - width) / 2, top = (panel.height - height) / 2;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                fitted.rgb[Index(left + x, top + y, panel.width)] = Composited(
                    picture.pixels[Index(x / times, y / times, picture.width)], background);
        return fitted;
    }
    // The side that limits the scale fills the panel; the other keeps the ratio.
    int width = panel.width, height = panel.height;
    // Compares the two scales by cross-multiplying, with no fractions. For 300x100 on 128x32,
    // 12800 exceeds 9600, so the height limits and the width becomes (9600 + 50) / 100 = 96. The
    // floor of 1 keeps a very flat picture, such as 1000x3, from vanishing.
    if (std::int64_t{panel.width} * h <= std::int64_t{panel.height} * w) {
        height = static_cast<int>(std::max<std::int64_t>(1, (h * panel.width + w / 2) / w));
    } else {
        width = static_cast<int>(std::max<std::int64_t>(1, (w * panel.height + h / 2) / h));
    }
    // Neither side is larger here than in the picture, as the spans require.
    AveragedInto(fitted, picture, width, height, (panel.width - width) / 2,
                 (panel.height - height) / 2, background);
    return fitted;
}
