#pragma once

#include "core/InkGrid.h"
#include "core/ink/ArgbImage.h"
#include "core/ink/Compositing.h"
#include "core/ink/Dithers.h"
#include "core/ink/Fit.h"
#include "core/ink/InkOptions.h"
#include "core/ink/Region.h"
#include "core/ink/Threshold.h"

// Ink by the options' rule (the white rule, a threshold or a dither), then inverted when asked.
TInkGrid InkGridOf(const TPanelPixels& pixels, const TInkOptions& options);
