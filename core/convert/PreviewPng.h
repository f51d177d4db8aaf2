#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/InkGrid.h"
#include "core/PanelPicture.h"

// A PNG picture of panel frames as they light: lit pixels in the panel's colour on black, each
// pixel a zoom x zoom square with a one-pixel dark gap around it; several frames in a grid, row
// by row, parted by a grey line. Throws EWriteError when the picture would be too large for PNG.
std::string PreviewPng(const std::vector<TInkGrid>& frames, TRgb colour, int zoom, int gap = 1);
// The same of grey or colour frames, each pixel in the colour it lights.
std::string PreviewPng(const std::vector<TLitFrame>& frames, int zoom, int gap);
