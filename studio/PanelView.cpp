/*
 * Draws one panel frame as enlarged pixels and reports which of them the mouse is over. Both Show
 * methods render into picture_ and finish in Showing, which fits the widget to it; paintEvent then
 * just copies the picture and draws the marker on top. The mouse handlers and paintEvent share the
 * hovered position and the pitch from look_, so painting and hit testing must use the same sum.
 */
#include "studio/PanelView.h"

#include <cstring>

#include <QMouseEvent>
#include <QPainter>

TPanelView::TPanelView(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TPanelView::Show(const TInkGrid& frame, const TPanelLook& look) {
    width_ = frame.Width();
    height_ = frame.Height();
    look_ = look;
    const std::vector<TInkGrid> frames{frame};
    const TPanelSheet sheet = PanelSheetOf(frames, look);
    const QSize size(static_cast<int>(sheet.width), static_cast<int>(sheet.height));
    if (picture_.size() != size) picture_ = QImage(size, QImage::Format_RGB888);
    // QImage pads its lines to 4 bytes: 5 pixels take 15 bytes in a line of 16, so the stride
    // can't be worked out from the width.
    const auto stride = static_cast<std::size_t>(picture_.bytesPerLine());
    PanelPicture(frames, sheet, look.lit,
                 {picture_.bits(), stride * static_cast<std::size_t>(size.height())}, stride);
    Showing(size);
}

void TPanelView::Show(const TLitFrame& frame, const TPanelLook& look) {
    width_ = frame.width;
    height_ = frame.height;
    look_ = look;
    const std::vector<TLitFrame> frames{frame};
    const TPanelSheet sheet = PanelSheetOf(frames, look);
    const QSize size(static_cast<int>(sheet.width), static_cast<int>(sheet.height));
    if (picture_.size() != size) picture_ = QImage(size, QImage::Format_RGB888);
    const auto rowBytes = static_cast<std::size_t>(size.width()) * 3;
    // The rows of one pixel square are alike: each is made once and copied.
    std::uint64_t madeKey = 0;
    const uchar* made = nullptr;
    for (int y = 0; y < size.height(); ++y) {
        uchar* row = picture_.scanLine(y);
        const std::uint64_t key = PanelRowKey(sheet, static_cast<std::uint64_t>(y));
        // `made` is tested too, or a first row whose key is 0 would count as already drawn.
        if (made && key == madeKey) {
            std::memcpy(row, made, rowBytes);
            continue;
        }
        PanelPictureRow(frames, sheet, static_cast<std::uint64_t>(y), {row, rowBytes});
        made = row;
        madeKey = key;
    }
    Showing(size);
}

void TPanelView::Showing(QSize size) {
    if (sizeHint() != size) updateGeometry();
    setFixedSize(size);
    // When the size stays the same setFixedSize repaints nothing, so new pixels need this call.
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
    // With zoom 8 and gap 1 the pitch is 9, so pixel 3 starts at 27. The width passed is 9, and
    // the pen adds one: the frame covers 27 to 36.
    painter.drawRect(hoveredX_ * pitch, hoveredY_ * pitch, pitch + look_.gap - 1,
                     pitch + look_.gap - 1);
}

void TPanelView::mouseMoveEvent(QMouseEvent* event) {
    const int pitch = look_.zoom + look_.gap;
    const QPoint at = event->position().toPoint();
    int x = at.x() / pitch, y = at.y() / pitch;
    // Both go to -1 together, which is why paintEvent and leaveEvent test x alone.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) x = y = -1;
    // Moves within one pixel stop here, so Hovered is sent only on a change.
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
