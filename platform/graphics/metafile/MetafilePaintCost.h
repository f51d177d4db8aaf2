#pragma once

#include "platform/graphics/MetaDisplayList.h"

// What painting an item costs Qt, in units of about a microsecond here: a small shape a few, each
// point a polygon or line hands over a little more, big glyphs and wide pens what their area
// takes. Items that don't show cost nothing: the painter skips them before it asks.
double PaintCost(const TMetaItem& item);

// What the window may spend on one picture. A list may hold far more work than this (the reader
// bounds its items and points, not how much of them lies in the 128 x 32 that shows); the window
// draws its items in order while they fit, so that no file can hold the window up (this much
// takes Qt 40 to 60 ms at the worst). The real files we have all draw whole within it.
inline constexpr double kWindowPaintBudget = 60000;

// What a conversion may spend on one picture, in view of what it reads: it draws whole or not
// at all, and a build script waits for it. This much takes Qt well under a second at the worst.
inline constexpr double kConversionPaintBudget = 10 * kWindowPaintBudget;
