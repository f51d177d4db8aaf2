/*
 * Draws a metafile's display list through QPainter, onto a caller's painter or into a transparent
 * image of its own. The painter's device and clip are first turned into a view in picture
 * coordinates; the items handed back for that view then go one by one to image, text or shape
 * drawing. A shape that stays near the view is given to Qt whole, while one reaching far beyond it
 * is cut first. Pen and brush are remembered from item to item in one TPainterState, so code that
 * sets them on the painter directly, or restores the painter, has to be followed by Forget().
 */
#include "platform/controls/MetafilePainter.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "platform/graphics/metafile/MetafileClipping.h"

namespace {

QColor ColourOf(TColor colour) { return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)); }

QPointF PointOf(const TMetaPoint& point) { return {point.x, point.y}; }

// The two corners may come in either order: (10, 8) and (2, 3) give the box at (2, 3), 8 wide and
// 5 high.
QRectF BoxOf(const TMetaPoint& first, const TMetaPoint& second) {
    return QRectF(PointOf(first), PointOf(second)).normalized();
}

// Reads the first two points as opposite corners; with fewer there is no box, and the null
// rectangle keeps the indexing in range.
QRectF BoxOf(const TMetaItem& item) {
    return item.points.size() < 2 ? QRectF() : BoxOf(item.points[0], item.points[1]);
}

Qt::PenStyle StyleOf(TMetaDash dash) {
    switch (dash) {
        case TMetaDash::Solid:
            return Qt::SolidLine;
        case TMetaDash::Dash:
            return Qt::DashLine;
        case TMetaDash::Dot:
            return Qt::DotLine;
        case TMetaDash::DashDot:
            return Qt::DashDotLine;
        case TMetaDash::DashDotDot:
            return Qt::DashDotDotLine;
        case TMetaDash::User:
            return Qt::CustomDashLine;
    }
    // Reached just for a value outside the enumeration; with no default above, a compiler can
    // still warn when a new dash is left out of the switch.
    return Qt::SolidLine;
}

Qt::PenCapStyle CapOf(TMetaCap cap) {
    switch (cap) {
        case TMetaCap::Square:
            return Qt::SquareCap;
        case TMetaCap::Flat:
            return Qt::FlatCap;
        default:
            return Qt::RoundCap;
    }
}

Qt::PenJoinStyle JoinOf(TMetaJoin join) {
    switch (join) {
        case TMetaJoin::Bevel:
            return Qt::BevelJoin;
        case TMetaJoin::Miter:
            return Qt::MiterJoin;
        default:
            return Qt::RoundJoin;
    }
}

// The formats draw a miter whole while it is at most ten pen widths from its inner corner to its
// tip (their default limit); Qt measures from the joint, half of that.
constexpr double kMiterLimit = 5;

