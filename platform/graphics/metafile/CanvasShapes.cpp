// The canvas's boxes, arcs, images and texts.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/graphics/metafile/CanvasLimits.h"
#include "platform/graphics/metafile/MetaCanvas.h"

namespace metafile {

namespace {

// Raster operations of blits without a source, as both forms number them.
constexpr std::uint32_t kPatCopy = 0x00F00021, kBlackness = 0x00000042, kWhiteness = 0x00FF0062;

// Text alignment: each field's mask, then the values it takes (left and top are 0).
constexpr std::uint32_t kTaHorizontalMask = 6, kTaRight = 2, kTaCentre = 6;
// Baseline (24) contains the bottom bit (8), just as centre (6) contains the right bit (2), so a
// field must be masked and compared whole; testing the bit alone would take baseline text for
// bottom text.
constexpr std::uint32_t kTaVerticalMask = 24, kTaBottom = 8, kTaBaseline = 24;
constexpr std::uint32_t kTaUpdateCp = 1;
// A font height of zero asks for the device's default font.
constexpr double kDefaultFontPixels = 12;
// A positive font height is the cell height; the em is about this much of it in common fonts.
constexpr double kEmPerCell = 1 / 1.15;

// The point at angle t (radians, counterclockwise on a y-down screen) of an ellipse.
TMetaPoint OnEllipse(TMetaPoint centre, double rx, double ry, double t) {
    return {centre.x + rx * std::cos(t), centre.y - ry * std::sin(t)};
}

// Points of the arc from angle `from` through `sweep` radians, both ends included.
std::vector<TMetaPoint> ArcPoints(TMetaPoint centre, double rx, double ry, double from,
                                  double sweep) {
    // A quarter turn gives 64 / 4 = 16 segments and so 17 points; a tiny sweep still gets 4
    // segments.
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

// The corners may come in any order. Under an axis-aligned map the box becomes one item of two
// pixel corners; otherwise its outline goes to Polygon, still in logical units.
void TMetaCanvas::AddBox(TMetaShape shape, TMetaPoint a, TMetaPoint b) {
    if (!LogicalToPixel().AxisAligned() || inPathBracket_) {
        // A turned box is no longer a box: give its outline.
        std::vector<TMetaPoint> outline;
        if (shape == TMetaShape::Ellipse) {
            const double cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2;
            const double rx = (b.x - a.x) / 2, ry = (b.y - a.y) / 2;
            // Stops one step short of the full turn, whose point would repeat the first.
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
    // The corners are sorted after mapping, since a mirroring map swaps them: (50, 10) and (20,
    // 40) are stored as (20, 10) and (50, 40).
    const TMetaPoint p = ToPixel(a), q = ToPixel(b);
    NewItem(shape).points = {{std::min(p.x, q.x), std::min(p.y, q.y)},
                             {std::max(p.x, q.x), std::max(p.y, q.y)}};
}

// Start and end need not lie on the ellipse: only their directions from the centre count.
void TMetaCanvas::Arc(TMetaPoint a, TMetaPoint b, TMetaPoint start, TMetaPoint end, TArcKind kind) {
    const TMetaPoint centre{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const double rx = std::abs(b.x - a.x) / 2, ry = std::abs(b.y - a.y) / 2;
    // A flat box draws nothing, and angleOf below divides by both radii.
    if (rx == 0 || ry == 0) return;
    const auto angleOf = [&](TMetaPoint p) {
        // Dividing by the radii turns the ellipse into a unit circle. With rx 20 and ry 10, a
        // point 20 right of the centre and 10 above it gives atan2(1, 1), 45 degrees.
        return std::atan2(-(p.y - centre.y) / ry, (p.x - centre.x) / rx);
    };
    const double from = angleOf(start);
    double sweep = angleOf(end) - from;
    constexpr double kTurn = 2 * std::numbers::pi;
    // The plain difference can point the wrong way round, so a turn is added or taken off. From
    // 170 to -170 degrees it is -340: kept when clockwise, 20 when counterclockwise. Equal angles
    // give a whole turn, not an empty arc.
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
            // With the centre as last point, the polygon's final two edges are the pie's radii; a
            // chord leaves it out and closes straight from end to start.
            points.push_back(centre);
            return Polygon(points, {});
    }
}

void TMetaCanvas::AngleArc(TMetaPoint centre, double radius, double startAngle, double sweepAngle) {
    constexpr double kRadians = std::numbers::pi / 180;
    // A sweep of more than a few turns draws nothing new, and must not cost points.
    const double sweep = std::clamp(sweepAngle, -720.0, 720.0) * kRadians;
    // The clamp has already made an infinite sweep two turns, but NaN passes through it and is
    // caught here, with any start angle that is not finite.
    if (!std::isfinite(startAngle) || !std::isfinite(sweep)) return;
    PolylineTo(ArcPoints(centre, radius, radius, std::fmod(startAngle, 360) * kRadians, sweep));
}

void TMetaCanvas::Rectangle(TMetaPoint a, TMetaPoint b) { AddBox(TMetaShape::Rectangle, a, b); }
void TMetaCanvas::Ellipse(TMetaPoint a, TMetaPoint b) { AddBox(TMetaShape::Ellipse, a, b); }

// Fills without an outline by changing the pen and brush in the state, drawing through AddBox and
// putting the whole state back.
void TMetaCanvas::FillBox(TMetaPoint a, TMetaPoint b, TColor colour) {
    const TDcState saved = state_;
    state_.pen.visible = false;
    state_.brush = {true, colour};
    // The flag is not part of the saved state. It is cleared so that the fill is drawn at once
    // even while a path is open, then restored.
    const bool inPath = inPathBracket_;
    inPathBracket_ = false;
    AddBox(TMetaShape::Rectangle, a, b);
    inPathBracket_ = inPath;
    state_ = saved;
}

// Only these three operations draw; any other code leaves the canvas as it is. Black and white
// ignore the brush, the pattern copy needs a visible one.
void TMetaCanvas::PatternBlit(std::uint32_t rop, TMetaPoint a, TMetaPoint b) {
    if (rop == kPatCopy && state_.brush.visible) FillBox(a, b, state_.brush.colour);
    if (rop == kBlackness) FillBox(a, b, clBlack);
    if (rop == kWhiteness) FillBox(a, b, clWhite);
}

// The image is taken by value because mirroring reorders its pixels in place before it moves into
// the item. The pixels must hold width x height entries, row after row.
void TMetaCanvas::Image(TMetaPoint a, TMetaPoint b, TArgbImage image) {
    if (image.width <= 0 || image.height <= 0) return;
    const TAffine m = LogicalToPixel();
    const TMetaPoint p = ToPixel(a), q = ToPixel(b);
    // Two corners are not enough for a turned box: a square turned by 45 degrees has a and b on
    // one vertical or horizontal line, and only the other two show its extent across it.
    const TMetaPoint r = ToPixel({a.x, b.y}), s = ToPixel({b.x, a.y});
    const std::ptrdiff_t w = image.width, h = image.height;
    const auto row = [&](std::ptrdiff_t y) { return image.pixels.begin() + y * w; };
    // A mirroring map shows the image mirrored; a turning one is drawn into its bounding box.
    if (m.AxisAligned() && p.x > q.x) {
        for (std::ptrdiff_t y = 0; y < h; ++y) std::reverse(row(y), row(y + 1));
    }
    if (m.AxisAligned() && p.y > q.y) {
        // Half the rows suffice, as going on would swap them back; with 5 rows, 0 and 4 then 1 and
        // 3 change places and row 2 stays.
        for (std::ptrdiff_t y = 0; y < h / 2; ++y)
            std::swap_ranges(row(y), row(y + 1), row(h - 1 - y));
    }
    TMetaItem& item = NewItem(TMetaShape::Image);
    item.points = {{std::min({p.x, q.x, r.x, s.x}), std::min({p.y, q.y, r.y, s.y})},
                   {std::max({p.x, q.x, r.x, s.x}), std::max({p.y, q.y, r.y, s.y})}};
    item.image = std::move(image);
}

// Draws the text as one item, or, when there are advances for it, one item per character placed
// along the baseline.
void TMetaCanvas::Text(TMetaPoint reference, const TText& text, std::span<const double> advances) {
    if (text.empty()) return;
    const std::uint32_t align = state_.textAlign;
    const TMetaTextAnchorX anchorX =
        (align & kTaHorizontalMask) == kTaCentre  ? TMetaTextAnchorX::Centre
        : (align & kTaHorizontalMask) == kTaRight ? TMetaTextAnchorX::Right
                                                  : TMetaTextAnchorX::Left;
    const bool fromPosition = (align & kTaUpdateCp) != 0;
    const TMetaPoint origin = fromPosition ? state_.position : reference;
    std::size_t units = 0;
    for (const TTextChar& c : text) units += c.units;
    // Advances count units, and a character may span several, so the check is against the unit
    // total; it keeps the indexing below in range.
    if (text.size() < 2 || advances.size() < units) {
        return AddText(ToPixel(origin), Joined(text), anchorX);
    }
    std::vector<double> widths;
    double total = 0;
    // The offset must grow by this character's units before i moves on. Units 1, 2, 1 with
    // advances 5, 6, 0, 7 give widths 5, 6, 7 and a total of 18.
    for (std::size_t i = 0, at = 0; i < text.size(); at += text[i].units, ++i) {
        double width = 0;
        for (std::uint32_t u = 0; u < text[i].units; ++u) width += advances[at + u];
        widths.push_back(width);
        total += width;
    }
    // Along the baseline, in logical units: the escapement turns it.
    const double angle = state_.font.escapement / 10 * std::numbers::pi / 180;
    // Escapement is in tenths of a degree and y grows downwards, so 900 gives (0, -1), straight
    // up.
    const TMetaPoint along{std::cos(angle), -std::sin(angle)};
    // The anchor is settled here for the whole run, as each character is then placed by its left
    // edge: a total of 18 starts at -9 when centred and at -18 when right-aligned.
    double at = anchorX == TMetaTextAnchorX::Centre  ? -total / 2
                : anchorX == TMetaTextAnchorX::Right ? -total
                                                     : 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A space makes no item, but its width still moves the next character.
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
    // A negative height is the em itself and a positive one is reduced to it: at scale 1, -23
    // stays 23 and 23 becomes 20. The default for zero is already in pixels and is not scaled.
    item.fontHeight =
        font.height == 0
            ? kDefaultFontPixels
            : std::min(std::abs(font.height) * PixelScale() * (font.height > 0 ? kEmPerCell : 1),
                       SizeLimit());
    item.textColour = state_.textColour;
    item.fontFace = font.face;
    // Zero or less means no stated weight and becomes normal, 400; a small positive one such as 50
    // is raised to 100.
    item.fontWeight = font.weight <= 0 ? 400 : std::clamp(font.weight, 100, 900);
    item.italic = font.italic;
    item.underline = font.underline;
    item.strikeOut = font.strikeOut;
    item.angle = std::fmod(font.escapement / 10, 360);
    item.textAnchorX = anchorX;
    const std::uint32_t vertical = state_.textAlign & kTaVerticalMask;
    item.textAnchorY = vertical == kTaBaseline ? TMetaTextAnchorY::Baseline
                       : vertical == kTaBottom ? TMetaTextAnchorY::Bottom
                                               : TMetaTextAnchorY::Top;
}

}  // namespace metafile
