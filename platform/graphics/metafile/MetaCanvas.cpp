/*
 * Turns drawing calls in logical coordinates into display list items in pixels. Points pass
 * through the world transform and the page mapping, both taken from the current state at the
 * moment of the call, so later mapping changes don't move what is already stored. Outside a path
 * bracket the drawing methods add items through NewItem, which stamps them with the current pen,
 * brush and clip and enforces the budgets. Inside a bracket, lines and polygons collect as pixel
 * figures in path_ until PaintPath or ClipToPath consumes them or AbortPath drops them. SaveDc and
 * RestoreDc cover the drawing state, not the open path.
 */
#include "platform/graphics/metafile/MetaCanvas.h"

#include <algorithm>
#include <cmath>

#include "core/Exception.h"
#include "platform/graphics/metafile/CanvasLimits.h"

namespace metafile {

namespace {

// SaveDC costs a record; beyond this depth further saves fail, as they would on a device.
constexpr std::size_t kMaxSaveDepth = 1024;
// Segments per cubic Bezier: smooth at the sizes the display shows.
constexpr int kBezierSegments = 16;

// Millimetres per logical unit of the fixed map modes.
double MillimetresPerUnit(std::uint32_t mode) {
    switch (mode) {
        case kMmLoMetric:
            return 0.1;
        case kMmHiMetric:
            return 0.01;
        case kMmLoEnglish:
            return 0.254;
        case kMmHiEnglish:
            return 0.0254;
        case kMmTwips:
            return 25.4 / 1440;
        default:
            // 0 marks a mode without a physical unit; PageToPixel then keeps its scale of 1.
            return 0;
    }
}

}  // namespace

// Composes so that this transform applies first and t second, with points as row vectors. A shift
// of dx = 1 followed by a scaling of 2 gives dx = 1 * 2 + 0 = 2; in the other order it would stay
// 1.
TAffine TAffine::Then(const TAffine& t) const {
    return {m11 * t.m11 + m12 * t.m21,      m11 * t.m12 + m12 * t.m22,
            m21 * t.m11 + m22 * t.m21,      m21 * t.m12 + m22 * t.m22,
            dx * t.m11 + dy * t.m21 + t.dx, dx * t.m12 + dy * t.m22 + t.dy};
}

bool TAffine::Finite() const {
    return std::isfinite(m11) && std::isfinite(m12) && std::isfinite(m21) && std::isfinite(m22) &&
           std::isfinite(dx) && std::isfinite(dy);
}

TMetaCanvas::TMetaCanvas(TMetaDisplayList& out, const TDeviceFrame& device, const TDcState& initial,
                         std::size_t listBytes)
    : out_(out), device_(device), state_(initial), listBytes_(listBytes) {}

// ---- mapping

void TMetaCanvas::SetMapMode(std::uint32_t mode) {
    // An unknown mode leaves the state untouched.
    if (mode < kMmText || mode > kMmAnisotropic) return;
    // Moving between the two scaled modes keeps their extents; only the step from a fixed mode
    // computes new ones.
    if ((mode == kMmIsotropic || mode == kMmAnisotropic) && state_.mapMode != kMmIsotropic &&
        state_.mapMode != kMmAnisotropic) {
        // The scaled modes start from the scale of the fixed mode they replace.
        const TAffine page = PageToPixel();
        // Dividing by the device scale leaves the page-to-device factor alone. With 0.1 mm units
        // and 4 device units per mm, the extents become window 1 and viewport 0.4 in x and -0.4 in
        // y, so the picture keeps its size and direction. PageToPixel must run before mapMode
        // changes below.
        state_.windowExt = {1, 1};
        state_.viewportExt = {page.m11 / device_.scaleX, page.m22 / device_.scaleY};
    }
    state_.mapMode = mode;
}

void TMetaCanvas::SetWindowOrg(double x, double y) { state_.windowOrg = {x, y}; }
void TMetaCanvas::SetViewportOrg(double x, double y) { state_.viewportOrg = {x, y}; }

void TMetaCanvas::SetWindowExt(double x, double y) {
    // PageToPixel divides by the window extent, so a zero in either axis rejects the whole pair.
    // The fixed modes ignore extents.
    if (x == 0 || y == 0) return;
    if (state_.mapMode == kMmIsotropic || state_.mapMode == kMmAnisotropic)
        state_.windowExt = {x, y};
}

void TMetaCanvas::SetViewportExt(double x, double y) {
    if (x == 0 || y == 0) return;
    if (state_.mapMode == kMmIsotropic || state_.mapMode == kMmAnisotropic) {
        state_.viewportExt = {x, y};
    }
}

void TMetaCanvas::ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom) {
    if (xDenom == 0 || yDenom == 0) return;
    // Goes through SetWindowExt, which also refuses a numerator of 0 and ignores the call in fixed
    // modes. An extent of 100 scaled by 3/2 becomes 150.
    SetWindowExt(state_.windowExt.x * xNum / xDenom, state_.windowExt.y * yNum / yDenom);
}

