// Enhanced metafile records that draw lines, boxes and arcs, build paths and clip.

#include "core/Exception.h"
#include "platform/graphics/metafile/EmfRecords.h"

namespace metafile {

namespace {

// The records of 16-bit points come after those of 32-bit ones.
bool WidePoints(std::uint32_t type) { return type < kEmrPolyBezier16; }

// Bounds, a count and that many points.
std::vector<TMetaPoint> ReadPolyPoints(const TEmfRecord& r) {
    TByteCursor in = r.Fields();
    in.Skip(16);  // bounds
    const std::uint32_t count = in.U32();
    return ReadPoints(in, count, WidePoints(r.type));
}

void PolyBezier(TEmfPlayer& p, const TEmfRecord& r) { p.canvas.PolyBezier(ReadPolyPoints(r)); }
void PolyBezierTo(TEmfPlayer& p, const TEmfRecord& r) { p.canvas.PolyBezierTo(ReadPolyPoints(r)); }
void Polygon(TEmfPlayer& p, const TEmfRecord& r) { p.canvas.Polygon(ReadPolyPoints(r), {}); }
void Polyline(TEmfPlayer& p, const TEmfRecord& r) { p.canvas.Polyline(ReadPolyPoints(r)); }
void PolylineTo(TEmfPlayer& p, const TEmfRecord& r) { p.canvas.PolylineTo(ReadPolyPoints(r)); }

// Several point lists: their sizes, which must add up to the stated total, then the points.
struct TPolyPoly {
    std::vector<std::uint32_t> sizes;
    std::vector<TMetaPoint> points;
};

TPolyPoly ReadPolyPoly(const TEmfRecord& r) {
    TByteCursor in = r.Fields();
    in.Skip(16);  // bounds
    const std::uint32_t polys = in.U32();
    const std::uint32_t total = in.U32();
    if (!in.CanRead(std::uint64_t{polys} * 4)) {
        ThrowInvalidGraphic(TMessage::BadMetafile, N_("point counts past the end of the record"));
    }
    TPolyPoly out;
    out.sizes.resize(polys);
    std::uint64_t sum = 0;
    for (std::uint32_t& size : out.sizes) sum += size = in.U32();
    if (sum != total) ThrowInvalidGraphic(TMessage::BadMetafile, N_("point counts don't add up"));
    out.points = ReadPoints(in, total, WidePoints(r.type));
    return out;
}

void PolyPolygon(TEmfPlayer& p, const TEmfRecord& r) {
    const TPolyPoly poly = ReadPolyPoly(r);
    p.canvas.Polygon(poly.points, poly.sizes);
}

void PolyPolyline(TEmfPlayer& p, const TEmfRecord& r) {
    const TPolyPoly poly = ReadPolyPoly(r);
    std::size_t at = 0;
    for (const std::uint32_t size : poly.sizes) {
        p.canvas.Polyline(std::span(poly.points).subspan(at, size));
        at += size;
    }
}

enum : std::uint8_t { kPtClose = 1, kPtLineTo = 2, kPtBezierTo = 4, kPtMoveTo = 6 };

// A device refuses a call with an unknown point type or a Bezier short of its points, and
// draws none of it; so do we.
bool DrawablePointKinds(std::span<const std::uint8_t> kinds) {
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const int kind = kinds[i] & ~kPtClose;
        if (kind == kPtBezierTo) {
            if (i + 2 >= kinds.size() || (kinds[i + 1] & ~kPtClose) != kPtBezierTo ||
                (kinds[i + 2] & ~kPtClose) != kPtBezierTo) {
                return false;
            }
            i += 2;
        } else if (kind != kPtMoveTo && kind != kPtLineTo) {
            return false;
        }
    }
    return true;
}

// Points, each with a type byte: move, line, or one of three Bezier points, any of them
// possibly closing the figure.
void PolyDraw(TEmfPlayer& p, const TEmfRecord& r) {
    TByteCursor in = r.Fields();
    in.Skip(16);  // bounds
    const std::uint32_t count = in.U32();
    const auto points = ReadPoints(in, count, r.type == kEmrPolyDraw);
    const auto kinds = in.Bytes(count);
    if (!DrawablePointKinds(kinds)) return;
    TMetaPoint figureStart = p.canvas.State().position;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int kind = kinds[i] & ~kPtClose;
        if (kind == kPtMoveTo) {
            p.canvas.MoveTo(points[i]);
            figureStart = points[i];
        } else if (kind == kPtLineTo) {
            p.canvas.LineTo(points[i]);
        } else {
            p.canvas.PolyBezierTo(std::span(points).subspan(i, 3));
            i += 2;
        }
        if (kinds[i] & kPtClose) p.canvas.LineTo(figureStart);
    }
}

// A box of four 32-bit coordinates: left, top, right, bottom.
struct TBox {
    TMetaPoint a, b;
};

TBox ReadBox(TByteCursor& in) {
    const double left = in.I32(), top = in.I32(), right = in.I32();
    return {{left, top}, {right, static_cast<double>(in.I32())}};
}

void Ellipse(TEmfPlayer& p, const TEmfRecord& r) {
    TByteCursor in = r.Fields();
    const TBox box = ReadBox(in);
    p.canvas.Ellipse(box.a, box.b);
}

