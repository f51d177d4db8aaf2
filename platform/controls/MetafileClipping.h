#pragma once

#include <span>
#include <vector>

#include "platform/graphics/MetaDisplayList.h"

// Geometry of display-list items cut to the part of the picture that shows, so that painting
// costs what can be seen, not what the shapes' coordinates span.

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
