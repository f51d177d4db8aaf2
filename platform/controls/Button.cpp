#include "platform/controls/Button.h"

#include <QKeyEvent>

#include "platform/controls/Application.h"

TButton::TButton(QWidget* owner) : QPushButton(owner) {
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

std::string TButton::Caption() const { return text().toStdString(); }

void TButton::SetCaption(const std::string& text) { setText(QString::fromStdString(text)); }

void TButton::Click() {
    if (!isEnabled() || !OnClick) return;
    DispatchHandler([this] { OnClick(this); });
}

// Qt leaves Return to a dialog's default button; here, as on the layout's own platform, it clicks
// the button that has the focus, once per press however long the key is held.
void TButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (!enter || modifiers != Qt::NoModifier) {
        QPushButton::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!event->isAutoRepeat()) click();
}
