// Drives the window program on Windows (or wine) as a person would, from a process of its own, and
// writes what it sees, one line a fact, in UTF-8:
//
//   window_driver <program> [<argument>] -- <step>...
//
// Steps, run in order:
//   layout          caption, focus and every control: class, text, client bounds, enabled
//   click <text>    clicks the button with that caption (the system's click, as the mouse gives)
//   key <name>      presses Tab, Return or Space in the focused control
//   open <path>     clicks 画像読込み and confirms <path> in the open dialog
//   drop <path>     drops <path> onto the window, as a file manager drops a file
//   dialog          clicks 画像読込み, writes the dialog's title and file name box, and cancels
//   box             waits for the message box: its title, text, icon and buttons; then OK
//   nobox           writes "nobox", or the message box that is up instead (and closes it)
//   shot <file>     writes the window's client area as a 24-bit bitmap file
//   resources <exe> the Japanese version block of the .exe, its icon and its manifest
//   close           closes the window and writes the program's exit code
// A step that can't be done writes "fail <why>" and ends the driver with exit code 1.

#include <windows.h>

#include <shlobj.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr const wchar_t* kFormClass = L"OledcoeForm";
constexpr auto kPatience = 20s;

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

std::wstring Wide(const std::string& text) {
    if (text.empty()) return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

void Say(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The program driven, ended with the driver when a step fails: a window left waiting for a click
// would hold its console, and whoever reads it, open.
HANDLE gProgram = nullptr;

[[noreturn]] void Fail(const std::string& why) {
    Say("fail " + why);
    if (gProgram) TerminateProcess(gProgram, 1);
    std::exit(1);
}

std::wstring TextOf(HWND window) {
    // WM_GETTEXT reaches another process's window and copies the text across.
    const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto got =
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got));
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// 32 x 32 pixels drawn by `draw` into a DIB.
template <typename TDraw>
std::vector<std::uint32_t> PixelsDrawn(TDraw draw) {
    constexpr int kSize = 32;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kSize;
    info.bmiHeader.biHeight = -kSize;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    draw(memory);
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> pixels(first, first + kSize * kSize);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
}

// Whether the icon control shows the system's error icon: its pixels on the screen against the
// icon drawn here on the dialog's face (another process's icon handle can't be drawn here).
bool ShowsErrorIcon(HWND control) {
    RECT bounds{};
    GetWindowRect(control, &bounds);
    const auto shown = PixelsDrawn([&](HDC memory) {
        HDC screen = GetDC(nullptr);
        BitBlt(memory, 0, 0, 32, 32, screen, bounds.left, bounds.top, SRCCOPY);
        ReleaseDC(nullptr, screen);
    });
    const auto expected = PixelsDrawn([](HDC memory) {
        const RECT all{0, 0, 32, 32};
        FillRect(memory, &all, GetSysColorBrush(COLOR_3DFACE));
        DrawIconEx(memory, 0, 0, LoadIconW(nullptr, IDI_ERROR), 32, 32, 0, nullptr, DI_NORMAL);
    });
    return shown == expected;
}

template <typename TTest>
bool Await(TTest done, std::chrono::milliseconds limit = kPatience) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class TDriver {
public:
    // Wine brings its desktop up with the first window of a prefix, and under load a program's
    // first window can find it not ready (it then fails as on a system without a desktop, and
    // says so on standard error); a program that ends before its window shows is started again
    // for up to a minute.
    explicit TDriver(const std::wstring& commandLine) {
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (!form_) {
            Start(commandLine);
            const bool settled = Await(
                [this] {
                    return (form_ = FindForm()) != nullptr ||
                           WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
                },
                60s);
            if (form_) break;
            if (!settled || std::chrono::steady_clock::now() > end)
                Fail("no window; the program " + WindowsOfProgram());
            std::this_thread::sleep_for(2s);
        }
        Settle();
    }

    void Start(const std::wstring& commandLine) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring line = commandLine;
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process_))
            Fail("cannot start the program (" + std::to_string(GetLastError()) + ")");
        gProgram = process_.hProcess;
        WaitForInputIdle(process_.hProcess, 60000);
    }

    // The window's own thread has handled everything sent or posted to it before.
    void Settle() {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(form_, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
        std::this_thread::sleep_for(50ms);
        SendMessageTimeoutW(form_, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
    }

    void Layout() {
        Say("caption " + Utf8(TextOf(form_)));
        RECT outer{}, client{};
        GetWindowRect(form_, &outer);
        GetClientRect(form_, &client);
        Say("outer " +
            Bounds(outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top));
        Say("client " + std::to_string(client.right) + " " + std::to_string(client.bottom));
        GUITHREADINFO thread{};
        thread.cbSize = sizeof thread;
        GetGUIThreadInfo(process_.dwThreadId, &thread);
        Say("focus " + (thread.hwndFocus ? Utf8(TextOf(thread.hwndFocus)) : std::string("none")));
        for (HWND child = GetWindow(form_, GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            RECT bounds{};
            GetWindowRect(child, &bounds);
            MapWindowPoints(nullptr, form_, reinterpret_cast<POINT*>(&bounds), 2);
            const LONG style = GetWindowLongW(child, GWL_STYLE);
            Say("control " + Utf8(ClassOf(child)) + " " +
                Bounds(bounds.left, bounds.top, bounds.right - bounds.left,
                       bounds.bottom - bounds.top) +
                (IsWindowEnabled(child) ? " enabled" : " disabled") +
                ((style & WS_TABSTOP) ? " tabstop " : " notab ") + Utf8(TextOf(child)));
        }
    }

    void Click(const std::string& caption) {
        HWND button = Button(form_, Wide(caption));
        if (!button) Fail("no button " + caption);
        PostMessageW(button, BM_CLICK, 0, 0);
        Settle();
    }

    void Key(const std::string& name) {
        const WPARAM key = name == "Tab" ? VK_TAB : name == "Return" ? VK_RETURN : VK_SPACE;
        GUITHREADINFO thread{};
        thread.cbSize = sizeof thread;
        GetGUIThreadInfo(process_.dwThreadId, &thread);
        HWND target = thread.hwndFocus ? thread.hwndFocus : form_;
        const UINT scan = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
        PostMessageW(target, WM_KEYDOWN, key, 1 | (scan << 16));
        if (key == VK_SPACE) PostMessageW(target, WM_CHAR, L' ', 1 | (scan << 16));
        PostMessageW(target, WM_KEYUP, key, 1 | (scan << 16) | (1u << 30) | (1u << 31));
        Settle();
    }

    // The open dialog up, its file name box, and the box's text set and confirmed or cancelled.
    void Dialog(const std::string* path) {
        Click("画像読込み");
        HWND dialog = nullptr;
        if (!Await([&] { return (dialog = OwnedDialog(true)) != nullptr; })) Fail("no open dialog");
        HWND name = FileNameBox(dialog);
        if (!name) Fail("the open dialog has no file name box");
        if (!path) {
            Say("dialog " + Utf8(TextOf(dialog)) + "|" + Utf8(TextOf(name)));
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        } else {
            SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(*path).c_str()));
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        }
        if (!Await([&] { return !IsWindow(dialog); })) Fail("the open dialog stays");
        Settle();
    }

    // WM_DROPFILES, as the system posts it once a file is dropped on a window that accepts files.
    // Its HDROP is a block in the receiving program's memory, so the DROPFILES block is written
    // there (wine's DragQueryFileW and DragFinish take such a block as a fixed global one).
    void Drop(const std::string& path) {
        const std::wstring wide = Wide(path);
        DROPFILES header{};
        header.pFiles = sizeof header;
        RECT client{};
        GetClientRect(form_, &client);
        header.pt = {client.right / 2, client.bottom / 2};
        header.fWide = TRUE;
        // The names, each ended by a 0, and a 0 after the last.
        std::vector<std::uint8_t> block(sizeof header + (wide.size() + 2) * sizeof(wchar_t), 0);
        std::memcpy(block.data(), &header, sizeof header);
        std::memcpy(block.data() + sizeof header, wide.data(), wide.size() * sizeof(wchar_t));
        void* remote = VirtualAllocEx(process_.hProcess, nullptr, block.size(),
                                      MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (!remote ||
            !WriteProcessMemory(process_.hProcess, remote, block.data(), block.size(), nullptr))
            Fail("cannot hand the drop to the program (" + std::to_string(GetLastError()) + ")");
        PostMessageW(form_, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0);
        Settle();
    }

    void Box(bool expected) {
        HWND box = nullptr;
        Await([&] { return (box = OwnedDialog(false)) != nullptr; }, expected ? kPatience : 300ms);
        if (!box) {
            if (expected) Fail("no message box");
            Say("nobox");
            return;
        }
        // The box is up before it is drawn; its icon is read once the screen shows it.
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(box, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
        std::string text, icon = "none", buttons;
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            const std::wstring kind = ClassOf(child);
            if (lstrcmpiW(kind.c_str(), L"Static") == 0) {
                if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                    icon = Await([child] { return ShowsErrorIcon(child); }, 5s) ? "error" : "other";
                } else if (!TextOf(child).empty()) {
                    text = Utf8(TextOf(child));
                }
            } else if (lstrcmpiW(kind.c_str(), L"Button") == 0 && IsWindowVisible(child)) {
                buttons += (buttons.empty() ? "" : ",") + std::to_string(GetDlgCtrlID(child));
            }
        }
        Say("box " + Utf8(TextOf(box)) + "|" + text + "|" + icon + "|" + buttons);
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
        if (!Await([&] { return !IsWindow(box); })) Fail("the message box stays");
        Settle();
    }

    // The client area as the screen shows it.
    void Shot(const std::string& path) {
        RECT client{};
        GetClientRect(form_, &client);
        POINT origin{0, 0};
        ClientToScreen(form_, &origin);
        const int width = client.right, height = client.bottom;
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;  // bottom-up, as bitmap files keep their rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
        GdiFlush();
        const DWORD rowBytes = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
        const DWORD pixelBytes = rowBytes * static_cast<DWORD>(height);
        BITMAPFILEHEADER file{};
        file.bfType = 0x4D42;
        file.bfOffBits = sizeof file + sizeof info.bmiHeader;
        file.bfSize = file.bfOffBits + pixelBytes;
        info.bmiHeader.biSizeImage = pixelBytes;
        FILE* out = _wfopen(Wide(path).c_str(), L"wb");
        if (!out) Fail("cannot write " + path);
        std::fwrite(&file, sizeof file, 1, out);
        std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
        std::fwrite(bits, 1, pixelBytes, out);
        std::fclose(out);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        Say("shot " + std::to_string(width) + " " + std::to_string(height));
    }

    void Resources(const std::string& program) {
        const std::wstring path = Wide(program);
        DWORD ignored = 0;
        std::vector<std::uint8_t> block(GetFileVersionInfoSizeW(path.c_str(), &ignored));
        if (block.empty() ||
            !GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data()))
            Fail("no version block");
        const auto value = [&](const wchar_t* name) {
            void* text = nullptr;
            UINT length = 0;
            const std::wstring query = std::wstring(L"\\StringFileInfo\\041104B0\\") + name;
            if (!VerQueryValueW(block.data(), query.c_str(), &text, &length) || length == 0)
                return std::string("none");
            return Utf8(static_cast<const wchar_t*>(text));
        };
        void* translation = nullptr;
        UINT length = 0;
        std::string language = "none";
        if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &translation, &length) &&
            length >= 4) {
            const auto* words = static_cast<const WORD*>(translation);
            char text[16];
            std::snprintf(text, sizeof text, "%04x %u", words[0], words[1]);
            language = text;
        }
        Say("version " + language + "|" + value(L"FileDescription") + "|" + value(L"FileVersion") +
            "|" + value(L"OriginalFilename"));
        HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (!module) Fail("cannot read the resources");
        Say(std::string("icon ") +
            (FindResourceW(module, L"MAINICON", MAKEINTRESOURCEW(14)) ? "MAINICON" : "none"));
        std::string manifest;
        if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
            const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
            manifest.assign(bytes, SizeofResource(module, found));
        }
        FreeLibrary(module);
        for (const char* wanted : {"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0",
                                   "PerMonitorV2", "<activeCodePage"})
            Say(std::string("manifest ") + wanted +
                (manifest.find(wanted) != std::string::npos ? " yes" : " no"));
    }

    void Close() {
        PostMessageW(form_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.hProcess, 20000) != WAIT_OBJECT_0) Fail("still running");
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        Say("exit " + std::to_string(code));
    }

