#pragma once

#include "core/InkGrid.h"
#include "core/ink/Region.h"

// The level a dither decides at when no threshold is given.
inline constexpr int kDefaultLevel = 128;

// The window's rule: ink wherever the pixel is not pure white, and beyond the picture's edges.
TInkGrid WhiteRuleGrid(const TPanelPixels& pixels);

// Ink where 299 R + 587 G + 114 B < 1000 level.
TInkGrid ThresholdGrid(const TPanelPixels& pixels, int level);
