#include "platform/controls/win32/WinControl.h"

#include "platform/controls/win32/Application.h"
#include "platform/controls/win32/Form.h"

// Last: the system's headers rename what they see after them (SystemApi.h).
#include "platform/controls/win32/SystemApi.h"

int Scaled(int layoutPixels, int dpi) { return MulDiv(layoutPixels, dpi, kLayoutDpi); }

namespace {

TForm* FormOf(TObject* owner) {
    for (TObject* object = owner; object; object = object->Owner())
        if (auto* form = dynamic_cast<TForm*>(object)) return form;
    return nullptr;
}

}  // namespace

TWinControl::TWinControl(TObject* owner) : TObject(owner), form_(FormOf(owner)) {
    if (!form_) form_ = dynamic_cast<TForm*>(this);
}

// The window goes before the rest of the control: its last messages find no control any more and
// get the system's handling.
TWinControl::~TWinControl() {
    if (!handle_) return;
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    if (IsWindow(handle_)) DestroyWindow(handle_);
}

void TWinControl::Attach(TWindowHandle handle) {
    handle_ = handle;
    SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

int TWinControl::Dpi() const {
    // While the form is being made its own constructor reaches here before the form is complete.
    return form_ && form_ != this ? form_->FormDpi() : kLayoutDpi;
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    ApplyDpi(Dpi());
}

void TWinControl::ApplyDpi(int dpi) {
    if (!handle_) return;
    SetWindowPos(handle_, nullptr, Scaled(left_, dpi), Scaled(top_, dpi), Scaled(width_, dpi),
                 Scaled(height_, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::Post(std::function<void()> handler) {
    if (!handle_) return;
    posted_.push_back(std::move(handler));
    if (!PostMessageW(handle_, kPostedHandlerMessage, 0, 0)) posted_.pop_back();
}

std::intptr_t TWinControl::Message(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (message == kPostedHandlerMessage && !posted_.empty()) {
        const std::function<void()> handler = std::move(posted_.front());
        posted_.pop_front();
        DispatchHandler(handler);
        return 0;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

// No exception may leave through the system's code: a control's handling catches what its
// handlers raise, and what still gets here ends that message with the system's handling.
std::intptr_t __stdcall TWinControl::WindowProcedure(TWindowHandle window, unsigned message,
                                                     std::uintptr_t wParam, std::intptr_t lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (auto* control = static_cast<TWinControl*>(creation->lpCreateParams))
            control->Attach(window);
    }
    auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!control) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        control->handle_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    try {
        return control->Message(message, wParam, lParam);
    } catch (...) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