private:
    static std::string Bounds(long left, long top, long width, long height) {
        return std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(width) +
               " " + std::to_string(height);
    }

    // What the program shows when its window can't be found.
    std::string WindowsOfProgram() const {
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        if (code != STILL_ACTIVE) return "ended with " + std::to_string(code);
        struct TSearch {
            DWORD process;
            std::string seen;
        } search{process_.dwProcessId, {}};
        EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto* s = reinterpret_cast<TSearch*>(data);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == s->process)
                    s->seen += " [" + Utf8(ClassOf(window)) +
                               (IsWindowVisible(window) ? " shown " : " hidden ") +
                               Utf8(TextOf(window)) + "]";
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return "runs with windows" + search.seen;
    }

    HWND FindForm() const {
        struct TSearch {
            DWORD process;
            HWND found;
        } search{process_.dwProcessId, nullptr};
        EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto* s = reinterpret_cast<TSearch*>(data);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == s->process && ClassOf(window) == kFormClass &&
                    IsWindowVisible(window)) {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // A dialog of the program's: the open dialog (it has a file name box) or a message box.
    HWND OwnedDialog(bool fileDialog) const {
        struct TSearch {
            DWORD process;
            bool fileDialog;
            HWND found;
        } search{process_.dwProcessId, fileDialog, nullptr};
        EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto* s = reinterpret_cast<TSearch*>(data);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner != s->process || ClassOf(window) != L"#32770" || !IsWindowVisible(window))
                    return TRUE;
                if ((FileNameBox(window) != nullptr) == s->fileDialog) {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // The file name box of the open dialog: an edit of its own, or the edit inside its combo box.
    static HWND FileNameBox(HWND dialog) {
        if (HWND edit = GetDlgItem(dialog, 0x480)) return edit;  // edt1
        if (HWND combo = GetDlgItem(dialog, 0x47C)) {            // cmb13
            if (HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr)) return edit;
            return combo;
        }
        return nullptr;
    }

    static HWND Button(HWND form, const std::wstring& caption) {
        for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (lstrcmpiW(ClassOf(child).c_str(), L"Button") == 0 && TextOf(child) == caption)
                return child;
        return nullptr;
    }

    PROCESS_INFORMATION process_{};
    HWND form_ = nullptr;
};

