/*
 * Scales a picture into a panel from rows that may arrive in any order. The constructor fixes the
 * geometry and the weights; Pixels and Change then feed exact integer sums, and Result divides
 * them into colours. When shrinking, a whole row inside one target row waits in column sums, a
 * whole row across two target rows is summed once and added twice, and scattered pixels are added
 * singly. All three use the same weights, so they can be mixed. A picture that already fits is
 * stored as it is and enlarged only in Result.
 */
#include "core/ink/Fit.h"

#include <algorithm>
#include <cstring>

#include "core/ink/Compositing.h"
#include "core/ink/Fitter.h"

namespace {

// What one target cell is made of: the source cells it covers wholly, [first, end), and the parts
// of the cells at either side that it covers partly (a share out of m; 0 when none).
struct TCover {
    int first = 0, end = 0;
    int left = 0, right = 0;
    std::uint32_t leftShare = 0, rightShare = 0;
};

// Measures the side in n * m units: a source cell is m wide, a target n. As n is at least m here,
// a source cell touches at most two targets. With n = 5 and m = 2, target 0 takes cells 0 and 1
// whole and 1 of 2 units of cell 2; target 1 takes the other unit and cells 3 and 4.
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
            // The flag is needed because a `first` of 0 may be a real start or just the default. A
            // target that begins with a partly covered cell has its start set already.
            if (!started[target]) cover.first = i, started[target] = true;
            cover.end = i + 1;
            continue;
        }
        cover.right = i, cover.rightShare = share;
        if (target + 1 < covers.size()) {
            TCover& next = covers[target + 1];
            next.left = i, next.leftShare = static_cast<std::uint32_t>(m) - share;
            // An empty range just after the shared cell, correct even if no whole cell follows;
            // later whole cells only move `end`.
            next.first = next.end = i + 1;
            started[target + 1] = true;
        }
    }
    return covers;
}

// Four pixels at a time in the processor's vector lanes.
using TLanes = std::uint32_t __attribute__((vector_size(16)));
constexpr std::size_t kLanes = sizeof(TLanes) / sizeof(std::uint32_t);

// Whether every pixel's alpha is 255: so is that of all of them ANDed together.
bool Opaque(const std::uint32_t* argb, std::size_t count) {
    TLanes all = ~TLanes{};
    std::size_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        TLanes pixels;
        // Copying lets the row start at an address that is not aligned for a vector.
        std::memcpy(&pixels, argb + i, sizeof pixels);
        all &= pixels;
    }
    std::uint32_t alpha = 0xFF000000u;
    for (std::size_t lane = 0; lane < kLanes; ++lane) alpha &= all[lane];
    for (; i < count; ++i) alpha &= argb[i];
    // Only the top byte is left of the mask, so the comparison holds just when all eight alpha
    // bits survived.
    return alpha >= 0xFF000000u;
}

}  // namespace

TPanelFitter::TPanelFitter(int width, int height, TPanelSize panel, std::uint32_t background)
    : width_(width),
      height_(height),
      panel_(panel),
      background_(background),
      scaleUp_(width <= panel.width && height <= panel.height) {
    if (width <= 0 || height <= 0) return;
    const std::int64_t w = width, h = height;
    if (scaleUp_) {
        // Zero is a transparent pixel, so places that receive no pixel show the background.
        small_.assign(static_cast<std::size_t>(w * h), 0);
        return;
    }
    // The side that limits the scale fills the panel; the other keeps the ratio.
    fitWidth_ = panel.width, fitHeight_ = panel.height;
    // Compares panel.width / w with panel.height / h, multiplied out to stay in integers. For 400
    // x 100 on 128 x 64, 12800 <= 25600, so the width fills 128 and the height is (12800 + 200) /
    // 400 = 32, with 16 blank rows above.
    if (std::int64_t{panel.width} * h <= std::int64_t{panel.height} * w) {
        // At least one row is kept, or a very flat picture would round to nothing.
        fitHeight_ = static_cast<int>(std::max<std::int64_t>(1, (h * panel.width + w / 2) / w));
    } else {
        fitWidth_ = static_cast<int>(std::max<std::int64_t>(1, (w * panel.height + h / 2) / h));
    }
    left_ = (panel.width - fitWidth_) / 2, top_ = (panel.height - fitHeight_) / 2;
    for (const TCover& cover : Covers(width, fitWidth_))
        covers_.push_back(
            {cover.first, cover.end, cover.left, cover.right, cover.leftShare, cover.rightShare});
    // The same split seen from the source: covers_ lists what a target gathers, for whole rows,
    // and columns_ where a single pixel goes. Their shares must agree, since Change takes away
    // singly what may have been added by rows.
    columns_ = Places(width, fitWidth_);
    const std::size_t stride = static_cast<std::size_t>(fitWidth_) * 3;
    // Three channels a target cell. This vector's size also serves as the row stride of sums_ in
    // the other methods.
    rowSums_.assign(stride, 0);
    sums_.assign(stride * static_cast<std::size_t>(fitHeight_), 0);
    columnSums_.assign(static_cast<std::size_t>(width) * 3, 0);
}

