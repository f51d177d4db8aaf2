#pragma once

#include <cstdint>
#include <span>

#include "platform/graphics/Graphics.h"

// The metafile drawn as the window draws it, at its own size, on a transparent ground (alpha 0
// where nothing is drawn). Needs no display, so that the command line can use it in build
// scripts. A bad file raises the metafile reader's exceptions.
TArgbImage RasteriseMetafile(std::span<const std::uint8_t> bytes);