std::wstring Quoted(const std::wstring& argument) { return L"\"" + argument + L"\""; }

}  // namespace

int main() {
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) args.push_back(Utf8(words[i]));
    std::size_t at = 0;
    std::wstring commandLine;
    for (; at < args.size() && args[at] != "--"; ++at)
        commandLine += (commandLine.empty() ? L"" : L" ") + Quoted(Wide(args[at]));
    if (commandLine.empty() || at == args.size()) {
        std::fprintf(stderr, "usage: window_driver <program> [<argument>] -- <step>...\n");
        return 2;
    }
    TDriver driver(commandLine);
    for (++at; at < args.size(); ++at) {
        const std::string& step = args[at];
        const auto operand = [&]() -> const std::string& {
            if (at + 1 >= args.size()) Fail(step + " needs an operand");
            return args[++at];
        };
        if (step == "layout")
            driver.Layout();
        else if (step == "click")
            driver.Click(operand());
        else if (step == "key")
            driver.Key(operand());
        else if (step == "open")
            driver.Dialog(&operand());
        else if (step == "drop")
            driver.Drop(operand());
        else if (step == "dialog")
            driver.Dialog(nullptr);
        else if (step == "box")
            driver.Box(true);
        else if (step == "nobox")
            driver.Box(false);
        else if (step == "shot")
            driver.Shot(operand());
        else if (step == "resources")
            driver.Resources(operand());
        else if (step == "close")
            driver.Close();
        else
            Fail("unknown step " + step);
    }
    return 0;
}
