#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "platform/controls/win32/Controls.h"

// The system's window handle, without the system's headers: they would rename the program's own
// functions (RGB, FormatMessage) in every file that sees them.
struct HWND__;
using TWindowHandle = HWND__*;

class TForm;

// The layout's pixels are those of a 96-dpi screen; a window on another screen is laid out larger
// by its dots per inch.
inline constexpr int kLayoutDpi = 96;
int Scaled(int layoutPixels, int dpi);

// A component with a window of the system's. Its bounds are in the layout's pixels, relative to
// its form's client area; its window is placed by them at the form's dots per inch.
class TWinControl : public TObject {
public:
    ~TWinControl() override;

    TWindowHandle Handle() const { return handle_; }

    void SetBounds(int left, int top, int width, int height);
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Places the window by its bounds at `dpi`.
    virtual void ApplyDpi(int dpi);

    // Runs `handler` as the message loop runs event handlers once it next gets to this window's
    // messages; dropped if the window is gone by then.
    void Post(std::function<void()> handler);

    // What a window of ours does with a message; the default is the system's.
    virtual std::intptr_t Message(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

    // The window procedure of the window classes of ours: each message goes to the control whose
    // window it is.
    static std::intptr_t __stdcall WindowProcedure(TWindowHandle window, unsigned message,
                                                   std::uintptr_t wParam, std::intptr_t lParam);

protected:
    explicit TWinControl(TObject* owner);
    // Takes `handle` as this control's window, which its messages then reach.
    void Attach(TWindowHandle handle);
    // The form the control lies on; the form itself for a form.
    TForm* Form() const { return form_; }
    int Dpi() const;

private:
    TForm* form_;
    TWindowHandle handle_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::deque<std::function<void()>> posted_;
};
