#include "platform/controls/win32/Application.h"

#include <cstdio>
#include <filesystem>

#include "core/text/JapaneseTexts.h"
#include "platform/controls/win32/Form.h"
#include "platform/controls/win32/WinControl.h"
#include "platform/files/windows/WindowsPaths.h"

// Last: the system's headers rename what they see after them (SystemApi.h).
#include "platform/controls/win32/SystemApi.h"

TApplication* Application = nullptr;

namespace {

std::filesystem::path ExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::vector<std::string> CommandLineArguments() {
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    if (!words) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(Utf8Of(words[i]));
    LocalFree(words);
    return arguments;
}

void RegisterWindowClass(const wchar_t* name, UINT style) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = &TWinControl::WindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The icon resource named MAINICON stands in every title bar and the taskbar.
    windowClass.hIcon = LoadIconW(windowClass.hInstance, L"MAINICON");
    windowClass.lpszClassName = name;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw Exception("cannot register the window class (system error " +
                        std::to_string(GetLastError()) + ")");
}

// Return clicks the focused button, once per press however long the key is held; the system's
// keyboard handling of a window with controls would send it to a default button instead.
bool ReturnClicksFocusedButton(const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN) return false;
    wchar_t className[16] = {};
    if (!GetClassNameW(message.hwnd, className, 16) || lstrcmpiW(className, L"BUTTON") != 0)
        return false;
    const bool repeated = (message.lParam & (1 << 30)) != 0;
    if (!repeated) SendMessageW(message.hwnd, BM_CLICK, 0, 0);
    return true;
}

}  // namespace

TApplication::TApplication(int, char**)
    : title_(Utf8Of(ExecutablePath().stem().wstring())), arguments_(CommandLineArguments()) {
    Application = this;
}

TApplication::~TApplication() {
    forms_.clear();
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
    if (initialised_) return;
    // The buttons in the desktop's visual style: the manifest asks for the controls that have it.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    RegisterWindowClass(kFormClass, 0);
    RegisterWindowClass(kImageClass, 0);
    initialised_ = true;
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
    if (!mainForm_) mainForm_ = form.get();
    forms_.push_back(std::move(form));
}

void TApplication::FormClosed(const TForm* form) {
    if (form == mainForm_) PostQuitMessage(0);
}

int TApplication::Run() {
    if (!mainForm_) return 0;
    mainForm_->Show();
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (ReturnClicksFocusedButton(message)) continue;
        HWND window = GetAncestor(message.hwnd, GA_ROOT);
        if (window && IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

void TApplication::ShowException(const Exception& exception) {
    if (dynamic_cast<const EAbort*>(&exception)) return;
    ShowMessageBox(WindowText(exception));
}

// Also on standard error, for whoever started the program from a console or a script.
void TApplication::ShowStartupFailure(const Exception& exception) {
    const std::string text = WindowText(exception);
    std::fprintf(stderr, "%s: %s\n", title_.c_str(), text.c_str());
    std::fflush(stderr);
    ShowMessageBox(text);
}

// Owned by the main window while it is up, so that it takes no input until the box is closed.
void TApplication::ShowMessageBox(const std::string& text) {
    HWND owner = mainForm_ && mainForm_->Handle() && IsWindowVisible(mainForm_->Handle())
                     ? mainForm_->Handle()
                     : nullptr;
    MessageBoxW(owner, WideOf(text).c_str(), WideOf(title_).c_str(),
                MB_OK | MB_ICONERROR | (owner ? MB_APPLMODAL : MB_TASKMODAL));
}

void DispatchHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const Exception& failure) {
        if (Application) Application->ShowException(failure);
    } catch (const std::exception& failure) {
        // Not of our family (out of memory, say): still shown, and the program goes on.
        if (Application) Application->ShowException(Exception(failure.what()));
    }
}

void PostHandler(TObject* context, std::function<void()> handler) {
    if (auto* control = dynamic_cast<TWinControl*>(context)) control->Post(std::move(handler));
}
