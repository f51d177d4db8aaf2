#include "platform/graphics/metafile/MetafileClipping.h"

#include <algorithm>
#include <cmath>
#include <numbers>

TPixelBox BoundsOf(std::span<const TMetaPoint> points) {
    if (points.empty()) return {};
    TPixelBox box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const TMetaPoint& p : points) {
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.top = std::min(box.top, p.y);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

namespace {

double Distance(TMetaPoint a, TMetaPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Liang-Barsky: the parameters [t0, t1] of the segment a + t (b - a) inside the box, or false.
bool CutSegment(TMetaPoint a, TMetaPoint b, const TPixelBox& box, double& t0, double& t1) {
    t0 = 0;
    t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
    }
    return true;
}

TMetaPoint Along(TMetaPoint a, TMetaPoint b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

}  // namespace

std::vector<TLineRun> CutLine(std::span<const TMetaPoint> points, bool closed, const TPixelBox& box,
                              std::span<const double> along) {
    std::vector<TLineRun> runs;
    const std::size_t segments = points.size() < 2 ? 0 : points.size() - (closed ? 0 : 1);
    const bool measured = !closed && along.size() == points.size();
    double length = 0;
    bool open = false;  // the last run ends where the next segment starts
    for (std::size_t i = 0; i < segments; ++i) {
        const TMetaPoint a = points[i], b = points[(i + 1) % points.size()];
        const double segment = measured ? along[i + 1] - along[i] : Distance(a, b);
        double t0 = 0, t1 = 0;
        if (!CutSegment(a, b, box, t0, t1)) {
            open = false;
        } else {
            if (!open || t0 > 0) runs.push_back({{Along(a, b, t0)}, length + segment * t0});
            runs.back().points.push_back(Along(a, b, t1));
            open = t1 == 1;
        }
        length += segment;
    }
    return runs;
}

namespace {

// One pass of Sutherland-Hodgman against the half-plane where inside(p) holds; `cross` gives
// the point where a segment meets the edge.
template <typename TInside, typename TCross>
std::vector<TMetaPoint> CutByEdge(const std::vector<TMetaPoint>& in, TInside inside, TCross cross) {
    std::vector<TMetaPoint> out;
    out.reserve(in.size() + 4);
    for (std::size_t i = 0; i < in.size(); ++i) {
        const TMetaPoint a = in[i], b = in[(i + 1) % in.size()];
        const bool aIn = inside(a), bIn = inside(b);
        if (aIn) out.push_back(a);
        if (aIn != bIn) out.push_back(cross(a, b));
    }
    return out;
}

}  // namespace

std::vector<TMetaPoint> CutContour(std::span<const TMetaPoint> contour, const TPixelBox& box) {
    std::vector<TMetaPoint> points(contour.begin(), contour.end());
    const auto atX = [](double x) {
        return [x](TMetaPoint a, TMetaPoint b) {
            return TMetaPoint{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
        };
    };
    const auto atY = [](double y) {
        return [y](TMetaPoint a, TMetaPoint b) {
            return TMetaPoint{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
        };
    };
    points = CutByEdge(
        points, [&](TMetaPoint p) { return p.x >= box.left; }, atX(box.left));
    points = CutByEdge(
        points, [&](TMetaPoint p) { return p.x <= box.right; }, atX(box.right));
    points = CutByEdge(
        points, [&](TMetaPoint p) { return p.y >= box.top; }, atY(box.top));
    points = CutByEdge(
        points, [&](TMetaPoint p) { return p.y <= box.bottom; }, atY(box.bottom));
    return points;
}

namespace {

struct TEllipse {
    double cx, cy, rx, ry;
    // The length of the curve from t0 to t1 (five-point Gauss-Legendre: for a piece of at most a
    // quarter turn close enough that dashes keep their phase to the eye).
    double Length(double t0, double t1) const {
        constexpr double kNodes[] = {0, 0.5384693101056831, -0.5384693101056831, 0.9061798459386640,
                                     -0.9061798459386640};
        constexpr double kWeights[] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                       0.2369268850561891, 0.2369268850561891};
        const double half = (t1 - t0) / 2, mid = (t0 + t1) / 2;
        double sum = 0;
        for (int k = 0; k < 5; ++k) {
            const double t = mid + half * kNodes[k];
            sum += kWeights[k] * std::hypot(rx * std::sin(t), ry * std::cos(t));
        }
        return sum * half;
    }
    // Counterclockwise on screen from the rightmost point, as Qt draws an ellipse, so that
    // dashes run the same way.
    TMetaPoint At(double t) const { return {cx + rx * std::cos(t), cy - ry * std::sin(t)}; }
};

// The arc from t0 (at a) to t1 (at b), at most a quarter turn, as points after its start. The
// arc lies within its chord grown by the sagitta, so a piece whose grown chord misses `near` is
// its chord; its length is then the curve's, so that dashes beyond keep their phase (a piece
// within the tolerance is as long as its chord, to far below a pixel).
void AppendArc(const TEllipse& e, double t0, double t1, TMetaPoint a, TMetaPoint b,
               const TPixelBox& near, double tolerance, bool measured, TCurveOutline& out) {
    const double sagitta = std::max(e.rx, e.ry) * (1 - std::cos((t1 - t0) / 2));
    if (sagitta <= tolerance) {
        out.along.push_back(out.along.back() + (measured ? Distance(a, b) : 0));
        out.points.push_back(b);
        return;
    }
    if (!BoundsOf(std::initializer_list<TMetaPoint>{a, b}).Grown(sagitta).Intersects(near)) {
        out.along.push_back(out.along.back() + (measured ? e.Length(t0, t1) : 0));
        out.points.push_back(b);
        return;
    }
    const double middle = (t0 + t1) / 2;
    const TMetaPoint m = e.At(middle);
    AppendArc(e, t0, middle, a, m, near, tolerance, measured, out);
    AppendArc(e, middle, t1, m, b, near, tolerance, measured, out);
}

}  // namespace

TCurveOutline EllipseOutline(const TPixelBox& bounds, const TPixelBox& near, double tolerance,
                             bool measured) {
    const TEllipse e{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2,
                     (bounds.right - bounds.left) / 2, (bounds.bottom - bounds.top) / 2};
    TCurveOutline out{{e.At(0)}, {0}};
    constexpr double kQuarter = std::numbers::pi / 2;
    for (int q = 0; q < 4; ++q) {
        const double t0 = q * kQuarter, t1 = (q + 1) * kQuarter;
        AppendArc(e, t0, t1, e.At(t0), e.At(t1), near, tolerance, measured, out);
    }
    if (!measured) out.along.clear();
    return out;
}

double ShapeReach(const TMetaItem& item) { return item.pen.visible ? item.pen.width / 2 + 1 : 1; }

TPixelBox ItemView(const TMetaItem& item, const TPixelBox& view) {
    if (!item.clipped) return view;
    return {std::max(view.left, item.clipBox[0].x), std::max(view.top, item.clipBox[0].y),
            std::min(view.right, item.clipBox[1].x), std::min(view.bottom, item.clipBox[1].y)};
}

namespace {

// Whatever way the text turns and anchors, its glyphs lie within this distance of its
// reference point.
bool TextMayShow(const TMetaItem& item, const TPixelBox& view) {
    if (item.points.empty()) return false;
    const double reach = item.fontHeight * (static_cast<double>(item.text.size()) + 2);
    return TPixelBox{item.points[0].x, item.points[0].y, item.points[0].x, item.points[0].y}
        .Grown(reach)
        .Intersects(view);
}

std::vector<TCurveOutline> ContoursOf(const TMetaItem& item) {
    std::vector<TCurveOutline> contours;
    std::size_t next = 0;
    const std::vector<std::uint32_t> whole{static_cast<std::uint32_t>(item.points.size())};
    for (const std::uint32_t count : item.contourSizes.empty() ? whole : item.contourSizes) {
        const std::size_t end = std::min(item.points.size(), next + count);
        TCurveOutline& contour = contours.emplace_back();
        contour.points.assign(item.points.begin() + static_cast<std::ptrdiff_t>(next),
                              item.points.begin() + static_cast<std::ptrdiff_t>(end));
        next = end;
    }
    return contours;
}

}  // namespace

bool MayShow(const TMetaItem& item, const TPixelBox& view) {
    switch (item.shape) {
        case TMetaShape::Image:
            return BoundsOf(item.points).Intersects(view);
        case TMetaShape::Text:
            return TextMayShow(item, view);
        default:
            return BoundsOf(item.points).Grown(ShapeReach(item)).Intersects(view);
    }
}

TOutlines OutlinesOf(const TMetaItem& item, const TPixelBox& near) {
    const TPixelBox box = BoundsOf(item.points);
    TOutlines outlines;
    switch (item.shape) {
        case TMetaShape::Rectangle:
            outlines.contours.push_back({{{box.left, box.top},
                                          {box.right, box.top},
                                          {box.right, box.bottom},
                                          {box.left, box.bottom}},
                                         {}});
            break;
        case TMetaShape::Ellipse:
            outlines.contours.push_back(EllipseOutline(
                box, near, kCurveTolerance, item.pen.visible && item.pen.dash != TMetaDash::Solid));
            outlines.closed = false;
            break;
        case TMetaShape::Polygon:
            outlines.contours = ContoursOf(item);
            break;
        default:
            outlines.contours.push_back({item.points, {}});
            outlines.closed = false;
            break;
    }
    return outlines;
}
