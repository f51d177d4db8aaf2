#include "platform/controls/MetafilePaintCost.h"

#include <algorithm>

namespace {

constexpr double kItemCost = 4;
constexpr double kPointCost = 2.5;
// A glyph or a wide pen covers up to its size squared, cut to the view's 128 x 32 at most.
constexpr double kCoveredPixelCost = 0.004;
constexpr double kViewPixels = 128.0 * 32.0;

double CoveredCost(double side) { return kCoveredPixelCost * std::min(side * side, kViewPixels); }

}  // namespace

double PaintCost(const TMetaItem& item) {
    switch (item.shape) {
        case TMetaShape::Text:
            return kItemCost + static_cast<double>(item.text.size()) *
                                   (kItemCost + CoveredCost(item.fontHeight));
        case TMetaShape::Image:
            return kItemCost + kCoveredPixelCost * static_cast<double>(item.image.pixels.size());
        default:
            return kItemCost + kPointCost * static_cast<double>(item.points.size()) +
                   (item.pen.visible ? CoveredCost(item.pen.width) : 0);
    }
}
