#include "platform/controls/Button.h"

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