void TMetaCanvas::ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom) {
    if (xDenom == 0 || yDenom == 0) return;
    SetViewportExt(state_.viewportExt.x * xNum / xDenom, state_.viewportExt.y * yNum / yDenom);
}

void TMetaCanvas::SetWorldTransform(const TAffine& xform) {
    // A matrix with a NaN or infinite part is ignored and the previous one stays in force.
    if (xform.Finite()) state_.world = xform;
}

void TMetaCanvas::ModifyWorldTransform(const TAffine& xform, std::uint32_t mode) {
    enum : std::uint32_t { kIdentity = 1, kLeftMultiply = 2, kRightMultiply = 3, kSet = 4 };
    TAffine next;
    switch (mode) {
        case kIdentity:
            break;
        case kLeftMultiply:
            // Left multiplication applies the new transform to points before the existing one;
            // right multiplication below applies it after.
            next = xform.Then(state_.world);
            break;
        case kRightMultiply:
            next = state_.world.Then(xform);
            break;
        case kSet:
            next = xform;
            break;
        default:
            return;
    }
    // Reuses the finite test, so a product that overflows also leaves the old transform in place.
    SetWorldTransform(next);
}

// Builds the matrix from page units to pixels; its cross terms are 0 because only the world
// transform can rotate or shear.
TAffine TMetaCanvas::PageToPixel() const {
    const TDcState& s = state_;
    double sx = 1, sy = 1;
    if (s.mapMode == kMmIsotropic || s.mapMode == kMmAnisotropic) {
        sx = s.viewportExt.x / s.windowExt.x;
        sy = s.viewportExt.y / s.windowExt.y;
        if (s.mapMode == kMmIsotropic) {
            // Isotropic mode takes the smaller scale for both axes but keeps each axis's
            // direction: 2 and -3 become 2 and -2.
            const double m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
    } else if (const double mm = MillimetresPerUnit(s.mapMode); mm > 0) {
        sx = mm * device_.unitsPerMmX;
        sy = -mm * device_.unitsPerMmY;  // these modes count y upwards
    }
    // device = (page - windowOrg) * s + viewportOrg, pixel = device * scale + offset
    const double ax = sx * device_.scaleX, ay = sy * device_.scaleY;
    // The formula above multiplied out. With windowOrg 10, s 2, viewportOrg 5, scale 0.5 and
    // offset 3, the factor is 1 and the shift (5 - 20) * 0.5 + 3 = -4.5, so page 10 lands on pixel
    // 5.5, the same as 5 * 0.5 + 3.
    return {ax,
            0,
            0,
            ay,
            (s.viewportOrg.x - s.windowOrg.x * sx) * device_.scaleX + device_.offsetX,
            (s.viewportOrg.y - s.windowOrg.y * sy) * device_.scaleY + device_.offsetY};
}

TMetaPoint TMetaCanvas::ToPixel(TMetaPoint logical) const {
    const TMetaPoint p = LogicalToPixel().Apply(logical);
    return {WithinCoordinateLimit(p.x), WithinCoordinateLimit(p.y)};
}

void TMetaCanvas::AppendPixels(std::vector<TMetaPoint>& pixels,
                               std::span<const TMetaPoint> logical) const {
    // The matrix is computed once for the whole run of points.
    const TAffine m = LogicalToPixel();
    for (const TMetaPoint& p : logical) {
        const TMetaPoint q = m.Apply(p);
        pixels.push_back({WithinCoordinateLimit(q.x), WithinCoordinateLimit(q.y)});
    }
}

// One scale for widths and dash lengths: the square root of the area factor. Factors of 2 and 8
// give 4, and a rotation does not change the result. A determinant that isn't finite yields
// kCoordinateLimit instead, so callers need not test for NaN.
double TMetaCanvas::PixelScale() const {
    const TAffine m = LogicalToPixel();
    const double scale = std::sqrt(std::abs(m.m11 * m.m22 - m.m12 * m.m21));
    return std::isfinite(scale) ? std::min(scale, kCoordinateLimit) : kCoordinateLimit;
}

// Pens and fonts larger than this cover the whole picture anyway; a painter should not be asked
// to stroke or rasterise anything bigger.
double TMetaCanvas::SizeLimit() const { return 4.0 * std::max({out_.width, out_.height, 1}); }

// ---- state stack

void TMetaCanvas::SaveDc() {
    if (saved_.size() < kMaxSaveDepth) saved_.push_back(state_);
}

void TMetaCanvas::RestoreDc(std::int64_t level) {
    const auto depth = static_cast<std::int64_t>(saved_.size());
    // A level that names no save fails on a device too; the drawing goes on unchanged.
    const std::int64_t keep = level < 0 ? depth + level : level - 1;
    if (keep < 0 || keep >= depth) return;
    state_ = saved_[static_cast<std::size_t>(keep)];
    // Drops the restored save along with the newer ones, so the same level can't be restored twice
    // without another save.
    saved_.resize(static_cast<std::size_t>(keep));
}

// ---- items

TMetaPen TMetaCanvas::PixelPen() const {
    const TDcPen& pen = state_.pen;
    const double width = pen.cosmetic ? 1 : pen.width * PixelScale();
    // Lines are at least one pixel wide: a width of 3 at scale 0.2 would be 0.6 and is raised to
    // 1.
    TMetaPen out{pen.visible, pen.colour, std::clamp(width, 1.0, SizeLimit()), pen.dash, pen.cap,
                 pen.join,    nullptr};
    if (pen.dash == TMetaDash::User) {
        out.pattern = PixelPattern();
        if (!out.pattern) out.dash = TMetaDash::Solid;
    }
    return out;
}

// The user dashes in pixels, made again only when the pen or the scale changed: runs of items
// share one. An odd count repeats with dashes and gaps swapped, as a device draws it; lengths
// that add up to less than a pixel draw solid.
std::shared_ptr<const TMetaDashPattern> TMetaCanvas::PixelPattern() const {
    const TDcPen& pen = state_.pen;
    // A cosmetic pen's dashes follow only the device scale, not the logical mapping.
    const double scale =
        pen.cosmetic ? std::sqrt(std::abs(device_.scaleX * device_.scaleY)) : PixelScale();
    // The cache holds a shared pointer to the source lengths, so their address can't be reused by
    // another list while the cache compares against it.
    if (pattern_.source == pen.lengths && pattern_.scale == scale) return pattern_.pixels;
    auto pixels = std::make_shared<TMetaDashPattern>();
    double sum = 0;
    for (const double length : *pen.lengths) {
        const double scaled = std::clamp(length * scale, 0.0, SizeLimit());
        pixels->push_back(std::isfinite(scaled) ? scaled : 0);
        sum += pixels->back();
    }
    if (pixels->size() % 2 != 0) pixels->insert(pixels->end(), pixels->begin(), pixels->end());
    // A null result is cached too, and PixelPen turns it into a solid line. Lengths 4 and 2 at
    // scale 0.1 add up to 0.6, which is under a pixel.
    pattern_ = {pen.lengths, scale, sum >= 1 ? std::move(pixels) : nullptr};
    return pattern_.pixels;
}

// Appends an item carrying the current drawing state, or throws when a budget is used up. The
// returned reference is good only until the next NewItem, because the item vector may reallocate.
TMetaItem& TMetaCanvas::NewItem(TMetaShape shape) {
    // Only the last item still grows; the ones before it are counted once, here.
    if (!out_.items.empty()) finishedPoints_ += out_.items.back().points.size();
    if (out_.items.size() >= kItemBudget) {
        ThrowInvalidGraphic(TMessage::BadMetafile, "more items than the display list holds");
    }
    if (finishedPoints_ > kPointBudget) {
        ThrowInvalidGraphic(TMessage::BadMetafile, "more points than the display list holds");
    }
    // Counts the item about to be added and the points of all finished ones; the sums are in 64
    // bits.
    const std::uint64_t bytes = std::uint64_t{out_.items.size() + 1} * sizeof(TMetaItem) +
                                std::uint64_t{finishedPoints_} * sizeof(TMetaPoint);
    if (bytes > listBytes_) {
        ThrowInvalidGraphic(TMessage::BadMetafile, "more drawing than a conversion holds");
    }
    TMetaItem& item = out_.items.emplace_back();
    item.shape = shape;
    item.pen = PixelPen();
    item.brush = state_.brush;
    item.windingFill = state_.windingFill;
    item.clipped = state_.clipped;
    item.clipBox[0] = state_.clipBox[0];
    item.clipBox[1] = state_.clipBox[1];
    return item;
}

void TMetaCanvas::AddSegment(TMetaPoint from, TMetaPoint to) {
    const TMetaPoint a = ToPixel(from), b = ToPixel(to);
    // Runs of LineTo continue one polyline, as long as the pen stays the same.
    if (!out_.items.empty()) {
        TMetaItem& last = out_.items.back();
        // Clipped lines are not merged, since each item carries its own clip box and the boxes
        // aren't compared here. The end point test starts a new item after a MoveTo to another
        // place.
        if (last.shape == TMetaShape::Polyline && SamePen(last.pen, PixelPen()) && !last.clipped &&
            !state_.clipped && last.points.back().x == a.x && last.points.back().y == a.y) {
            last.points.push_back(b);
            return;
        }
    }
    NewItem(TMetaShape::Polyline).points = {a, b};
}

void TMetaCanvas::MoveTo(TMetaPoint p) {
    state_.position = p;
    // Opens an empty figure whose start is filled in by AppendToFigure. Repeated moves leave empty
    // figures behind, which PaintPath removes.
    if (inPathBracket_) path_.push_back({});
}

// Continues the open figure, or begins a new one when there is none or the last is closed. A new
// figure starts at the current position, so callers must update state_.position only after this
// call.
void TMetaCanvas::AppendToFigure(std::span<const TMetaPoint> logical) {
    if (path_.empty() || path_.back().closed) path_.push_back({});
    TFigure& figure = path_.back();
    if (figure.points.empty()) figure.points.push_back(ToPixel(state_.position));
    AppendPixels(figure.points, logical);
}

void TMetaCanvas::LineTo(TMetaPoint p) {
    if (inPathBracket_) {
        AppendToFigure({&p, 1});
    } else {
        AddSegment(state_.position, p);
    }
    state_.position = p;
}

void TMetaCanvas::Polyline(std::span<const TMetaPoint> points) {
    if (points.empty()) return;
    if (inPathBracket_) {
        // MoveTo is used to make the first point the figure's start, but a polyline must not move
        // the current position, so it is put back.
        const TMetaPoint saved = state_.position;
        MoveTo(points.front());
        AppendToFigure(points.subspan(1));
        state_.position = saved;
        return;
    }
    if (points.size() < 2) return;
    TMetaItem& item = NewItem(TMetaShape::Polyline);
    item.points.reserve(points.size());
    AppendPixels(item.points, points);
}

void TMetaCanvas::PolylineTo(std::span<const TMetaPoint> points) {
    // Also protects points.back() at the end, which needs at least one point.
    if (points.empty()) return;
    if (inPathBracket_) {
        AppendToFigure(points);
    } else {
        TMetaItem& item = NewItem(TMetaShape::Polyline);
        item.points.reserve(points.size() + 1);
        item.points.push_back(ToPixel(state_.position));
        AppendPixels(item.points, points);
    }
    state_.position = points.back();
}

// Returns the curve without its start point, in logical coordinates. Controls are taken three at a
// time, each curve starting where the last one ended, and one or two left over are ignored: 7
// controls make 2 curves and 32 points.
std::vector<TMetaPoint> TMetaCanvas::FlattenBeziers(TMetaPoint start,
                                                    std::span<const TMetaPoint> controls) {
    std::vector<TMetaPoint> out;
    out.reserve(controls.size() / 3 * kBezierSegments);
    TMetaPoint p0 = start;
    for (std::size_t i = 0; i + 2 < controls.size(); i += 3) {
        const TMetaPoint p1 = controls[i], p2 = controls[i + 1], p3 = controls[i + 2];
        for (int k = 1; k <= kBezierSegments; ++k) {
            const double t = static_cast<double>(k) / kBezierSegments, u = 1 - t;
            // The Bernstein weights; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125. At k = 16,
            // t is exactly 1 and the point is p3 itself.
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            out.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x,
                           a * p0.y + b * p1.y + c * p2.y + d * p3.y});
        }
        p0 = p3;
    }
    return out;
}

