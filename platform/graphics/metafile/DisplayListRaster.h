#pragma once

#include "platform/graphics/Graphics.h"
#include "platform/graphics/MetaDisplayList.h"

// A display list drawn into pixels in process, with no display and no Qt: the conversion's own
// drawing, the same bytes on every platform we build for. Shapes are drawn without smoothing
// (a pixel is ink when its centre lies in the shape, one-pixel pens step from pixel to pixel),
// texts smoothed, as the window's painter draws them.

namespace metafile {

// The part of the picture drawn: image pixel = (picture pixel - origin) * scale.
struct TRasterView {
    int width = 0;
    int height = 0;
    double originX = 0, originY = 0;
    double scaleX = 1, scaleY = 1;
};

enum class TRasterOutcome {
    Drawn,
    TooMuchWork,  // the items that show cost more than the budget (MetafilePaintCost.h)
    TooLong,      // drawing outran its processor time all the same
};

// The list on a transparent ground into `image` (view.width x view.height straight-alpha
// pixels), whole or not at all. Throws std::bad_alloc.
TRasterOutcome RasteriseDisplayList(const TMetaDisplayList& list, const TRasterView& view,
                                    double budget, TArgbImage& image);

}  // namespace metafile
