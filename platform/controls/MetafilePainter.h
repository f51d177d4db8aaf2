#pragma once

#include <limits>

#include <QFont>
#include <QImage>
#include <QSize>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/MetaDisplayList.h"

class QPainter;

// Draws a metafile's display list in its own pixel coordinates. `baseFont` serves texts whose
// font the metafile doesn't name. Only what shows through the painter (its device, its clipping)
// costs time: items outside it are skipped, and shapes reaching far beyond it are cut to it.
// Items are drawn in order while their PaintCost fits in `budget`; the rest are left out, and
// the answer is false.
bool DrawDisplayList(QPainter& painter, const TMetaDisplayList& list, const QFont& baseFont,
                     double budget = std::numeric_limits<double>::infinity());

// The list's top-left `shown` pixels drawn once on a transparent ground, for a control to show
// until the picture changes.
QImage MetafileImage(const TMetaDisplayList& list, QSize shown, const QFont& baseFont,
                     double budget = std::numeric_limits<double>::infinity());

// Straight-alpha pixels as a Qt image.
QImage ArgbImageToQImage(const TArgbImage& image);
