#include "platform/controls/Form.h"

#include <QDropEvent>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include "platform/controls/Application.h"
#include "platform/controls/FileDrop.h"
#include "platform/controls/ScreenPlacement.h"

TForm::TForm(QWidget* owner) : QWidget(owner, Qt::Window) { setAcceptDrops(true); }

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
    if (const std::optional<QPalette::ColorRole> role = PaletteRoleOf(colour)) {
        // The role, not its present colour: a later change of the palette repaints the form.
        setBackgroundRole(*role);
    } else {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)));
        setPalette(palette);
        setBackgroundRole(QPalette::Window);
    }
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
    move(PlacedOnScreen(*this, bounds_));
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

// No control is made active by the layout, so the first one in tab order takes the focus, and
// shows it from the start: Qt draws the focus frame only once the keyboard has moved the focus.
void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (!focusWidget()) focusNextChild();
}

bool TForm::TakesDrop(const QMimeData* dragged) const {
    return OnDropFile && dragged && DroppedFile(*dragged);
}

void TForm::dragEnterEvent(QDragEnterEvent* event) {
    if (TakesDrop(event->mimeData())) AcceptAsCopy(*event);
}

void TForm::dragMoveEvent(QDragMoveEvent* event) {
    if (TakesDrop(event->mimeData())) AcceptAsCopy(*event);
}

// The load waits until the drop has ended: a message box inside the drop would hold the program
// the file came from until it was closed.
void TForm::dropEvent(QDropEvent* event) {
    const std::optional<std::string> path =
        OnDropFile && event->mimeData() ? DroppedFile(*event->mimeData()) : std::nullopt;
    if (!path) {
        event->ignore();
        return;
    }
    if (!AcceptAsCopy(*event)) return;
    PostHandler(this, [this, file = *path] {
        if (OnDropFile) OnDropFile(this, file);
    });
}
