#include "platform/controls/Form.h"

#include <QEvent>
#include <QFont>
#include <QPalette>

TForm::TForm(QWidget* owner) : QWidget(owner, Qt::Window) {}

std::string TForm::Caption() const { return windowTitle().toStdString(); }

void TForm::SetCaption(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }

void TForm::SetBounds(int left, int top, int width, int height) {
    bounds_ = QRect(left, top, width, height);
    boundsSet_ = true;
    ApplyBounds();
}

void TForm::SetFont(const char* family, int pixelHeight) {
    QFont font(QString::fromUtf8(family));
    font.setPixelSize(pixelHeight);
    setFont(font);
}

void TForm::SetColor(TColor colour) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)));
    setPalette(palette);
    setAutoFillBackground(true);
}

QMargins TForm::FrameMargins() const {
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// The outer size is what the layout gives, so the client area is whatever the frame leaves.
// Before the window manager has framed the window the margins are zero; once they are known the
// client area is fitted again, but a size the user chose is never undone.
void TForm::ApplyBounds() {
    appliedMargins_ = FrameMargins();
    move(bounds_.topLeft());
    resize(FittedClientSize());
}

QSize TForm::FittedClientSize() const { return bounds_.marginsRemoved(appliedMargins_).size(); }

bool TForm::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (boundsSet_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        FrameMargins() != appliedMargins_) {
        if (size() == FittedClientSize()) {
            ApplyBounds();
        } else {
            appliedMargins_ = FrameMargins();
        }
    }
    return handled;
}

// No control is made active by the layout, so the first one in tab order takes the focus.
void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!focusWidget()) focusNextChild();
}
