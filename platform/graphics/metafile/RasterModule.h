#pragma once

#include "platform/graphics/Graphics.h"
#include "platform/graphics/MetaDisplayList.h"

// The entry of the metafile drawing module (built in the controls room) that RasteriseMetafile
// loads: the list drawn as the window draws it, at its own size, on a transparent ground. False
// when it could not be drawn (no memory for the picture).
extern "C" bool OledRasteriseDisplayList(const TMetaDisplayList* list, TArgbImage* out);
using TRasteriseDisplayList = bool (*)(const TMetaDisplayList* list, TArgbImage* out);
inline constexpr char kRasteriseDisplayListSymbol[] = "OledRasteriseDisplayList";
