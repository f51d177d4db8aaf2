#include "platform/graphics/metafile/MetaCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Exception.h"

namespace metafile {

namespace {

// Far beyond any picture, small enough that a painter never meets an overflow.
constexpr double kCoordinateLimit = 1e6;
// SaveDC costs a record; beyond this depth further saves fail, as they would on a device.
constexpr std::size_t kMaxSaveDepth = 1024;
// Every embedded image of one file together; a 64-megapixel picture is far beyond what the
// 128 x 32 display shows and still fits comfortably in memory.
constexpr std::uint64_t kImagePixelBudget = std::uint64_t{64} << 20;
// The display list of one file. A text record makes an item per character and an arc dozens of
// points, so the list can outgrow its file a hundredfold; these bounds keep it within about
// 150 MB, some forty times the busiest real drawing we have seen.
constexpr std::size_t kItemBudget = std::size_t{1} << 18;
constexpr std::size_t kPointBudget = std::size_t{1} << 22;
// Segments per cubic Bezier: smooth at the sizes the display shows.
constexpr int kBezierSegments = 16;
constexpr int kEllipseSegments = 64;
// A font height of zero asks for the device's default font.
constexpr double kDefaultFontPixels = 12;
// A positive font height is the cell height; the em is about this much of it in common fonts.
constexpr double kEmPerCell = 1 / 1.15;

// Raster operations of blits without a source, as both forms number them.
constexpr std::uint32_t kPatCopy = 0x00F00021, kBlackness = 0x00000042, kWhiteness = 0x00FF0062;

constexpr std::uint32_t kTaRightOrCentre = 6, kTaRight = 2, kTaCentre = 6;
constexpr std::uint32_t kTaVertical = 24, kTaBottom = 8, kTaBaseline = 24;

double Clamp(double v) {
    if (!std::isfinite(v)) return v > 0 ? kCoordinateLimit : (v < 0 ? -kCoordinateLimit : 0);
    return std::clamp(v, -kCoordinateLimit, kCoordinateLimit);
}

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
            return 0;
    }
}

bool SamePen(const TMetaPen& a, const TMetaPen& b) {
    return a.visible == b.visible && a.colour == b.colour && a.width == b.width && a.dash == b.dash;
}

// The point at angle t (radians, counterclockwise on a y-down screen) of an ellipse.
TMetaPoint OnEllipse(TMetaPoint centre, double rx, double ry, double t) {
    return {centre.x + rx * std::cos(t), centre.y - ry * std::sin(t)};
}

// Points of the arc from angle `from` through `sweep` radians, both ends included.
std::vector<TMetaPoint> ArcPoints(TMetaPoint centre, double rx, double ry, double from,
                                  double sweep) {
    const int segments = std::max(
        4,
        static_cast<int>(std::ceil(std::abs(sweep) / (2 * std::numbers::pi) * kEllipseSegments)));
    std::vector<TMetaPoint> points;
    points.reserve(static_cast<std::size_t>(segments) + 1);
    for (int k = 0; k <= segments; ++k) {
        points.push_back(OnEllipse(centre, rx, ry, from + sweep * k / segments));
    }
    return points;
}

}  // namespace

void FailBadMetafile() { throw EInvalidGraphic(std::string(kBadMetafileMessage)); }
void FailShortHeader() { throw EReadError(std::string(kStreamReadMessage)); }

TAffine TAffine::Then(const TAffine& t) const {
    return {m11 * t.m11 + m12 * t.m21,      m11 * t.m12 + m12 * t.m22,
            m21 * t.m11 + m22 * t.m21,      m21 * t.m12 + m22 * t.m22,
            dx * t.m11 + dy * t.m21 + t.dx, dx * t.m12 + dy * t.m22 + t.dy};
}

bool TAffine::Finite() const {
    return std::isfinite(m11) && std::isfinite(m12) && std::isfinite(m21) && std::isfinite(m22) &&
           std::isfinite(dx) && std::isfinite(dy);
}

