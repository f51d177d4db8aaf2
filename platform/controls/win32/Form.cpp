#include "platform/controls/win32/Form.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/Exception.h"
#include "platform/controls/win32/Application.h"
#include "platform/controls/win32/Button.h"
#include "platform/files/windows/WindowsPaths.h"

// Last: the system's headers rename what they see after them (SystemApi.h).
#include "platform/controls/win32/SystemApi.h"

namespace {

constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

int CALLBACK NoteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool SystemHasFamily(const std::wstring& family) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    family.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, NoteFamily, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// The desktop's font for dialogs and message boxes, at `dpi`.
LOGFONTW DesktopFont(int dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0,
                                    static_cast<UINT>(dpi)))
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return metrics.lfMessageFont;
}

// The least move that puts `bounds` wholly on the work area of the screen it is nearest to; a
// window larger than that keeps to its top-left corner, so that its title bar stays in reach.
RECT PlacedOnWorkArea(RECT bounds) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&bounds, MONITOR_DEFAULTTONEAREST), &monitor))
        return bounds;
    const RECT& area = monitor.rcWork;
    const auto shift = [](LONG low, LONG high, LONG areaLow, LONG areaHigh) {
        if (high > areaHigh) return std::max(areaLow, low - (high - areaHigh)) - low;
        if (low < areaLow) return areaLow - low;
        return LONG{0};
    };
    OffsetRect(&bounds, shift(bounds.left, bounds.right, area.left, area.right),
               shift(bounds.top, bounds.bottom, area.top, area.bottom));
    return bounds;
}

}  // namespace

TForm::TForm(TObject* owner) : TWinControl(owner) {
    HWND window = CreateWindowExW(WS_EX_ACCEPTFILES, kFormClass, L"", kFormStyle, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), static_cast<TWinControl*>(this));
    if (!window)
        throw Exception("cannot create the window (system error " + std::to_string(GetLastError()) +
                        ")");
    dpi_ = static_cast<int>(GetDpiForWindow(window));
    if (dpi_ <= 0) dpi_ = kLayoutDpi;
}

TForm::~TForm() {
    if (font_) DeleteObject(font_);
}

std::string TForm::Caption() const {
    const int length = GetWindowTextLengthW(Handle());
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(Handle(), text.data(), length + 1)));
    return Utf8Of(text);
}

void TForm::SetCaption(const std::string& text) {
    if (Caption() != text) SetWindowTextW(Handle(), WideOf(text).c_str());
}

namespace {

RECT OuterRect(HWND window) {
    RECT outer{};
    GetWindowRect(window, &outer);
    return outer;
}

int Unscaled(LONG pixels, int dpi) { return MulDiv(static_cast<int>(pixels), kLayoutDpi, dpi); }

}  // namespace

int TForm::Left() const { return Unscaled(OuterRect(Handle()).left, dpi_); }
int TForm::Top() const { return Unscaled(OuterRect(Handle()).top, dpi_); }
int TForm::Width() const {
    const RECT outer = OuterRect(Handle());
    return Unscaled(outer.right - outer.left, dpi_);
}
int TForm::Height() const {
    const RECT outer = OuterRect(Handle());
    return Unscaled(outer.bottom - outer.top, dpi_);
}

void TForm::SetBounds(int left, int top, int width, int height) {
    outerLeft_ = left;
    outerTop_ = top;
    outerWidth_ = width;
    outerHeight_ = height;
    ApplyDpi(dpi_);
    // Placed there, the window may lie on a screen of other dots than the one it was made on.
    const int placedDpi = static_cast<int>(GetDpiForWindow(Handle()));
    if (placedDpi > 0 && placedDpi != dpi_) ApplyDpi(placedDpi);
}