void TMetaCanvas::PolyBezier(std::span<const TMetaPoint> points) {
    if (points.empty()) return;
    std::vector<TMetaPoint> line{points.front()};
    const auto curve = FlattenBeziers(points.front(), points.subspan(1));
    line.insert(line.end(), curve.begin(), curve.end());
    // Polyline handles the path bracket and keeps the current position. With fewer than three
    // control points only the start remains, which draws nothing outside a bracket.
    Polyline(line);
}

void TMetaCanvas::PolyBezierTo(std::span<const TMetaPoint> points) {
    // PolylineTo moves the current position to the last curve's end; fewer than three points
    // flatten to nothing and leave it where it was.
    PolylineTo(FlattenBeziers(state_.position, points));
}

// An empty contourSizes means that all points form one contour. Otherwise the sizes must not add
// up to more than points.size(), as subspan requires. The current position stays unchanged.
void TMetaCanvas::Polygon(std::span<const TMetaPoint> points,
                          std::span<const std::uint32_t> contourSizes) {
    if (points.empty()) return;
    if (inPathBracket_) {
        std::size_t at = 0;
        const std::uint32_t whole = static_cast<std::uint32_t>(points.size());
        for (const std::uint32_t size :
             contourSizes.empty() ? std::span{&whole, 1} : contourSizes) {
            // Each contour gets its own closed figure, so what is drawn next starts another one.
            TFigure& figure = path_.emplace_back();
            AppendPixels(figure.points, points.subspan(at, size));
            at += size;
            figure.closed = true;
        }
        return;
    }
    TMetaItem& item = NewItem(TMetaShape::Polygon);
    item.points.reserve(points.size());
    AppendPixels(item.points, points);
    item.contourSizes.assign(contourSizes.begin(), contourSizes.end());
}

