/*
 * Picks one way of turning pixels into ink from the options, then flips each cell if asked.
 */
#include "core/ink/InkRules.h"

namespace {

TInkGrid RuleGrid(const TPanelPixels& pixels, const TInkOptions& options) {
    // The default serves the dithers; without one it is used only when a threshold is set.
    const int level = options.threshold.value_or(kDefaultLevel);
    switch (options.dither) {
        case TDither::None:
            break;
        case TDither::FloydSteinberg:
            return FloydSteinbergGrid(pixels, level);
        case TDither::Atkinson:
            return AtkinsonGrid(pixels, level);
        case TDither::Ordered:
            return OrderedGrid(pixels, level);
    }
    // A threshold of 0 still counts as given; only an unset one means the white rule.
    return options.threshold ? ThresholdGrid(pixels, level) : WhiteRuleGrid(pixels);
}

}  // namespace

TInkGrid InkGridOf(const TPanelPixels& pixels, const TInkOptions& options) {
    TInkGrid grid = RuleGrid(pixels, options);
    if (options.invert) {
        for (int y = 0; y < grid.Height(); ++y)
            for (int x = 0; x < grid.Width(); ++x) grid.Set(x, y, !grid.At(x, y));
    }
    return grid;
}