TMetaCanvas::TMetaCanvas(TMetaDisplayList& out, const TDeviceFrame& device, const TDcState& initial)
    : out_(out), device_(device), state_(initial), imagePixelsLeft_(kImagePixelBudget) {}

// ---- mapping

void TMetaCanvas::SetMapMode(std::uint32_t mode) {
    if (mode < kMmText || mode > kMmAnisotropic) return;
    if ((mode == kMmIsotropic || mode == kMmAnisotropic) && state_.mapMode != kMmIsotropic &&
        state_.mapMode != kMmAnisotropic) {
        // The scaled modes start from the scale of the fixed mode they replace.
        const TAffine page = PageToPixel();
        state_.windowExt = {1, 1};
        state_.viewportExt = {page.m11 / device_.scaleX, page.m22 / device_.scaleY};
    }
    state_.mapMode = mode;
}

void TMetaCanvas::SetWindowOrg(double x, double y) { state_.windowOrg = {x, y}; }
void TMetaCanvas::SetViewportOrg(double x, double y) { state_.viewportOrg = {x, y}; }

void TMetaCanvas::SetWindowExt(double x, double y) {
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
    SetWindowExt(state_.windowExt.x * xNum / xDenom, state_.windowExt.y * yNum / yDenom);
}

void TMetaCanvas::ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom) {
    if (xDenom == 0 || yDenom == 0) return;
    SetViewportExt(state_.viewportExt.x * xNum / xDenom, state_.viewportExt.y * yNum / yDenom);
}

void TMetaCanvas::SetWorldTransform(const TAffine& xform) {
    if (xform.Finite()) state_.world = xform;
}