// A rounded rectangle is drawn with square corners.
void Rectangle(TEmfPlayer& p, const TEmfRecord& r) {
    TByteCursor in = r.Fields();
    const TBox box = ReadBox(in);
    p.canvas.Rectangle(box.a, box.b);
}

TArcKind ArcKindOf(std::uint32_t type) {
    switch (type) {
        case kEmrArc:
            return TArcKind::Arc;
        case kEmrArcTo:
            return TArcKind::ArcTo;
        case kEmrPie:
            return TArcKind::Pie;
        default:
            return TArcKind::Chord;
    }
}

void Arc(TEmfPlayer& p, const TEmfRecord& r) {
    TByteCursor in = r.Fields();
    const TBox box = ReadBox(in);
    const TBox rays = ReadBox(in);  // the start and end points
    p.canvas.Arc(box.a, box.b, rays.a, rays.b, ArcKindOf(r.type));
}

void AngleArc(TEmfPlayer& p, const TEmfRecord& r) {
    TByteCursor in = r.Fields();
    const double x = in.I32(), y = in.I32(), radius = in.U32();
    const float start = FloatOfBits(in.U32());
    p.canvas.AngleArc({x, y}, radius, start, FloatOfBits(in.U32()));
}

void BeginPath(TEmfPlayer& p, const TEmfRecord&) { p.canvas.BeginPath(); }
void EndPath(TEmfPlayer& p, const TEmfRecord&) { p.canvas.EndPath(); }
void AbortPath(TEmfPlayer& p, const TEmfRecord&) { p.canvas.AbortPath(); }
void CloseFigure(TEmfPlayer& p, const TEmfRecord&) { p.canvas.CloseFigure(); }
void FillPath(TEmfPlayer& p, const TEmfRecord&) { p.canvas.FillPath(); }
void StrokePath(TEmfPlayer& p, const TEmfRecord&) { p.canvas.StrokePath(); }
void StrokeAndFillPath(TEmfPlayer& p, const TEmfRecord&) { p.canvas.StrokeAndFillPath(); }

// Clipping keeps boxes only: a region or a path clips to its bounds.
enum : std::uint32_t { kRgnAnd = 1, kRgnCopy = 5 };
using TCombine = TMetaCanvas::TClipCombine;

void IntersectClipRect(TEmfPlayer& p, const TEmfRecord& r) {
    TByteCursor in = r.Fields();
    const TBox box = ReadBox(in);
    p.canvas.ClipToBox(box.a, box.b, TCombine::Intersect);
}

void SelectClipPath(TEmfPlayer& p, const TEmfRecord& r) {
    const std::uint32_t mode = r.Fields().U32();
    if (mode == kRgnCopy || mode == kRgnAnd) {
        return p.canvas.ClipToPath(mode == kRgnCopy ? TCombine::Replace : TCombine::Intersect);
    }
    p.canvas.AbortPath();  // the path is used up either way
}

void ExtSelectClipRgn(TEmfPlayer& p, const TEmfRecord& r) {
    TByteCursor in = r.Fields();
    const std::uint32_t regionSize = in.U32();
    const std::uint32_t mode = in.U32();
    if (mode == kRgnCopy && regionSize == 0) return p.canvas.ResetClip();
    if ((mode != kRgnCopy && mode != kRgnAnd) || regionSize == 0) return;
    in.Skip(16);  // the region header's size, type, count and byte size
    const TBox bounds = ReadBox(in);
    p.canvas.ClipToDeviceBox(bounds.a, bounds.b,
                             mode == kRgnCopy ? TCombine::Replace : TCombine::Intersect);
}

}  // namespace

void AddEmfShapeHandlers(TEmfHandlers& h) {
    h[kEmrPolyBezier] = h[kEmrPolyBezier16] = PolyBezier;
    h[kEmrPolyBezierTo] = h[kEmrPolyBezierTo16] = PolyBezierTo;
    h[kEmrPolygon] = h[kEmrPolygon16] = Polygon;
    h[kEmrPolyline] = h[kEmrPolyline16] = Polyline;
    h[kEmrPolylineTo] = h[kEmrPolylineTo16] = PolylineTo;
    h[kEmrPolyPolygon] = h[kEmrPolyPolygon16] = PolyPolygon;
    h[kEmrPolyPolyline] = h[kEmrPolyPolyline16] = PolyPolyline;
    h[kEmrPolyDraw] = h[kEmrPolyDraw16] = PolyDraw;
    h[kEmrEllipse] = Ellipse;
    h[kEmrRectangle] = h[kEmrRoundRect] = Rectangle;
    h[kEmrArc] = h[kEmrArcTo] = h[kEmrChord] = h[kEmrPie] = Arc;
    h[kEmrAngleArc] = AngleArc;
    h[kEmrBeginPath] = BeginPath;
    h[kEmrEndPath] = EndPath;
    h[kEmrAbortPath] = AbortPath;
    h[kEmrCloseFigure] = CloseFigure;
    h[kEmrFillPath] = FillPath;
    h[kEmrStrokePath] = StrokePath;
    h[kEmrStrokeAndFillPath] = StrokeAndFillPath;
    h[kEmrIntersectClipRect] = IntersectClipRect;
    h[kEmrSelectClipPath] = SelectClipPath;
    h[kEmrExtSelectClipRgn] = ExtSelectClipRgn;
}

}  // namespace metafile
