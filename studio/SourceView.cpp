/*
 * Draws a picture with an outlined region in a widget and turns the mouse, wheel and keys into
 * moves of the picture or changes of the view. Drawing and input share one mapping: a view point
 * is Origin() plus the picture point times Scale(), both worked out anew from the widget's size,
 * picture, region, zoom_ and pan_. Code that changes the scale calls Rescale(), which prepares
 * scaled_ for paintEvent or leaves it null so that the picture itself is drawn. A move is just
 * announced with Moved; the region changes when SetRegion is called.
 */
#include "studio/SourceView.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {
// Above this the pixmap is not enlarged further: the painter's own scaling keeps pixels square.
constexpr double kSharpestScale = 8.0;
// A scaled copy larger than this many views is not made: the part in view is drawn instead.
constexpr double kMostScaledViews = 4.0;
// Counted over the fitted scale: 256 is 256 times the size at which the whole fits, not 256 view
// pixels a picture pixel.
constexpr double kMostZoom = 256.0;
constexpr double kZoomStep = 1.25;
constexpr double kPanStep = 32.0;
}  // namespace

TSourceView::TSourceView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(120, 80);
    setCursor(Qt::OpenHandCursor);
}

void TSourceView::SetPicture(QImage picture) {
    picture_ = std::move(picture);
    zoom_ = 1;
    pan_ = {};
    Rescale();
    update();
}

void TSourceView::SetRegion(QRect region) {
    if (region == region_) return;
    // Set before Scale() is asked below, because FittedScale and Origin both take the region in.
    region_ = region;
    // The scale follows the region too: a picture scaled for the old one would show blurred.
    if (std::min(Scale(), kSharpestScale) != scaledFor_) Rescale();
    KeepRegionInView();
    update();
}

// Zoomed in, a region moved out of view brings the view after it: its frame stays in sight.
void TSourceView::KeepRegionInView() {
    if (zoom_ == 1.0) return;
    const QRectF frame(ViewOf(region_.topLeft()), QSizeF(region_.size()) * Scale());
    const QRectF room = QRectF(rect()).adjusted(8, 8, -8, -8);
    // Gives the shift that brings low..high into the room. With a room of 8..92, a frame at
    // 100..120 gives 92 - 120 = -28; a frame longer than the room is lined up by its start.
    const auto along = [](double low, double high, double roomLow, double roomHigh) {
        if (high - low > roomHigh - roomLow || low < roomLow) return roomLow - low;
        return high > roomHigh ? roomHigh - high : 0.0;
    };
    pan_ += QPointF(along(frame.left(), frame.right(), room.left(), room.right()),
                    along(frame.top(), frame.bottom(), room.top(), room.bottom()));
}

double TSourceView::Scale() const { return FittedScale() * zoom_; }

QPointF TSourceView::ViewOf(QPointF picturePoint) const {
    return Origin() + picturePoint * Scale();
}

// The picture point under `about` stays under it.
void TSourceView::ZoomBy(double factor, QPointF about) {
    // Taken before zoom_ changes, since Origin() and Scale() both depend on it.
    const QPointF under = (about - Origin()) / Scale();
    zoom_ = std::clamp(zoom_ * factor, 1.0, kMostZoom);
    if (zoom_ == 1.0) {
        pan_ = {};  // back to the whole in view
    } else {
        // ViewOf now uses the new zoom with the old pan. If the point would land at x 130 with the
        // pointer at 100, the pan shifts by -30.
        pan_ += about - ViewOf(under);
    }
    Rescale();
    update();
}

void TSourceView::ResetZoom() {
    zoom_ = 1;
    pan_ = {};
    Rescale();
    update();
}

void TSourceView::Pan(QPointF by) {
    pan_ += by;
    update();
}

// The picture and the region both fit in the view, with a margin for the frame's outline.
double TSourceView::FittedScale() const {
    const QRect whole = QRect(QPoint(0, 0), picture_.size()).united(region_);
    if (whole.isEmpty()) return 1.0;
    // Eight pixels are left free on each side. A whole of 128 x 64 in a 496 x 276 view gives the
    // smaller of 480 / 128 = 3.75 and 260 / 64 = 4.06.
    const double fitted =
        std::min((width() - 16.0) / whole.width(), (height() - 16.0) / whole.height());
    // A view narrower than its margins would give a scale of zero or less, and ZoomBy and
    // mouseMoveEvent divide by the scale.
    return std::max(fitted, 1e-3);
}