std::vector<TPanelFitter::TPlace> TPanelFitter::Places(int n, int m) {
    std::vector<TPlace> places(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::int64_t start = std::int64_t{i} * m;
        places[static_cast<std::size_t>(i)] = {
            static_cast<int>(start / n),
            static_cast<std::uint32_t>(std::min<std::int64_t>(start + m, (start / n + 1) * n) -
                                       start)};
    }
    return places;
}

// Expects opaque or composited pixels, as the alpha byte is masked off unused. Rows for one target
// pile up until another target comes; an order that alternates targets gives the same sums but
// flushes more often.
void TPanelFitter::AddToColumns(int target, const std::uint32_t* rgb) {
    if (target != columnTarget_) {
        FlushColumns();
        columnTarget_ = target;
    }
    const auto width = static_cast<std::size_t>(width_);
    // Below 2^24 rows of 255 a channel, as a side of a picture always is.
    std::uint32_t* red = columnSums_.data();
    std::uint32_t* green = red + width;
    std::uint32_t* blue = green + width;
    std::size_t x = 0;
    for (; x + kLanes <= width; x += kLanes) {
        TLanes pixels, r, g, b;
        std::memcpy(&pixels, rgb + x, sizeof pixels);
        std::memcpy(&r, red + x, sizeof r);
        std::memcpy(&g, green + x, sizeof g);
        std::memcpy(&b, blue + x, sizeof b);
        r += (pixels >> 16) & 0xFF;
        g += (pixels >> 8) & 0xFF;
        b += pixels & 0xFF;
        std::memcpy(red + x, &r, sizeof r);
        std::memcpy(green + x, &g, sizeof g);
        std::memcpy(blue + x, &b, sizeof b);
    }
    for (; x < width; ++x) {
        const std::uint32_t pixel = rgb[x];
        red[x] += (pixel >> 16) & 0xFF;
        green[x] += (pixel >> 8) & 0xFF;
        blue[x] += pixel & 0xFF;
    }
}

void TPanelFitter::FlushColumns() {
    // Nothing is pending, as before the first row or when Result is called twice.
    if (columnTarget_ < 0) return;
    const auto width = static_cast<std::size_t>(width_);
    const std::uint64_t m = static_cast<std::uint32_t>(fitWidth_);
    // Only rows lying wholly in one target row get here, so each carries the full vertical weight.
    const std::uint64_t rowWeight = static_cast<std::uint32_t>(fitHeight_);
    std::uint64_t* into = &sums_[static_cast<std::size_t>(columnTarget_) * rowSums_.size()];
    for (int x = 0; x < fitWidth_; ++x, into += 3) {
        const TCoverCell& cover = covers_[static_cast<std::size_t>(x)];
        for (std::size_t c = 0; c < 3; ++c) {
            const std::uint32_t* channel = columnSums_.data() + c * width;
            std::uint64_t whole = 0;
            for (int i = cover.first; i < cover.end; ++i) whole += channel[i];
            // Wholly covered columns count m units each, so one multiplication serves the whole
            // run; the partly covered ones at the sides bring their own shares.
            std::uint64_t sum = whole * m;
            if (cover.leftShare) sum += std::uint64_t{channel[cover.left]} * cover.leftShare;
            if (cover.rightShare) sum += std::uint64_t{channel[cover.right]} * cover.rightShare;
            into[c] += sum * rowWeight;
        }
    }
    // Without clearing, the next target row would take these rows in again.
    std::fill(columnSums_.begin(), columnSums_.end(), 0u);
    columnTarget_ = -1;
}