Qt::BrushStyle StyleOf(TMetaHatch hatch) {
    switch (hatch) {
        case TMetaHatch::None:
            return Qt::SolidPattern;
        case TMetaHatch::Horizontal:
            return Qt::HorPattern;
        case TMetaHatch::Vertical:
            return Qt::VerPattern;
        case TMetaHatch::ForwardDiagonal:
            return Qt::FDiagPattern;
        case TMetaHatch::BackwardDiagonal:
            return Qt::BDiagPattern;
        case TMetaHatch::Cross:
            return Qt::CrossPattern;
        case TMetaHatch::DiagonalCross:
            return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

// Builds the Qt pen from scratch; TPainterState calls this when the pen changes, while StrokeCut
// keeps one pen per shape and varies its dash offset.
QPen PenOf(const TMetaPen& pen) {
    if (!pen.visible) return Qt::NoPen;
    // Width 0 is Qt's one-pixel cosmetic pen.
    QPen qtPen(QBrush(ColourOf(pen.colour)), pen.width > 0 ? pen.width : 0, StyleOf(pen.dash),
               CapOf(pen.cap), JoinOf(pen.join));
    if (pen.join == TMetaJoin::Miter) qtPen.setMiterLimit(kMiterLimit);
    if (pen.dash == TMetaDash::User && pen.pattern) {
        // Qt counts dashes in pen widths.
        const double unit = std::max(1.0, pen.width);
        QList<qreal> lengths;
        for (const double length : *pen.pattern) lengths.append(length / unit);
        qtPen.setDashPattern(lengths);
    }
    return qtPen;
}

QBrush BrushOf(const TMetaBrush& brush) {
    return brush.visible ? QBrush(ColourOf(brush.colour), StyleOf(brush.hatch))
                         : QBrush(Qt::NoBrush);
}

QPolygonF PolylineOf(const TMetaItem& item) {
    QPolygonF line;
    for (const TMetaPoint& point : item.points) line << PointOf(point);
    return line;
}

// Puts all contours into one path, so that the fill rule sees them together and an inner contour
// can leave a hole in an outer one. Without contour sizes the points form a single contour.
QPainterPath PolygonPath(const TMetaItem& item) {
    QPainterPath path;
    path.setFillRule(item.windingFill ? Qt::WindingFill : Qt::OddEvenFill);
    std::vector<std::uint32_t> sizes = item.contourSizes;
    if (sizes.empty()) sizes.push_back(static_cast<std::uint32_t>(item.points.size()));
    std::size_t next = 0;
    for (const std::uint32_t count : sizes) {
        // Sizes are held to the points that exist: sizes 3 and 4 with five points give contours of
        // three and two points.
        const std::size_t end = std::min(item.points.size(), next + count);
        if (next >= end) break;
        QPolygonF contour;
        for (std::size_t i = next; i < end; ++i) contour << PointOf(item.points[i]);
        path.addPolygon(contour);
        path.closeSubpath();
        next = end;
    }
    return path;
}

// Starts from the base font, whose family stays when the item names none. Qt wants a pixel size
// above zero, so a height of 0.4, which rounds to 0, becomes 1; a weight of 950 is held to 900.
QFont FontOf(const TMetaItem& item, const QFont& baseFont) {
    QFont font = baseFont;
    if (!item.fontFace.empty()) font.setFamily(QString::fromStdString(item.fontFace));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(item.fontHeight))));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(item.fontWeight, 100, 900)));
    font.setItalic(item.italic);
    font.setUnderline(item.underline);
    font.setStrikeOut(item.strikeOut);
    return font;
}

// Where the text starts relative to its reference point, on its own baseline.
QPointF TextOffset(const TMetaItem& item, const QFontMetricsF& metrics, const QString& text) {
    // Qt draws from the left end of the baseline, so an anchor there needs no offset. For a text
    // 40 wide with an ascent of 12, a centred top anchor gives (-20, 12): half the width back, and
    // the baseline below the reference point.
    QPointF offset;
    const double width = metrics.horizontalAdvance(text);
    if (item.textAnchorX == TMetaTextAnchorX::Centre) offset.setX(-width / 2);
    if (item.textAnchorX == TMetaTextAnchorX::Right) offset.setX(-width);
    if (item.textAnchorY == TMetaTextAnchorY::Top) offset.setY(metrics.ascent());
    if (item.textAnchorY == TMetaTextAnchorY::Bottom) offset.setY(-metrics.descent());
    return offset;
}

// Leaves the painter moved, turned and with another font and pen, so the caller must save the
// painter before and restore it afterwards.
void DrawText(QPainter& painter, const TMetaItem& item, const QFont& baseFont) {
    if (item.points.empty() || item.fontHeight <= 0 || item.text.empty()) return;
    const QFont font = FontOf(item, baseFont);
    const QString text = QString::fromStdString(item.text);
    painter.setFont(font);
    painter.setPen(ColourOf(item.textColour));
    // The origin moves to the reference point before the turn, so the text rotates about that
    // point and the anchor offset runs along the turned baseline.
    painter.translate(PointOf(item.points[0]));
    painter.rotate(-item.angle);  // counterclockwise on a y-down screen
    painter.drawText(TextOffset(item, QFontMetricsF(font), text), text);
}