// The window, its controls and its font as the layout gives them at `dpi`.
void TForm::ApplyDpi(int dpi) {
    dpi_ = dpi;
    RECT bounds{Scaled(outerLeft_, dpi), Scaled(outerTop_, dpi),
                Scaled(outerLeft_ + outerWidth_, dpi), Scaled(outerTop_ + outerHeight_, dpi)};
    bounds = PlacedOnWorkArea(bounds);
    SetWindowPos(Handle(), nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyToControls();
}

void TForm::ApplyToControls() {
    for (HWND child = GetWindow(Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(child, GWLP_USERDATA)))
            control->ApplyDpi(dpi_);
    MakeFont();
}

void TForm::SetFont(const char* family, int pixelHeight) {
    fontFamily_ = family;
    fontHeight_ = pixelHeight;
    MakeFont();
}

// The layout's family where the system has it, else the desktop's font for dialogs; either at the
// layout's height for the window's dots. Every control of the form takes it.
void TForm::MakeFont() {
    if (fontFamily_.empty()) return;
    const std::wstring family = WideOf(fontFamily_);
    LOGFONTW font{};
    if (SystemHasFamily(family)) {
        font.lfCharSet = SHIFTJIS_CHARSET;
        family.copy(font.lfFaceName, LF_FACESIZE - 1);
    } else {
        font = DesktopFont(dpi_);
    }
    font.lfHeight = -Scaled(fontHeight_, dpi_);
    font.lfWidth = 0;
    font.lfWeight = FW_NORMAL;
    font.lfItalic = font.lfUnderline = font.lfStrikeOut = FALSE;
    HFONT made = CreateFontIndirectW(&font);
    if (!made) return;
    if (font_) DeleteObject(font_);
    font_ = made;
    for (HWND child = GetWindow(Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
}

void TForm::SetColor(TColor colour) {
    colour_ = colour;
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TForm::SetTabOrder(TWinControl* first, TWinControl* second) {
    SetWindowPos(second->Handle(), first->Handle(), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TForm::Show() {
    ShowWindow(Handle(), SW_SHOWNORMAL);
    UpdateWindow(Handle());
}

void TForm::DropFiles(std::uintptr_t dropped) {
    auto* drop = reinterpret_cast<HDROP>(dropped);
    std::string path;
    if (OnDropFile && DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
        const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
        std::wstring wide(length + 1, L'\0');
        wide.resize(DragQueryFileW(drop, 0, wide.data(), length + 1));
        std::error_code error;
        if (!wide.empty() && !std::filesystem::is_directory(wide, error)) path = Utf8Of(wide);
    }
    DragFinish(drop);
    // The load waits until the drop has ended: a message box inside the drop would hold the program
    // the file came from until it was closed.
    if (!path.empty())
        Post([this, path] {
            if (OnDropFile) OnDropFile(this, path);
        });
}

std::intptr_t TForm::Message(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(Handle(), &client);
            HBRUSH brush = CreateSolidBrush(ColourShown(colour_));
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            DeleteObject(brush);
            return 1;
        }
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED && lParam) {
                auto* control = reinterpret_cast<TWinControl*>(
                    GetWindowLongPtrW(reinterpret_cast<HWND>(lParam), GWLP_USERDATA));
                if (auto* button = dynamic_cast<TButton*>(control)) button->Click();
                return 0;
            }
            break;
        case WM_ACTIVATE:
            // No control is made active by the layout: the first one in tab order takes the focus,
            // and the one that had it when the window was left gets it back.
            if (LOWORD(wParam) == WA_INACTIVE) {
                focused_ = GetFocus();
            } else {
                HWND focus = focused_ && IsChild(Handle(), focused_) && IsWindowEnabled(focused_)
                                 ? focused_
                                 : GetNextDlgTabItem(Handle(), nullptr, FALSE);
                if (focus) SetFocus(focus);
                return 0;
            }
            break;
        case WM_DPICHANGED: {
            dpi_ = HIWORD(wParam);
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(Handle(), nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            ApplyToControls();
            return 0;
        }
        case WM_DROPFILES:
            DropFiles(wParam);
            return 0;
        case WM_DESTROY:
            if (Application) Application->FormClosed(this);
            return 0;
        default:
            break;
    }
    return TWinControl::Message(message, wParam, lParam);
}
