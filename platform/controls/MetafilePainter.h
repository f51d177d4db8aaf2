#pragma once

#include <QFont>

#include "platform/graphics/MetaDisplayList.h"

class QPainter;

// Draws a metafile's display list in its own pixel coordinates. `baseFont` serves texts whose
// font the metafile doesn't name.
void DrawDisplayList(QPainter& painter, const TMetaDisplayList& list, const QFont& baseFont);
