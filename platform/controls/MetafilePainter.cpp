#include "platform/controls/MetafilePainter.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "platform/controls/Image.h"

namespace {

QColor ColourOf(TColor colour) { return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)); }

QPointF PointOf(const TMetaPoint& point) { return {point.x, point.y}; }

QRectF BoxOf(const TMetaPoint& first, const TMetaPoint& second) {
    return QRectF(PointOf(first), PointOf(second)).normalized();
}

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
    }
    return Qt::SolidLine;
}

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

QPen PenOf(const TMetaPen& pen) {
    if (!pen.visible) return Qt::NoPen;
    // Width 0 is Qt's one-pixel cosmetic pen; wide pens end and join round, as the formats' do.
    QPen qtPen(QBrush(ColourOf(pen.colour)), pen.width > 0 ? pen.width : 0, StyleOf(pen.dash),
               Qt::RoundCap, Qt::RoundJoin);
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

QPainterPath PolygonPath(const TMetaItem& item) {
    QPainterPath path;
    path.setFillRule(item.windingFill ? Qt::WindingFill : Qt::OddEvenFill);
    std::vector<std::uint32_t> sizes = item.contourSizes;
    if (sizes.empty()) sizes.push_back(static_cast<std::uint32_t>(item.points.size()));
    std::size_t next = 0;
    for (const std::uint32_t count : sizes) {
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
    QPointF offset;
    const double width = metrics.horizontalAdvance(text);
    if (item.textAnchorX == TMetaTextAnchorX::Centre) offset.setX(-width / 2);
    if (item.textAnchorX == TMetaTextAnchorX::Right) offset.setX(-width);
    if (item.textAnchorY == TMetaTextAnchorY::Top) offset.setY(metrics.ascent());
    if (item.textAnchorY == TMetaTextAnchorY::Bottom) offset.setY(-metrics.descent());
    return offset;
}

void DrawText(QPainter& painter, const TMetaItem& item, const QFont& baseFont) {
    if (item.points.empty() || item.fontHeight <= 0 || item.text.empty()) return;
    const QFont font = FontOf(item, baseFont);
    const QString text = QString::fromStdString(item.text);
    painter.setFont(font);
    painter.setPen(ColourOf(item.textColour));
    painter.translate(PointOf(item.points[0]));
    painter.rotate(-item.angle);  // counterclockwise on a y-down screen
    painter.drawText(TextOffset(item, QFontMetricsF(font), text), text);
}

void DrawItem(QPainter& painter, const TMetaItem& item, const QFont& baseFont) {
    painter.setPen(PenOf(item.pen));
    painter.setBrush(BrushOf(item.brush));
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
        case TMetaShape::Ellipse:
            painter.drawEllipse(BoxOf(item));
            break;
        case TMetaShape::Image:
            painter.drawImage(BoxOf(item), ImageOf(item.image));
            break;
        case TMetaShape::Text:
            DrawText(painter, item, baseFont);
            break;
    }
}

}  // namespace

void DrawDisplayList(QPainter& painter, const TMetaDisplayList& list, const QFont& baseFont) {
    for (const TMetaItem& item : list.items) {
        painter.save();
        if (item.clipped) {
            painter.setClipRect(BoxOf(item.clipBox[0], item.clipBox[1]), Qt::IntersectClip);
        }
        DrawItem(painter, item, baseFont);
        painter.restore();
    }
}
