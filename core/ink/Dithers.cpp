#include "core/ink/Dithers.h"

#include "core/ink/Compositing.h"
#include "core/ink/Diffusion.h"

namespace {

constexpr int kFullBrightness = 255000;
// The screen's 64 thresholds lie 4 levels apart about the ink rule's level.
constexpr int kInkScreenStep = 256000;

// Ink (level 1, brightness 0) below the level, else blank (full brightness).
TInkGrid DitheredGrid(const TPanelPixels& p, int level, TDither dither) {
    TInkGrid grid(p.width, p.height);
    DitheredLevels(
        p.width, p.height, dither, kInkScreenStep,
        [&p](int x, int y) { return Luminance(p.rgb[PixelIndex(x, y, p.width)]); },
        [level](int value) {
            return value < 1000 * level ? TDitherLevel{1, 0} : TDitherLevel{0, kFullBrightness};
        },
        [&grid](int x, int y, int ink) { grid.Set(x, y, ink != 0); });
    return grid;
}

}  // namespace

TInkGrid FloydSteinbergGrid(const TPanelPixels& pixels, int level) {
    return DitheredGrid(pixels, level, TDither::FloydSteinberg);
}

TInkGrid AtkinsonGrid(const TPanelPixels& pixels, int level) {
    return DitheredGrid(pixels, level, TDither::Atkinson);
}

TInkGrid OrderedGrid(const TPanelPixels& pixels, int level) {
    return DitheredGrid(pixels, level, TDither::Ordered);
}
