#include "platform/controls/win32/Button.h"

#include "core/Exception.h"
#include "platform/controls/win32/Application.h"
#include "platform/controls/win32/Form.h"
#include "platform/files/windows/WindowsPaths.h"

// Last: the system's headers rename what they see after them (SystemApi.h).
#include "platform/controls/win32/SystemApi.h"

namespace {

// Identifiers of the form's buttons, clear of IDOK and IDCANCEL, which the keyboard handling of
// the loop sends for Return and Escape.
int gNextButtonId = 100;

}  // namespace

TButton::TButton(TObject* owner) : TWinControl(owner) {
    HWND window =
        CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0,
                        0, 0, Form() ? Form()->Handle() : nullptr,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(gNextButtonId++)),
                        GetModuleHandleW(nullptr), nullptr);
    if (!window)
        throw Exception("cannot create a button (system error " + std::to_string(GetLastError()) +
                        ")");
    Attach(window);
    if (Form() && Form()->FontHandle())
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(Form()->FontHandle()), FALSE);
}

std::string TButton::Caption() const {
    const int length = GetWindowTextLengthW(Handle());
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(Handle(), text.data(), length + 1)));
    return Utf8Of(text);
}

void TButton::SetCaption(const std::string& text) {
    SetWindowTextW(Handle(), WideOf(text).c_str());
}

bool TButton::Enabled() const { return IsWindowEnabled(Handle()) != FALSE; }

void TButton::SetEnabled(bool enabled) { EnableWindow(Handle(), enabled ? TRUE : FALSE); }

void TButton::Click() {
    if (!Enabled() || !OnClick) return;
    DispatchHandler([this] { OnClick(this); });
}
