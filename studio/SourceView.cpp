#include "studio/SourceView.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Above this the pixmap is not enlarged further: the painter's own scaling keeps pixels square.
constexpr double kSharpestScale = 8.0;
}  // namespace

TSourceView::TSourceView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(120, 80);
    setCursor(Qt::OpenHandCursor);
}

void TSourceView::SetPicture(QImage picture) {
    picture_ = std::move(picture);
    Rescale();
    update();
}

void TSourceView::SetRegion(QRect region) {
    if (region == region_) return;
    region_ = region;
    // The scale follows the region too: a picture scaled for the old one would show blurred.
    if (std::min(Scale(), kSharpestScale) != scaledFor_) Rescale();
    update();
}

// The picture and the region both fit in the view, with a margin for the frame's outline.
double TSourceView::Scale() const {
    const QRect whole = QRect(QPoint(0, 0), picture_.size()).united(region_);
    if (whole.isEmpty()) return 1.0;
    const double fitted =
        std::min((width() - 16.0) / whole.width(), (height() - 16.0) / whole.height());
    return std::max(fitted, 1e-3);
}

QPointF TSourceView::Origin() const {
    const QRect whole = QRect(QPoint(0, 0), picture_.size()).united(region_);
    const double scale = Scale();
    return {(width() - whole.width() * scale) / 2 - whole.left() * scale,
            (height() - whole.height() * scale) / 2 - whole.top() * scale};
}

void TSourceView::Rescale() {
    scaled_ = QPixmap();
    scaledFor_ = 0;
    if (picture_.isNull()) return;
    const double scale = std::min(Scale(), kSharpestScale);
    scaledFor_ = scale;
    const QSize size(std::max(1, static_cast<int>(std::lround(picture_.width() * scale))),
                     std::max(1, static_cast<int>(std::lround(picture_.height() * scale))));
    scaled_ = QPixmap::fromImage(
        picture_.scaled(size, Qt::IgnoreAspectRatio,
                        scale < 1 ? Qt::SmoothTransformation : Qt::FastTransformation));
}

void TSourceView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    if (picture_.isNull()) {
        painter.setPen(palette().color(QPalette::BrightText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         tr("Open or drop a picture or a memory file"));
        return;
    }
    const double scale = Scale();
    const QPointF origin = Origin();
    const QRectF target(origin, QSizeF(picture_.width() * scale, picture_.height() * scale));
    // A checker shows where the picture is transparent.
    painter.fillRect(target, QBrush(palette().color(QPalette::Midlight), Qt::Dense4Pattern));
    painter.drawPixmap(target, scaled_, scaled_.rect());
    const QRectF frame(origin + QPointF(region_.left() * scale, region_.top() * scale),
                       QSizeF(region_.width() * scale, region_.height() * scale));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 160), 3));
    painter.drawRect(frame);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
    painter.drawRect(frame);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TSourceView::resizeEvent(QResizeEvent*) { Rescale(); }

void TSourceView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || picture_.isNull()) return;
    dragging_ = true;
    dragFrom_ = event->position();
    dragRest_ = {};
    setCursor(Qt::ClosedHandCursor);
}

void TSourceView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    const QPointF moved = (event->position() - dragFrom_) / Scale() + dragRest_;
    dragFrom_ = event->position();
    const int dx = static_cast<int>(std::trunc(moved.x())),
              dy = static_cast<int>(std::trunc(moved.y()));
    dragRest_ = moved - QPointF(dx, dy);
    if (dx != 0 || dy != 0) emit Moved(dx, dy);
}

void TSourceView::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
}

void TSourceView::keyPressEvent(QKeyEvent* event) {
    const int step = event->modifiers() & Qt::ShiftModifier ? 8 : 1;
    switch (event->key()) {
        case Qt::Key_Left:
            emit Moved(-step, 0);
            return;
        case Qt::Key_Right:
            emit Moved(step, 0);
            return;
        case Qt::Key_Up:
            emit Moved(0, -step);
            return;
        case Qt::Key_Down:
            emit Moved(0, step);
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}