// ---- clipping

void TMetaCanvas::ClipToPixelBox(TMetaPoint a, TMetaPoint b, TClipCombine how) {
    TMetaPoint box[2] = {{std::min(a.x, b.x), std::min(a.y, b.y)},
                         {std::max(a.x, b.x), std::max(a.y, b.y)}};
    if (how == TClipCombine::Intersect && state_.clipped) {
        box[0] = {std::max(box[0].x, state_.clipBox[0].x), std::max(box[0].y, state_.clipBox[0].y)};
        box[1] = {std::min(box[1].x, state_.clipBox[1].x), std::min(box[1].y, state_.clipBox[1].y)};
        // Box 0..10 against a clip of 20..30 gives low 20 and high 10; raising high to 20 leaves
        // an empty box that later intersections can work with.
        box[1] = {std::max(box[0].x, box[1].x),
                  std::max(box[0].y, box[1].y)};  // empty, not inside out
    }
    state_.clipped = true;
    state_.clipBox[0] = box[0];
    state_.clipBox[1] = box[1];
}

void TMetaCanvas::ClipToBox(TMetaPoint a, TMetaPoint b, TClipCombine how) {
    // A turned box clips to its bounding box.
    const TMetaPoint corners[] = {ToPixel(a), ToPixel(b), ToPixel({a.x, b.y}), ToPixel({b.x, a.y})};
    TMetaPoint low = corners[0], high = corners[0];
    for (const TMetaPoint& p : corners) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    ClipToPixelBox(low, high, how);
}

