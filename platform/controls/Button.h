#pragma once

#include <string>

#include <QPushButton>

#include "platform/controls/Controls.h"

class QKeyEvent;

// A push button: clicked with the mouse or, when it has the focus, with Space, Return or Enter.
// It is never a default button, so Return clicks the focused button and no other.
class TButton : public QPushButton {
public:
    explicit TButton(QWidget* owner);

    // Where the button lies in its form's client area.
    void SetBounds(int left, int top, int width, int height) {
        setGeometry(left, top, width, height);
    }

    std::string Caption() const;
    void SetCaption(const std::string& text);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }

    TNotifyEvent OnClick;

    // What a click does: runs OnClick unless the button is disabled; what the handler raises goes
    // to the exception display.
    void Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
