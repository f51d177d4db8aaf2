#pragma once

#include "core/InkGrid.h"
#include "core/ink/Region.h"

// Each dither decides at `level` (as a threshold would) and spreads the grey into ink; every run
// gives the same bits.
TInkGrid FloydSteinbergGrid(const TPanelPixels& pixels, int level);
TInkGrid AtkinsonGrid(const TPanelPixels& pixels, int level);
// The 8 x 8 Bayer screen.
TInkGrid OrderedGrid(const TPanelPixels& pixels, int level);