void TMetaCanvas::ClipToDeviceBox(TMetaPoint a, TMetaPoint b, TClipCombine how) {
    // Device coordinates skip the world transform and the page mapping, and take only the device's
    // scale and offset.
    const auto toPixel = [&](TMetaPoint d) {
        return TMetaPoint{WithinCoordinateLimit(d.x * device_.scaleX + device_.offsetX),
                          WithinCoordinateLimit(d.y * device_.scaleY + device_.offsetY)};
    };
    ClipToPixelBox(toPixel(a), toPixel(b), how);
}

// Uses up the path and ends the bracket. The clip becomes the bounding box of the path's points,
// and a path without points leaves the clip as it was.
void TMetaCanvas::ClipToPath(TClipCombine how) {
    std::vector<TFigure> figures = std::move(path_);
    path_.clear();
    inPathBracket_ = false;
    bool any = false;
    TMetaPoint low{}, high{};
    for (const TFigure& f : figures) {
        for (const TMetaPoint& p : f.points) {
            low = any ? TMetaPoint{std::min(low.x, p.x), std::min(low.y, p.y)} : p;
            high = any ? TMetaPoint{std::max(high.x, p.x), std::max(high.y, p.y)} : p;
            any = true;
        }
    }
    if (any) ClipToPixelBox(low, high, how);
}

