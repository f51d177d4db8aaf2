#include "platform/controls/Image.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>

#include "platform/graphics/Exceptions.h"

TImage::TImage(QWidget* owner) : QWidget(owner) {
    setFocusPolicy(Qt::NoFocus);
    picture_.SetOnChange([this] { update(); });
}

TCanvas& TImage::Canvas() {
    if (picture_.Empty())
        picture_.SetGraphic(std::make_unique<TBitmap>(width(), height(), clWhite));
    TBitmap* bitmap = picture_.Bitmap();
    if (!bitmap) throw EInvalidOperation(std::string(kCanvasNeedsBitmapMessage));
    return bitmap->Canvas();
}

void TImage::LoadPictureFromFile(const std::string& path) {
    picture_.LoadFromFile(path);
    pictureFileName_ = path;
}

void TImage::paintEvent(QPaintEvent*) {
    const TGraphic* graphic = picture_.Graphic();
    if (!graphic) return;
    QPainter painter(this);
    painter.setClipRect(rect());
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(graphic)) {
        painter.drawImage(0, 0, ImageOf(*bitmap, size()));
    } else if (const auto* icon = dynamic_cast<const TIcon*>(graphic)) {
        painter.drawImage(0, 0, ImageOf(icon->Image()));
    } else if (const auto* metafile = dynamic_cast<const TMetafile*>(graphic)) {
        DrawDisplayList(painter, metafile->DisplayList(), font());
    }
}

namespace {

QRgb RgbOf(TColor colour) { return qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour)); }
QColor ColourOf(TColor colour) { return QColor(RgbOf(colour)); }

QPointF PointOf(const TMetaPoint& point) { return {point.x, point.y}; }

QRectF BoxOf(const TMetaItem& item) {
    if (item.points.size() < 2) return {};
    return QRectF(PointOf(item.points[0]), PointOf(item.points[1])).normalized();
}

QPen PenOf(const TMetaPen& pen) {
    if (!pen.visible) return Qt::NoPen;
    QPen qtPen(ColourOf(pen.colour));
    qtPen.setWidthF(pen.width > 0 ? pen.width : 0);  // 0: Qt's one-pixel cosmetic pen
    return qtPen;
}

QBrush BrushOf(const TMetaBrush& brush) {
    return brush.visible ? QBrush(ColourOf(brush.colour)) : QBrush(Qt::NoBrush);
}

QPainterPath PolygonPath(const TMetaItem& item) {
    QPainterPath path;
    path.setFillRule(item.windingFill ? Qt::WindingFill : Qt::OddEvenFill);
    std::vector<std::uint32_t> sizes = item.contourSizes;
    if (sizes.empty()) sizes.push_back(static_cast<std::uint32_t>(item.points.size()));
    std::size_t next = 0;
    for (std::uint32_t count : sizes) {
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

}  // namespace

QImage ImageOf(const TBitmap& bitmap, QSize limit) {
    const int width = std::min(bitmap.Width(), limit.width());
    const int height = std::min(bitmap.Height(), limit.height());
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) line[x] = RgbOf(bitmap.Pixel(x, y));
    }
    return image;
}

QImage ImageOf(const TArgbImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<std::size_t>(image.width) * image.height)
        return {};
    QImage result(image.width, image.height, QImage::Format_ARGB32);
    for (int y = 0; y < image.height; ++y) {
        std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width,
                    image.width, reinterpret_cast<QRgb*>(result.scanLine(y)));
    }
    return result;
}

void DrawDisplayList(QPainter& painter, const TMetaDisplayList& list, const QFont& baseFont) {
    for (const TMetaItem& item : list.items) {
        painter.setPen(PenOf(item.pen));
        painter.setBrush(BrushOf(item.brush));
        switch (item.shape) {
            case TMetaShape::Polyline: {
                QPolygonF line;
                for (const TMetaPoint& point : item.points) line << PointOf(point);
                painter.drawPolyline(line);
                break;
            }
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
            case TMetaShape::Text: {
                if (item.points.empty() || item.fontHeight <= 0) break;
                QFont font = baseFont;
                font.setPixelSize(std::max(1, static_cast<int>(item.fontHeight + 0.5)));
                painter.setFont(font);
                painter.setPen(ColourOf(item.textColour));
                const QFontMetricsF metrics(font);
                painter.drawText(PointOf(item.points[0]) + QPointF(0, metrics.ascent()),
                                 QString::fromStdString(item.text));
                break;
            }
        }
    }
}
