#pragma once

#include <cstdint>

#include "core/ink/ArgbImage.h"
#include "core/ink/InkOptions.h"
#include "core/ink/Region.h"

// The whole picture scaled into the panel, keeping its aspect ratio, centred on the background:
// down by area averaging, up by the largest whole multiple that fits.
TPanelPixels FittedInto(const TArgbImage& picture, TPanelSize panel, std::uint32_t background);
