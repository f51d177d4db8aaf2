/*
 * Shows one panel frame enlarged and reports the pixel under the pointer. Show renders the frame
 * into picture_ once, paintEvent copies that image and outlines the hovered pixel, and the mouse
 * handlers turn view positions into panel pixels by dividing by the pitch, which is zoom plus gap.
 * A hovered pair of -1 stands for no pixel.
 */
#include "studio/PanelView.h"

#include <QMouseEvent>
#include <QPainter>

TPanelView::TPanelView(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends move events only while a button is held, and hovering would
    // report nothing.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TPanelView::Show(const TInkGrid& frame, const TPanelLook& look) {
    frame_ = frame;
    look_ = look;
    const std::vector<TInkGrid> frames{frame};
    const TPanelSheet sheet = PanelSheetOf(frames, look);
    const QSize size(static_cast<int>(sheet.width), static_cast<int>(sheet.height));
    if (picture_.size() != size) picture_ = QImage(size, QImage::Format_RGB888);
    const auto stride = static_cast<std::size_t>(picture_.bytesPerLine());
    PanelPicture(frames, sheet, look.lit,
                 {picture_.bits(), stride * static_cast<std::size_t>(size.height())}, stride);
    if (sizeHint() != size) updateGeometry();
    setFixedSize(size);
    update();
}

QSize TPanelView::sizeHint() const { return picture_.isNull() ? QSize(1, 1) : picture_.size(); }

void TPanelView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture_);
    if (hoveredX_ < 0) return;
    const int pitch = look_.zoom + look_.gap;
    QColor marker = palette().color(QPalette::Highlight);
    painter.setPen(QPen(marker, 1));
    painter.setBrush(Qt::NoBrush);
    // With zoom 4 and gap 1 the pitch is 5, so pixel 2 is outlined from 10 to 15, one gap into the
    // next pitch.
    painter.drawRect(hoveredX_ * pitch, hoveredY_ * pitch, pitch + look_.gap - 1,
                     pitch + look_.gap - 1);
}

void TPanelView::mouseMoveEvent(QMouseEvent* event) {
    const int pitch = look_.zoom + look_.gap;
    const QPoint at = event->position().toPoint();
    int x = at.x() / pitch, y = at.y() / pitch;
    if (x < 0 || y < 0 || x >= frame_.Width() || y >= frame_.Height()) x = y = -1;
    if (x == hoveredX_ && y == hoveredY_) return;
    hoveredX_ = x;
    hoveredY_ = y;
    update();
    emit Hovered(x, y);
}

void TPanelView::leaveEvent(QEvent*) {
    if (hoveredX_ < 0) return;
    hoveredX_ = hoveredY_ = -1;
    update();
    emit Hovered(-1, -1);
}