// The pen and brush last handed to the painter: Qt redoes its stroking and filling set-up on
// every change, which costs more than drawing a small shape, and runs of items share them.
class TPainterState {
public:
    // Both known flags start false, because the painter may arrive with any pen and brush; the
    // first SetPen and SetBrush therefore always reach it.
    explicit TPainterState(QPainter& painter) : painter_(painter) {}
    QPainter& Painter() { return painter_; }
    void SetPen(const TMetaPen& pen) {
        if (penKnown_ && Same(pen, pen_)) return;
        painter_.setPen(PenOf(pen));
        pen_ = pen;
        penKnown_ = true;
    }
    void SetBrush(const TMetaBrush& brush) {
        if (brushKnown_ && Same(brush, brush_)) return;
        painter_.setBrush(BrushOf(brush));
        brush_ = brush;
        brushKnown_ = true;
    }
    // After the painter's own state changed behind our back (a restore, a cut shape's pens).
    void Forget() { penKnown_ = brushKnown_ = false; }

private:
    // Invisible pens are equal whatever their other fields say, since PenOf turns them all into
    // Qt::NoPen; the details count once both are visible. Brushes below follow the same rule.
    static bool Same(const TMetaPen& a, const TMetaPen& b) {
        if (!a.visible || !b.visible) return a.visible == b.visible;
        return SamePen(a, b);
    }
    static bool Same(const TMetaBrush& a, const TMetaBrush& b) {
        if (!a.visible || !b.visible) return a.visible == b.visible;
        return a.colour == b.colour && a.hatch == b.hatch;
    }
    QPainter& painter_;
    TMetaPen pen_;
    TMetaBrush brush_;
    bool penKnown_ = false, brushKnown_ = false;
};

// Cuts each contour by itself but fills them as one path, which keeps holes open. The pen is off
// because the cut adds edges along the box that are not part of the outline.
void FillCut(QPainter& painter, const TMetaItem& item, const TOutlines& outlines,
             const TPixelBox& cut) {
    QPainterPath path;
    path.setFillRule(item.windingFill ? Qt::WindingFill : Qt::OddEvenFill);
    for (const TCurveOutline& outline : outlines.contours) {
        QPolygonF contour;
        for (const TMetaPoint& p : CutContour(outline.points, cut)) contour << PointOf(p);
        // Fewer than three points enclose no area, as when a contour lies wholly outside the box.
        if (contour.size() < 3) continue;
        path.addPolygon(contour);
        path.closeSubpath();
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(BrushOf(item.brush));
    painter.drawPath(path);
}

// Strokes the pieces of the outline separately, without the edges that a contour cut for filling
// would have along the box.
void StrokeCut(QPainter& painter, const TMetaItem& item, const TOutlines& outlines,
               const TPixelBox& cut) {
    QPen pen = PenOf(item.pen);
    const double dashUnit = std::max(1.0, item.pen.width);  // Qt's dashes count pen widths
    painter.setBrush(Qt::NoBrush);
    for (const TCurveOutline& outline : outlines.contours) {
        for (const TLineRun& run : CutLine(outline.points, outlines.closed, cut, outline.along)) {
            QPolygonF line;
            for (const TMetaPoint& p : run.points) line << PointOf(p);
            // Each piece takes up the dashes where the whole line would have them: a piece
            // starting 12 pixels along, with a pen 4 wide, gets an offset of 3. Without it the
            // pattern would begin anew at every cut.
            pen.setDashOffset(run.startsAt / dashUnit);
            painter.setPen(pen);
            painter.drawPolyline(line);
        }
    }
}

// A shape reaching far beyond what shows: its outlines cut to the view grown by the pen, so
// that the cut's own edges never show.
void DrawCut(QPainter& painter, const TMetaItem& item, const TPixelBox& view, double reach) {
    const TPixelBox cut = view.Grown(reach + 1);
    const TOutlines outlines = OutlinesOf(item, cut);
    // The fill comes first so that the outline lies over its edge; a polyline is open and has no
    // inside to fill.
    if (item.shape != TMetaShape::Polyline && item.brush.visible) {
        FillCut(painter, item, outlines, cut);
    }
    if (item.pen.visible) StrokeCut(painter, item, outlines, cut);
}

// Chooses between Qt's own primitives and the cut outlines. The bounds include the pen's reach, so
// a wide line counts as far as it paints, not just as far as its points.
void DrawShape(TPainterState& state, const TMetaItem& item, const TPixelBox& view) {
    QPainter& painter = state.Painter();
    const double reach = ShapeReach(item);
    const TPixelBox bounds = BoundsOf(item.points).Grown(reach);
    if (!view.Grown(kUncutReach).Contains(bounds)) {
        DrawCut(painter, item, view, reach);
        // The cut drawing set pens and brushes on the painter directly, so what the state
        // remembers no longer holds.
        return state.Forget();
    }
    state.SetPen(item.pen);
    state.SetBrush(item.brush);
    switch (item.shape) {
        case TMetaShape::Polyline:
            painter.drawPolyline(PolylineOf(item));
            break;
        case TMetaShape::Polygon:
            painter.drawPath(PolygonPath(item));
            break;
        case TMetaShape::Rectangle:
            painter.drawRect(BoxOf(item));
            break;
        default:
            painter.drawEllipse(BoxOf(item));
            break;
    }
}

void DrawItem(TPainterState& state, const TMetaItem& item, const QFont& baseFont,
              const TPixelBox& view) {
    QPainter& painter = state.Painter();
    switch (item.shape) {
        case TMetaShape::Image:
            // The image is stretched to the item's box. It uses neither pen nor brush, so the
            // remembered ones stay valid for the next shape.
            painter.drawImage(BoxOf(item), ArgbImageToQImage(item.image));
            break;
        case TMetaShape::Text:
            DrawText(painter, item, baseFont);
            break;
        default:
            DrawShape(state, item, view);
            break;
    }
}

// What of the picture shows through the painter, in the picture's pixels.
TPixelBox ViewOf(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    // The device's area is mapped back through the transform: a device 256 wide under a scale of 2
    // shows 128 picture pixels. Under a rotation this is the bounding box, which may be larger
    // than what shows but never smaller.
    QRectF view = painter.transform().inverted().mapRect(
        QRectF(0, 0, device ? device->width() : 0, device ? device->height() : 0));
    if (painter.hasClipping()) view = view.intersected(painter.clipBoundingRect());
    return {view.left(), view.top(), view.right(), view.bottom()};
}

}  // namespace

