#include "platform/graphics/metafile/MetafilePaintCost.h"

#include <algorithm>

namespace {

constexpr double kItemCost = 4;
// Qt fills a polygon at about twenty times the cost of stroking a line through its points.
constexpr double kFilledPointCost = 2.5;
constexpr double kLinePointCost = 0.25;
// A glyph or a wide pen covers up to its size squared, cut to the view's 128 x 32 at most.
constexpr double kCoveredPixelCost = 0.006;
constexpr double kViewPixels = 128.0 * 32.0;

// Qt strokes a curve with a wide pen by offsetting it in many short pieces, more the wider.
constexpr double kCurvePenCost = 0.15;

double CoveredCost(double side) { return kCoveredPixelCost * std::min(side * side, kViewPixels); }

double PenCost(const TMetaItem& item) {
    if (!item.pen.visible) return 0;
    const double curve = item.shape == TMetaShape::Ellipse ? kCurvePenCost * item.pen.width : 0;
    return CoveredCost(item.pen.width) + curve;
}

}  // namespace

double PaintCost(const TMetaItem& item) {
    switch (item.shape) {
        case TMetaShape::Text:
            return kItemCost + static_cast<double>(item.text.size()) *
                                   (kItemCost + CoveredCost(item.fontHeight));
        case TMetaShape::Image:
            return kItemCost + kCoveredPixelCost * static_cast<double>(item.image.pixels.size());
        case TMetaShape::Polyline:
            return kItemCost + kLinePointCost * static_cast<double>(item.points.size()) +
                   PenCost(item);
        default:
            return kItemCost + kFilledPointCost * static_cast<double>(item.points.size()) +
                   PenCost(item);
    }
}