// ---- paths

void TMetaCanvas::BeginPath() {
    // Anything left from an earlier path is dropped here.
    path_.clear();
    inPathBracket_ = true;
}

void TMetaCanvas::AbortPath() {
    path_.clear();
    inPathBracket_ = false;
}

void TMetaCanvas::CloseFigure() {
    // Only sets a flag: PaintPath adds the closing segment when stroking, and the next line starts
    // a new figure.
    if (!path_.empty()) path_.back().closed = true;
}

// Uses up the path and ends the bracket, even when nothing is drawn. With fill, all figures become
// contours of one polygon, so the fill rule works across them and can leave holes; without it,
// each figure becomes a polyline of its own.
void TMetaCanvas::PaintPath(bool stroke, bool fill) {
    std::vector<TFigure> figures = std::move(path_);
    path_.clear();
    inPathBracket_ = false;
    // Figures with fewer than two points draw nothing; removing them also makes the front() below
    // valid.
    std::erase_if(figures, [](const TFigure& f) { return f.points.size() < 2; });
    if (figures.empty()) return;
    if (fill) {
        TMetaItem& item = NewItem(TMetaShape::Polygon);
        // A fill without stroke hides the pen on this item only; the selected pen stays as it is.
        item.pen.visible = item.pen.visible && stroke;
        for (const TFigure& f : figures) {
            item.points.insert(item.points.end(), f.points.begin(), f.points.end());
            item.contourSizes.push_back(static_cast<std::uint32_t>(f.points.size()));
        }
        return;
    }
    for (TFigure& f : figures) {
        // A polyline does not close itself, so the start is repeated: A B C becomes A B C A.
        if (f.closed) f.points.push_back(f.points.front());
        NewItem(TMetaShape::Polyline).points = std::move(f.points);
    }
}

}  // namespace metafile
