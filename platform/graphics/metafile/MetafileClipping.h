#pragma once

#include <span>
#include <vector>

#include "platform/graphics/MetaDisplayList.h"
#include "platform/graphics/metafile/MetafilePaintCost.h"

// Geometry of display-list items cut to the part of the picture that shows, so that drawing
// costs what can be seen, not what the shapes' coordinates span. The window's painter and the
// conversion's rasteriser share it, so that both skip, cut and count the same items.

struct TPixelBox {
    double left = 0, top = 0, right = 0, bottom = 0;

    bool Empty() const { return right <= left || bottom <= top; }
    bool Intersects(const TPixelBox& other) const {
        return left <= other.right && other.left <= right && top <= other.bottom &&
               other.top <= bottom;
    }
    bool Contains(const TPixelBox& other) const {
        return left <= other.left && other.right <= right && top <= other.top &&
               other.bottom <= bottom;
    }
    bool Contains(TMetaPoint p) const {
        return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
    }
    TPixelBox Grown(double by) const { return {left - by, top - by, right + by, bottom + by}; }
};

TPixelBox BoundsOf(std::span<const TMetaPoint> points);

// A piece of a cut line, and how far along the whole line it starts (so that dashes keep their
// phase).
struct TLineRun {
    std::vector<TMetaPoint> points;
    double startsAt = 0;
};

// The parts of the line inside the box; a closed line also runs from its last point to its first.
// `along`, when given, is how far along the line each point lies (for a curve whose points far
// away are chords: the curve's own length, so that dashes keep their phase).
std::vector<TLineRun> CutLine(std::span<const TMetaPoint> points, bool closed, const TPixelBox& box,
                              std::span<const double> along = {});

// The contour cut to the box, for filling: inside the box it fills exactly as the whole contour
// does (the cut adds edges along the box's sides only).
std::vector<TMetaPoint> CutContour(std::span<const TMetaPoint> contour, const TPixelBox& box);

// A closed curve as a line back to its start, and how far along the curve each point lies.
struct TCurveOutline {
    std::vector<TMetaPoint> points;
    std::vector<double> along;
};

// The outline of the ellipse in the box `bounds`, counterclockwise on screen from its rightmost
// point as Qt draws one: within `tolerance` pixels of the true curve where it passes near `near`,
// and with few points far from it (the chords there never cross `near`). Its length along it is
// measured only when `measured` (for dashes); else `along` is empty.
TCurveOutline EllipseOutline(const TPixelBox& bounds, const TPixelBox& near, double tolerance,
                             bool measured);

// Shapes drawn whole when they reach no further than this beyond what shows: cutting them
// would save nothing.
inline constexpr double kUncutReach = 64;
// How far a cut ellipse may stray from the true curve, in pixels.
inline constexpr double kCurveTolerance = 0.2;

// How far an item's ink reaches beyond its points: half its pen and a pixel.
double ShapeReach(const TMetaItem& item);
// The view cut to the item's clip box (possibly empty).
TPixelBox ItemView(const TMetaItem& item, const TPixelBox& view);
// Whether any of the item may show in its view: the others are skipped before drawing.
bool MayShow(const TMetaItem& item, const TPixelBox& view);

// A shape's outlines in pixels: its contours, closed unless it is a polyline. An ellipse's
// outline returns to its start by itself and knows its own length.
struct TOutlines {
    std::vector<TCurveOutline> contours;
    bool closed = true;
};
// Ellipses are followed closely where they pass near `near`.
TOutlines OutlinesOf(const TMetaItem& item, const TPixelBox& near);

// Calls draw(item, itemView) for the items that may show in `view` (the picture's pixels that
// show), in order, while their PaintCost fits in `budget`; false when the rest were left out.
template <typename TDraw>
bool ForEachShownItem(const TMetaDisplayList& list, const TPixelBox& view, double budget,
                      TDraw draw) {
    for (const TMetaItem& item : list.items) {
        const TPixelBox itemView = ItemView(item, view);
        if (itemView.right < itemView.left || itemView.bottom < itemView.top) continue;
        if (!MayShow(item, itemView)) continue;
        budget -= PaintCost(item);
        if (budget < 0) return false;
        draw(item, itemView);
    }
    return true;
}