void TPanelFitter::AddRow(int target, std::uint32_t weight) {
    const std::size_t stride = rowSums_.size();
    std::uint64_t* into = &sums_[static_cast<std::size_t>(target) * stride];
    for (std::size_t i = 0; i < stride; ++i) into[i] += std::uint64_t{rowSums_[i]} * weight;
}

// Area averaging: every source pixel adds its colour, weighted by the part of each target pixel
// it covers, in units of 1/(n m) of a pixel so that the sums stay exact. Along a whole row the
// cells a target covers wholly are summed plainly, which is most of the work when shrinking a
// lot; scattered pixels (an interlaced pass) add their share one by one.
void TPanelFitter::Pixels(int y, int firstX, int stepX, int count, const std::uint32_t* argb) {
    if (y < 0 || y >= height_ || count <= 0) return;
    if (scaleUp_) {
        for (int i = 0; i < count; ++i) {
            const std::int64_t x = std::int64_t{firstX} + std::int64_t{i} * stepX;
            // Kept with its alpha; compositing waits until Result.
            if (x >= 0 && x < width_) small_[PixelIndex(static_cast<int>(x), y, width_)] = argb[i];
        }
        return;
    }
    const auto m = static_cast<std::uint32_t>(fitWidth_);
    const auto add = [](auto* into, std::uint32_t rgb, auto weight) {
        into[0] += ((rgb >> 16) & 0xFF) * weight;
        into[1] += ((rgb >> 8) & 0xFF) * weight;
        into[2] += (rgb & 0xFF) * weight;
    };
    // The row's share of the target rows it falls in.
    const std::int64_t start = std::int64_t{y} * fitHeight_;
    // With 100 rows onto 32, row 3 spans units 96 to 128 and a target row is 100 units high:
    // target 0 gets a share of 4 and target 1 the other 28.
    const int target = static_cast<int>(start / height_);
    const auto share = static_cast<std::uint32_t>(
        std::min<std::int64_t>(start + fitHeight_, (start / height_ + 1) * height_) - start);
    const bool split = share < static_cast<std::uint32_t>(fitHeight_);
    // The covers read across the full width, so only a complete row in plain order can go this
    // way.
    if (firstX == 0 && stepX == 1 && count == width_) {
        if (!Opaque(argb, static_cast<std::size_t>(count))) {
            composited_.resize(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i)
                composited_[static_cast<std::size_t>(i)] = Composited(argb[i], background_);
            // From here both branches read the composited copy; an opaque row is read in place.
            argb = composited_.data();
        }
        if (!split) {
            AddToColumns(target, argb);
            return;
        }
        for (int x = 0; x < fitWidth_; ++x) {
            const TCoverCell& cover = covers_[static_cast<std::size_t>(x)];
            std::uint32_t whole[3] = {0, 0, 0};
            for (int i = cover.first; i < cover.end; ++i) add(whole, argb[i], 1u);
            std::uint32_t* into = &rowSums_[static_cast<std::size_t>(x) * 3];
            // Assigned, not added, which also clears what the previous split row left; the side
            // shares must therefore come after it.
            for (int c = 0; c < 3; ++c) into[c] = whole[c] * m;
            if (cover.leftShare) add(into, argb[cover.left], cover.leftShare);
            if (cover.rightShare) add(into, argb[cover.right], cover.rightShare);
        }
        // The horizontal sums are the same for both target rows, so they are worked out once and
        // only the vertical weight differs.
        AddRow(target, share);
        if (split) AddRow(target + 1, static_cast<std::uint32_t>(fitHeight_) - share);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const std::int64_t x = std::int64_t{firstX} + std::int64_t{i} * stepX;
        if (x >= 0 && x < width_) AddPixel(x, {target, share}, Composited(argb[i], background_), 1);
    }
}

TPanelFitter::TPlace TPanelFitter::RowPlace(int y) const {
    const std::int64_t start = std::int64_t{y} * fitHeight_;
    return {
        static_cast<int>(start / height_),
        static_cast<std::uint32_t>(
            std::min<std::int64_t>(start + fitHeight_, (start / height_ + 1) * height_) - start)};
}