void TMetaCanvas::ModifyWorldTransform(const TAffine& xform, std::uint32_t mode) {
    enum : std::uint32_t { kIdentity = 1, kLeftMultiply = 2, kRightMultiply = 3, kSet = 4 };
    TAffine next;
    switch (mode) {
        case kIdentity:
            break;
        case kLeftMultiply:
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
    SetWorldTransform(next);
}

TAffine TMetaCanvas::PageToPixel() const {
    const TDcState& s = state_;
    double sx = 1, sy = 1;
    if (s.mapMode == kMmIsotropic || s.mapMode == kMmAnisotropic) {
        sx = s.viewportExt.x / s.windowExt.x;
        sy = s.viewportExt.y / s.windowExt.y;
        if (s.mapMode == kMmIsotropic) {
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
    return {ax,
            0,
            0,
            ay,
            (s.viewportOrg.x - s.windowOrg.x * sx) * device_.scaleX + device_.offsetX,
            (s.viewportOrg.y - s.windowOrg.y * sy) * device_.scaleY + device_.offsetY};
}

TMetaPoint TMetaCanvas::ToPixel(TMetaPoint logical) const {
    const TMetaPoint p = LogicalToPixel().Apply(logical);
    return {Clamp(p.x), Clamp(p.y)};
}

void TMetaCanvas::AppendPixels(std::vector<TMetaPoint>& pixels,
                               std::span<const TMetaPoint> logical) const {
    const TAffine m = LogicalToPixel();
    for (const TMetaPoint& p : logical) {
        const TMetaPoint q = m.Apply(p);
        pixels.push_back({Clamp(q.x), Clamp(q.y)});
    }
}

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
    saved_.resize(static_cast<std::size_t>(keep));
}

// ---- items

TMetaPen TMetaCanvas::PixelPen() const {
    const TDcPen& pen = state_.pen;
    const double width = pen.cosmetic ? 1 : pen.width * PixelScale();
    return {pen.visible, pen.colour, std::clamp(width, 1.0, SizeLimit()), pen.dash};
}

TMetaItem& TMetaCanvas::NewItem(TMetaShape shape) {
    // Only the last item still grows; the ones before it are counted once, here.
    if (!out_.items.empty()) finishedPoints_ += out_.items.back().points.size();
    if (out_.items.size() >= kItemBudget || finishedPoints_ > kPointBudget) FailBadMetafile();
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
    if (inPathBracket_) path_.push_back({});
}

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

std::vector<TMetaPoint> TMetaCanvas::FlattenBeziers(TMetaPoint start,
                                                    std::span<const TMetaPoint> controls) {
    std::vector<TMetaPoint> out;
    out.reserve(controls.size() / 3 * kBezierSegments);
    TMetaPoint p0 = start;
    for (std::size_t i = 0; i + 2 < controls.size(); i += 3) {
        const TMetaPoint p1 = controls[i], p2 = controls[i + 1], p3 = controls[i + 2];
        for (int k = 1; k <= kBezierSegments; ++k) {
            const double t = static_cast<double>(k) / kBezierSegments, u = 1 - t;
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
    Polyline(line);
}

void TMetaCanvas::PolyBezierTo(std::span<const TMetaPoint> points) {
    PolylineTo(FlattenBeziers(state_.position, points));
}

void TMetaCanvas::Polygon(std::span<const TMetaPoint> points,
                          std::span<const std::uint32_t> contourSizes) {
    if (points.empty()) return;
    if (inPathBracket_) {
        std::size_t at = 0;
        const std::uint32_t whole = static_cast<std::uint32_t>(points.size());
        for (const std::uint32_t size :
             contourSizes.empty() ? std::span{&whole, 1} : contourSizes) {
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

void TMetaCanvas::AddBox(TMetaShape shape, TMetaPoint a, TMetaPoint b) {
    if (!LogicalToPixel().AxisAligned() || inPathBracket_) {
        // A turned box is no longer a box: give its outline.
        std::vector<TMetaPoint> outline;
        if (shape == TMetaShape::Ellipse) {
            const double cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2;
            const double rx = (b.x - a.x) / 2, ry = (b.y - a.y) / 2;
            for (int k = 0; k < kEllipseSegments; ++k) {
                const double t = 2 * std::numbers::pi * k / kEllipseSegments;
                outline.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
            }
        } else {
            outline = {a, {b.x, a.y}, b, {a.x, b.y}};
        }
        Polygon(outline, {});
        return;
    }
    const TMetaPoint p = ToPixel(a), q = ToPixel(b);
    NewItem(shape).points = {{std::min(p.x, q.x), std::min(p.y, q.y)},
                             {std::max(p.x, q.x), std::max(p.y, q.y)}};
}

void TMetaCanvas::Arc(TMetaPoint a, TMetaPoint b, TMetaPoint start, TMetaPoint end, TArcKind kind) {
    const TMetaPoint centre{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const double rx = std::abs(b.x - a.x) / 2, ry = std::abs(b.y - a.y) / 2;
    if (rx == 0 || ry == 0) return;
    const auto angleOf = [&](TMetaPoint p) {
        return std::atan2(-(p.y - centre.y) / ry, (p.x - centre.x) / rx);
    };
    const double from = angleOf(start);
    double sweep = angleOf(end) - from;
    constexpr double kTurn = 2 * std::numbers::pi;
    if (state_.clockwiseArcs) {
        sweep = sweep >= 0 ? sweep - kTurn : sweep;
    } else {
        sweep = sweep <= 0 ? sweep + kTurn : sweep;
    }
    std::vector<TMetaPoint> points = ArcPoints(centre, rx, ry, from, sweep);
    switch (kind) {
        case TArcKind::Arc:
            return Polyline(points);
        case TArcKind::ArcTo:
            return PolylineTo(points);
        case TArcKind::Chord:
            return Polygon(points, {});
        case TArcKind::Pie:
            points.push_back(centre);
            return Polygon(points, {});
    }
}

void TMetaCanvas::AngleArc(TMetaPoint centre, double radius, double startAngle, double sweepAngle) {
    constexpr double kRadians = std::numbers::pi / 180;
    // A sweep of more than a few turns draws nothing new, and must not cost points.
    const double sweep = std::clamp(sweepAngle, -720.0, 720.0) * kRadians;
    if (!std::isfinite(startAngle) || !std::isfinite(sweep)) return;
    PolylineTo(ArcPoints(centre, radius, radius, std::fmod(startAngle, 360) * kRadians, sweep));
}

void TMetaCanvas::Rectangle(TMetaPoint a, TMetaPoint b) { AddBox(TMetaShape::Rectangle, a, b); }
void TMetaCanvas::Ellipse(TMetaPoint a, TMetaPoint b) { AddBox(TMetaShape::Ellipse, a, b); }

void TMetaCanvas::FillBox(TMetaPoint a, TMetaPoint b, TColor colour) {
    const TDcState saved = state_;
    state_.pen.visible = false;
    state_.brush = {true, colour};
    const bool inPath = inPathBracket_;
    inPathBracket_ = false;
    AddBox(TMetaShape::Rectangle, a, b);
    inPathBracket_ = inPath;
    state_ = saved;
}

void TMetaCanvas::PatternBlit(std::uint32_t rop, TMetaPoint a, TMetaPoint b) {
    if (rop == kPatCopy && state_.brush.visible) FillBox(a, b, state_.brush.colour);
    if (rop == kBlackness) FillBox(a, b, clBlack);
    if (rop == kWhiteness) FillBox(a, b, clWhite);
}

void TMetaCanvas::Image(TMetaPoint a, TMetaPoint b, TArgbImage image) {
    if (image.width <= 0 || image.height <= 0) return;
    const TAffine m = LogicalToPixel();
    const TMetaPoint p = ToPixel(a), q = ToPixel(b);
    const TMetaPoint r = ToPixel({a.x, b.y}), s = ToPixel({b.x, a.y});
    const std::size_t w = static_cast<std::size_t>(image.width);
    const std::size_t h = static_cast<std::size_t>(image.height);
    // A mirroring map shows the image mirrored; a turning one is drawn into its bounding box.
    if (m.AxisAligned() && p.x > q.x) {
        for (std::size_t y = 0; y < h; ++y) {
            std::reverse(image.pixels.begin() + y * w, image.pixels.begin() + (y + 1) * w);
        }
    }
    if (m.AxisAligned() && p.y > q.y) {
        for (std::size_t y = 0; y < h / 2; ++y) {
            std::swap_ranges(image.pixels.begin() + y * w, image.pixels.begin() + (y + 1) * w,
                             image.pixels.begin() + (h - 1 - y) * w);
        }
    }
    TMetaItem& item = NewItem(TMetaShape::Image);
    item.points = {{std::min({p.x, q.x, r.x, s.x}), std::min({p.y, q.y, r.y, s.y})},
                   {std::max({p.x, q.x, r.x, s.x}), std::max({p.y, q.y, r.y, s.y})}};
    item.image = std::move(image);
}

void TMetaCanvas::Text(TMetaPoint reference, const TText& text, std::span<const double> advances) {
    if (text.empty()) return;
    const std::uint32_t align = state_.textAlign;
    const TMetaTextAnchorX anchorX =
        (align & kTaRightOrCentre) == kTaCentre  ? TMetaTextAnchorX::Centre
        : (align & kTaRightOrCentre) == kTaRight ? TMetaTextAnchorX::Right
                                                 : TMetaTextAnchorX::Left;
    const bool fromPosition = (align & 1) != 0;  // TA_UPDATECP
    const TMetaPoint origin = fromPosition ? state_.position : reference;
    std::size_t units = 0;
    for (const TTextChar& c : text) units += c.units;
    if (text.size() < 2 || advances.size() < units) {
        return AddText(ToPixel(origin), Joined(text), anchorX);
    }
    std::vector<double> widths;
    double total = 0;
    for (std::size_t i = 0, at = 0; i < text.size(); at += text[i].units, ++i) {
        double width = 0;
        for (std::uint32_t u = 0; u < text[i].units; ++u) width += advances[at + u];
        widths.push_back(width);
        total += width;
    }
    // Along the baseline, in logical units: the escapement turns it.
    const double angle = state_.font.escapement / 10 * std::numbers::pi / 180;
    const TMetaPoint along{std::cos(angle), -std::sin(angle)};
    double at = anchorX == TMetaTextAnchorX::Centre  ? -total / 2
                : anchorX == TMetaTextAnchorX::Right ? -total
                                                     : 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i].utf8 != " ") {
            AddText(ToPixel({origin.x + along.x * at, origin.y + along.y * at}), text[i].utf8,
                    TMetaTextAnchorX::Left);
        }
        at += widths[i];
    }
    if (fromPosition && anchorX == TMetaTextAnchorX::Left) {
        state_.position = {origin.x + along.x * total, origin.y + along.y * total};
    }
}

void TMetaCanvas::AddText(TMetaPoint pixel, std::string text, TMetaTextAnchorX anchorX) {
    TMetaItem& item = NewItem(TMetaShape::Text);
    item.points = {pixel};
    item.text = std::move(text);
    const TDcFont& font = state_.font;
    item.fontHeight =
        font.height == 0
            ? kDefaultFontPixels
            : std::min(std::abs(font.height) * PixelScale() * (font.height > 0 ? kEmPerCell : 1),
                       SizeLimit());
    item.textColour = state_.textColour;
    item.fontFace = font.face;
    item.fontWeight = font.weight <= 0 ? 400 : std::clamp(font.weight, 100, 900);
    item.italic = font.italic;
    item.underline = font.underline;
    item.strikeOut = font.strikeOut;
    item.angle = std::fmod(font.escapement / 10, 360);
    item.textAnchorX = anchorX;
    const std::uint32_t vertical = state_.textAlign & kTaVertical;
    item.textAnchorY = vertical == kTaBaseline ? TMetaTextAnchorY::Baseline
                       : vertical == kTaBottom ? TMetaTextAnchorY::Bottom
                                               : TMetaTextAnchorY::Top;
}

// ---- clipping

void TMetaCanvas::ClipToPixelBox(TMetaPoint a, TMetaPoint b, TClipCombine how) {
    TMetaPoint box[2] = {{std::min(a.x, b.x), std::min(a.y, b.y)},
                         {std::max(a.x, b.x), std::max(a.y, b.y)}};
    if (how == TClipCombine::Intersect && state_.clipped) {
        box[0] = {std::max(box[0].x, state_.clipBox[0].x), std::max(box[0].y, state_.clipBox[0].y)};
        box[1] = {std::min(box[1].x, state_.clipBox[1].x), std::min(box[1].y, state_.clipBox[1].y)};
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
    const auto toPixel = [&](TMetaPoint d) {
        return TMetaPoint{Clamp(d.x * device_.scaleX + device_.offsetX),
                          Clamp(d.y * device_.scaleY + device_.offsetY)};
    };
    ClipToPixelBox(toPixel(a), toPixel(b), how);
}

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
    path_.clear();
    inPathBracket_ = true;
}

void TMetaCanvas::AbortPath() {
    path_.clear();
    inPathBracket_ = false;
}

void TMetaCanvas::CloseFigure() {
    if (!path_.empty()) path_.back().closed = true;
}

void TMetaCanvas::PaintPath(bool stroke, bool fill) {
    std::vector<TFigure> figures = std::move(path_);
    path_.clear();
    inPathBracket_ = false;
    std::erase_if(figures, [](const TFigure& f) { return f.points.size() < 2; });
    if (figures.empty()) return;
    if (fill) {
        TMetaItem& item = NewItem(TMetaShape::Polygon);
        item.pen.visible = item.pen.visible && stroke;
        for (const TFigure& f : figures) {
            item.points.insert(item.points.end(), f.points.begin(), f.points.end());
            item.contourSizes.push_back(static_cast<std::uint32_t>(f.points.size()));
        }
        return;
    }
    for (TFigure& f : figures) {
        if (f.closed) f.points.push_back(f.points.front());
        NewItem(TMetaShape::Polyline).points = std::move(f.points);
    }
}

void TMetaCanvas::ChargeImagePixels(std::uint64_t pixels) {
    if (pixels > imagePixelsLeft_) FailBadMetafile();
    imagePixelsLeft_ -= pixels;
}

}  // namespace metafile
