#pragma once

#include <cstdint>
#include <vector>

#include <QRect>

#include "core/Colour.h"

// The program's own icon as the build draws it.
std::vector<std::uint8_t> AppIconFile();

// A placeable Windows metafile of width x height pixels that draws one rectangle with a solid
// brush of `fill` and the default black pen.
std::vector<std::uint8_t> MetafileWithBox(int width, int height, QRect box, TColor fill);