// Reaches up to four target cells, two across and two down, each weighted by column share times
// row share. The weights of one pixel always total fitWidth_ * fitHeight_.
void TPanelFitter::AddPixel(std::int64_t x, TPlace at, std::uint32_t rgb, std::uint64_t sign) {
    const auto m = static_cast<std::uint32_t>(fitWidth_);
    const int target = at.target;
    const std::uint32_t share = at.share;
    const bool split = share < static_cast<std::uint32_t>(fitHeight_);
    const std::size_t stride = rowSums_.size();
    const TPlace column = columns_[static_cast<std::size_t>(x)];
    const auto cell = [&](int row, int col, std::uint64_t weight) {
        std::uint64_t* into =
            &sums_[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(col) * 3];
        into[0] += ((rgb >> 16) & 0xFF) * weight * sign;
        into[1] += ((rgb >> 8) & 0xFF) * weight * sign;
        into[2] += (rgb & 0xFF) * weight * sign;
    };
    const auto rows = [&](int col, std::uint64_t columnWeight) {
        cell(target, col, columnWeight * share);
        if (split)
            cell(target + 1, col, columnWeight * (static_cast<std::uint32_t>(fitHeight_) - share));
    };
    rows(column.target, column.share);
    if (column.share < m) rows(column.target + 1, m - column.share);
}

void TPanelFitter::Change(int y, int firstX, int count, const std::uint32_t* before,
                          const std::uint32_t* after) {
    if (y < 0 || y >= height_ || count <= 0) return;
    if (scaleUp_) {
        // The stored picture is simply overwritten, so `before` is not needed.
        Pixels(y, firstX, 1, count, after);
        return;
    }
    // Works on sums_ directly even while rows still wait in the column sums. A cell may then wrap
    // below zero for a time, and the flush in Result brings it back.
    const TPlace row = RowPlace(y);
    for (int i = 0; i < count; ++i) {
        const std::int64_t x = std::int64_t{firstX} + i;
        if (before[i] == after[i] || x < 0 || x >= width_) continue;
        const std::uint32_t was = Composited(before[i], background_),
                            now = Composited(after[i], background_);
        // Different pixels can composite alike, such as two fully transparent ones with different
        // colour bits, and then the sums need no change.
        if (was == now) continue;
        // All bits set is -1 modulo 2^64, so this subtracts exactly what `was` added. `before`
        // must therefore match what was delivered earlier.
        AddPixel(x, row, was, ~std::uint64_t{0});
        AddPixel(x, row, now, 1);
    }
}

TPanelPixels TPanelFitter::Result() {
    TPanelPixels fitted = PlainPanel(panel_, background_);
    if (width_ <= 0 || height_ <= 0) return fitted;
    // Pending column sums must reach sums_ before it is read. The division below leaves sums_ as
    // it is, so more changes and another Result may follow.
    FlushColumns();
    if (scaleUp_) {
        // At least 1, because scaleUp_ means that both sides fit. 50 x 20 on 128 x 64 gives min(2,
        // 3) = 2, so 100 x 40 placed at 14, 12.
        const int times = std::min(panel_.width / width_, panel_.height / height_);
        const int width = width_ * times, height = height_ * times;
        const int left = (panel_.width - width) / 2, top = (panel_.height - height) / 2;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                fitted.rgb[PixelIndex(left + x, top + y, panel_.width)] =
                    Composited(small_[PixelIndex(x / times, y / times, width_)], background_);
        return fitted;
    }
    const std::size_t stride = rowSums_.size();
    // The total weight of a target cell once each source pixel is in: width_ units across by
    // height_ down. Adding half of it before dividing rounds to the nearest level, and full white
    // gives exactly 255.
    const std::uint64_t whole = std::uint64_t(width_) * std::uint64_t(height_);
    for (int y = 0; y < fitHeight_; ++y)
        for (int x = 0; x < fitWidth_; ++x) {
            const std::uint64_t* sum =
                &sums_[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3];
            std::uint32_t rgb = 0;
            for (int c = 0; c < 3; ++c)
                rgb |= static_cast<std::uint32_t>((sum[c] + whole / 2) / whole) << (16 - 8 * c);
            fitted.rgb[PixelIndex(left_ + x, top_ + y, panel_.width)] = rgb;
        }
    return fitted;
}

TPanelPixels FittedInto(const TArgbImage& picture, TPanelSize panel, std::uint32_t background) {
    TPanelFitter fitter(picture.width, picture.height, panel, background);
    // Going from top to bottom keeps rows of one target together, so the column sums are flushed
    // once for each run.
    for (int y = 0; y < picture.height; ++y)
        fitter.Pixels(y, 0, 1, picture.width, &picture.pixels[PixelIndex(0, y, picture.width)]);
    return fitter.Result();
}
