/*
 * Decides each pixel by itself, with no error carried to its neighbours.
 */
#include "core/ink/Threshold.h"

#include "core/ink/Compositing.h"

TInkGrid WhiteRuleGrid(const TPanelPixels& p) {
    TInkGrid grid(p.width, p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // The flag is tested too, since a white background would otherwise leave the outside
            // blank.
            const std::size_t i = PixelIndex(x, y, p.width);
            grid.Set(x, y, p.outside[i] != 0 || p.rgb[i] != kWhiteRgb);
        }
    return grid;
}

TInkGrid ThresholdGrid(const TPanelPixels& p, int level) {
    TInkGrid grid(p.width, p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            grid.Set(x, y, Luminance(p.rgb[PixelIndex(x, y, p.width)]) < 1000 * level);
    return grid;
}
