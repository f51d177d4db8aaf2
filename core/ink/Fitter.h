#pragma once

#include <cstdint>
#include <vector>

#include "core/ink/Fit.h"

// FittedInto's panel, from a picture whose pixels come row by row, in any order (the passes of
// an interlaced picture too): only panel-sized sums are kept, never the picture, and the bytes
// are FittedInto's exactly (the weighted sums are exact integers, whatever their order).
class TPanelFitter {
public:
    TPanelFitter(int width, int height, TPanelSize panel, std::uint32_t background);

    // Row y's pixels at the columns firstX, firstX + stepX, ... (count of them), each once.
    void Pixels(int y, int firstX, int stepX, int count, const std::uint32_t* argb);
    // Row y's pixels from firstX (count of them) were `before` and are now `after`: the sums
    // follow, as if the picture had come with the new pixels. An animation's frame after the
    // first costs its own rectangle this way, not the picture's every pixel again.
    void Change(int y, int firstX, int count, const std::uint32_t* before,
                const std::uint32_t* after);
    // The panel as the pixels so far make it; more may change after.
    TPanelPixels Result();

private:
    // Where a source column or row falls: its target, the share of it there (out of the
    // target count), the rest going to the next target.
    struct TPlace {
        int target = 0;
        std::uint32_t share = 0;
    };
    static std::vector<TPlace> Places(int n, int m);
    void AddRow(int target, std::uint32_t weight);
    // One pixel's colour at column x of a row that falls at `at`, its channels each times `sign`
    // (1, or -1 taking it away: the sums are unsigned and wrap, so they come out exact once every
    // pixel is added once).
    void AddPixel(std::int64_t x, TPlace at, std::uint32_t rgb, std::uint64_t sign);
    // Where source row y falls.
    TPlace RowPlace(int y) const;
    // Whole rows that fall wholly in one target row are summed by source column first, and the
    // columns into the target's cells once for all of them: a few additions a pixel.
    void AddToColumns(int target, const std::uint32_t* rgb);
    void FlushColumns();

    int width_, height_;  // the picture's
    TPanelSize panel_;
    std::uint32_t background_;
    bool scaleUp_;
    int fitWidth_ = 0, fitHeight_ = 0, left_ = 0, top_ = 0;
    std::vector<std::uint32_t> small_;  // scaling up: the picture itself, no larger than the panel
    struct TCoverCell {
        int first = 0, end = 0, left = 0, right = 0;
        std::uint32_t leftShare = 0, rightShare = 0;
    };
    std::vector<TCoverCell> covers_;
    std::vector<TPlace> columns_;
    std::vector<std::uint32_t> rowSums_;
    std::vector<std::uint64_t> sums_;
    // The column sums of whole rows of columnTarget_ (-1: none), a channel a block of width_.
    int columnTarget_ = -1;
    std::vector<std::uint32_t> columnSums_;
    std::vector<std::uint32_t> composited_;  // a row that is not opaque, composited
};