// Copies the pixels, so the result does not depend on the source's lifetime. A size of zero or
// less, or fewer pixels than the size needs, gives a null image; surplus pixels are ignored.
QImage ArgbImageToQImage(const TArgbImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() <
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return {};
    QImage result(image.width, image.height, QImage::Format_ARGB32);
    // Rows are copied one at a time to where QImage says each begins; the row offset is computed
    // in ptrdiff_t so that a large image doesn't overflow int.
    for (int y = 0; y < image.height; ++y) {
        std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width,
                    image.width, reinterpret_cast<QRgb*>(result.scanLine(y)));
    }
    return result;
}

bool DrawDisplayList(QPainter& painter, const TMetaDisplayList& list, const QFont& baseFont,
                     double budget) {
    // Taken before any item is drawn, while the transform and clip are still the caller's.
    const TPixelBox view = ViewOf(painter);
    TPainterState state(painter);
    return ForEachShownItem(
        list, view, budget, [&](const TMetaItem& item, const TPixelBox& itemView) {
            // Every item sets its pen and brush; only clipping and the text's turn outlast it.
            const bool keepsState = item.clipped || item.shape == TMetaShape::Text;
            if (keepsState) painter.save();
            if (item.clipped) {
                // Intersecting keeps the clip the caller set; replacing it would let an item paint
                // outside that area. The box is in picture coordinates, so it is set before a text
                // moves and turns the painter.
                painter.setClipRect(BoxOf(item.clipBox[0], item.clipBox[1]), Qt::IntersectClip);
            }
            DrawItem(state, item, baseFont, itemView);
            if (keepsState) {
                painter.restore();
                // The restore brought back the pen and brush from before the save, while the state
                // still remembers the item's own; without this the next shape could be drawn with
                // the wrong ones.
                state.Forget();
            }
        });
}

// Draws at the picture's own scale and cuts what doesn't fit: a list of 300 x 20 shown in 128 x 32
// gives an image of 128 x 20. The result of DrawDisplayList is not looked at, so the image is
// returned with whatever was painted.
QImage MetafileImage(const TMetaDisplayList& list, QSize shown, const QFont& baseFont,
                     double budget) {
    const QSize size = shown.boundedTo(QSize(list.width, list.height));
    // A negative width or height is raised to 0, which makes a null image; the check below returns
    // it before a painter is opened on it, as QPainter cannot paint on a null image.
    QImage image(size.expandedTo(QSize(0, 0)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (image.isNull()) return image;
    QPainter painter(&image);
    DrawDisplayList(painter, list, baseFont, budget);
    return image;
}