QPointF TSourceView::Origin() const {
    // The picture's own corner is wanted, not the whole's: a region starting at -10 at scale 2
    // puts the picture 20 view pixels right of the whole's left edge.
    const QRect whole = QRect(QPoint(0, 0), picture_.size()).united(region_);
    const double scale = Scale();
    return QPointF((width() - whole.width() * scale) / 2 - whole.left() * scale,
                   (height() - whole.height() * scale) / 2 - whole.top() * scale) +
           pan_;
}

void TSourceView::Rescale() {
    // Cleared first, so that each early return below leaves a null pixmap, which paintEvent
    // answers by drawing from picture_.
    scaled_ = QPixmap();
    scaledFor_ = 0;
    if (picture_.isNull()) return;
    const double scale = std::min(Scale(), kSharpestScale);
    // Noted even when no copy is made, or SetRegion would find a different scale at each call and
    // rescale again.
    scaledFor_ = scale;
    if (picture_.width() * scale * picture_.height() * scale >
        kMostScaledViews * std::max(1, width() * height()))
        return;
    // A thin picture scaled down could round to a side of 0, which is no picture; each side keeps
    // one pixel.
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
    if (!scaled_.isNull()) {
        painter.drawPixmap(target, scaled_, scaled_.rect());
    } else {
        // Zoomed far into a large picture: only the part in view, from the picture itself.
        const QRectF shown = target.intersected(QRectF(rect()));
        // The visible part is mapped back to picture pixels, the inverse of ViewOf.
        const QRectF from((shown.topLeft() - origin) / scale, shown.size() / scale);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1);
        painter.drawImage(shown, picture_, from);
    }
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
    if (picture_.isNull()) return;
    // Decided at the press and kept for the whole drag: letting go of Ctrl halfway doesn't turn a
    // pan into a move.
    panning_ = event->button() == Qt::MiddleButton ||
               (event->button() == Qt::LeftButton && event->modifiers() & Qt::ControlModifier);
    if (event->button() != Qt::LeftButton && !panning_) return;
    dragging_ = true;
    dragFrom_ = event->position();
    dragRest_ = {};
    setCursor(Qt::ClosedHandCursor);
}

void TSourceView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    if (panning_) {
        Pan(event->position() - dragFrom_);
        dragFrom_ = event->position();
        return;
    }
    // The view's movement in picture pixels, with the fraction left by the last event. At scale 4,
    // two moves of 3 view pixels give 0.75, then 1.5: the second emits 1 and keeps 0.5, so slow
    // drags lose nothing.
    const QPointF moved = (event->position() - dragFrom_) / Scale() + dragRest_;
    dragFrom_ = event->position();
    const int dx = static_cast<int>(std::trunc(moved.x())),
              dy = static_cast<int>(std::trunc(moved.y()));
    dragRest_ = moved - QPointF(dx, dy);
    if (dx != 0 || dy != 0) emit Moved(dx, dy);
}

void TSourceView::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
    panning_ = false;
    setCursor(Qt::OpenHandCursor);
}

void TSourceView::keyPressEvent(QKeyEvent* event) {
    const int step = event->modifiers() & Qt::ShiftModifier ? 8 : 1;
    const QPointF centre = QRectF(rect()).center();
    if (event->modifiers() & Qt::ControlModifier) {
        // The view pans; the picture stays where it lies under the frame.
        const QPointF by = event->key() == Qt::Key_Left    ? QPointF(kPanStep, 0)
                           : event->key() == Qt::Key_Right ? QPointF(-kPanStep, 0)
                           : event->key() == Qt::Key_Up    ? QPointF(0, kPanStep)
                           : event->key() == Qt::Key_Down  ? QPointF(0, -kPanStep)
                                                           : QPointF();
        // Other keys with Ctrl go to the base class, so that they stay free for whoever handles
        // them next.
        if (by.isNull()) return QWidget::keyPressEvent(event);
        return Pan(by);
    }
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            return ZoomBy(kZoomStep, centre);
        case Qt::Key_Minus:
            return ZoomBy(1 / kZoomStep, centre);
        case Qt::Key_0:
            return ResetZoom();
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

void TSourceView::wheelEvent(QWheelEvent* event) {
    const int notches = event->angleDelta().y();
    if (notches == 0 || picture_.isNull()) return QWidget::wheelEvent(event);
    // Qt gives 120 for one notch of a common wheel; finer wheels give less, and 60 zooms by the
    // square root of 1.25, about 1.12.
    ZoomBy(std::pow(kZoomStep, notches / 120.0), event->position());
    event->accept();
}
