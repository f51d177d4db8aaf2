#include <algorithm>

#include "core/ink/InkRules.h"

namespace {

std::size_t Index(int x, int y, int width) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
}

TPanelPixels Blank(TPanelSize panel, std::uint32_t background) {
    const std::size_t count =
        static_cast<std::size_t>(panel.width) * static_cast<std::size_t>(panel.height);
    return {panel.width, panel.height, std::vector<std::uint32_t>(count, background),
            std::vector<std::uint8_t>(count, 0)};
}

// What one target cell is made of: the source cells it covers wholly, [first, end), and the parts
// of the cells at either side that it covers partly (a share out of m; 0 when none).
struct TCover {
    int first = 0, end = 0;
    int left = 0, right = 0;
    std::uint32_t leftShare = 0, rightShare = 0;
};

std::vector<TCover> Covers(int n, int m) {
    std::vector<TCover> covers(static_cast<std::size_t>(m));
    std::vector<bool> started(static_cast<std::size_t>(m));
    for (int i = 0; i < n; ++i) {
        const std::int64_t start = std::int64_t{i} * m, stop = start + m;
        const auto target = static_cast<std::size_t>(start / n);
        const auto share =
            static_cast<std::uint32_t>(std::min<std::int64_t>(stop, (start / n + 1) * n) - start);
        TCover& cover = covers[target];
        if (share == static_cast<std::uint32_t>(m)) {
            if (!started[target]) cover.first = i, started[target] = true;
            cover.end = i + 1;
            continue;
        }
        cover.right = i, cover.rightShare = share;
        if (target + 1 < covers.size()) {
            TCover& next = covers[target + 1];
            next.left = i, next.leftShare = static_cast<std::uint32_t>(m) - share;
            next.first = next.end = i + 1;
            started[target + 1] = true;
        }
    }
    return covers;
}

// Area averaging: every source pixel adds its colour, weighted by the part of each target pixel
// it covers, in units of 1/(n m) of a pixel so that the sums stay exact. Along a row the cells a
// target covers wholly are summed plainly, which is most of the work when shrinking a lot.
void AveragedInto(TPanelPixels& panel, const TArgbImage& picture, int width, int height, int left,
                  int top, std::uint32_t background) {
    const std::vector<TCover> columns = Covers(picture.width, width);
    const auto m = static_cast<std::uint32_t>(width);
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint32_t> rowSums(stride);
    std::vector<std::uint64_t> sums(stride * static_cast<std::size_t>(height));
    const auto add = [](std::uint32_t* into, std::uint32_t rgb, std::uint32_t weight) {
        into[0] += ((rgb >> 16) & 0xFF) * weight;
        into[1] += ((rgb >> 8) & 0xFF) * weight;
        into[2] += (rgb & 0xFF) * weight;
    };
    const auto addRow = [&](int target, std::uint32_t weight) {
        std::uint64_t* into = &sums[static_cast<std::size_t>(target) * stride];
        for (std::size_t i = 0; i < stride; ++i) into[i] += std::uint64_t{rowSums[i]} * weight;
    };
    for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t* source = &picture.pixels[Index(0, y, picture.width)];
        for (int x = 0; x < width; ++x) {
            const TCover& cover = columns[static_cast<std::size_t>(x)];
            std::uint32_t whole[3] = {0, 0, 0};
            for (int i = cover.first; i < cover.end; ++i)
                add(whole, Composited(source[i], background), 1);
            std::uint32_t* into = &rowSums[static_cast<std::size_t>(x) * 3];
            for (int c = 0; c < 3; ++c) into[c] = whole[c] * m;
            if (cover.leftShare)
                add(into, Composited(source[cover.left], background), cover.leftShare);
            if (cover.rightShare)
                add(into, Composited(source[cover.right], background), cover.rightShare);
        }
        // The row's share of the target rows it falls in.
        const std::int64_t start = std::int64_t{y} * height;
        const int target = static_cast<int>(start / picture.height);
        const auto share = static_cast<std::uint32_t>(
            std::min<std::int64_t>(start + height, (start / picture.height + 1) * picture.height) -
            start);
        addRow(target, share);
        if (share < static_cast<std::uint32_t>(height))
            addRow(target + 1, static_cast<std::uint32_t>(height) - share);
    }
    const std::uint64_t whole = std::uint64_t(picture.width) * std::uint64_t(picture.height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint64_t* sum =
                &sums[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3];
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
    if (std::int64_t{panel.width} * h <= std::int64_t{panel.height} * w) {
        height = static_cast<int>(std::max<std::int64_t>(1, (h * panel.width + w / 2) / w));
    } else {
        width = static_cast<int>(std::max<std::int64_t>(1, (w * panel.height + h / 2) / h));
    }
    AveragedInto(fitted, picture, width, height, (panel.width - width) / 2,
                 (panel.height - height) / 2, background);
    return fitted;
}
