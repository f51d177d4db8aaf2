#pragma once

#include <string>

#include "platform/controls/win32/Controls.h"
#include "platform/controls/win32/WinControl.h"

// A push button of the system's: clicked with the mouse or, when it has the focus, with Space or
// Return. It is never a default button, so Return clicks the focused button and no other.
class TButton : public TWinControl {
public:
    explicit TButton(TObject* owner);

    std::string Caption() const;
    void SetCaption(const std::string& text);
    bool Enabled() const;
    void SetEnabled(bool enabled);

    TNotifyEvent OnClick;

    // What a click does: runs OnClick unless the button is disabled; what the handler raises goes
    // to the exception display.
    void Click();
};
