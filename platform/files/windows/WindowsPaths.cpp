/*
 * Converts text between UTF-8 and UTF-16, makes paths absolute for the wide file calls and maps
 * system errors to errno values. SystemPath builds on WideOf, then lets the system complete the
 * path before adding a prefix. The functions share no state and report no failure of their own:
 * conversions give an empty string, and SystemPath falls back to the path it had.
 */
#include "platform/files/windows/WindowsPaths.h"

#include <windows.h>

#include <cerrno>
#include <climits>
#include <vector>

std::wstring WideOf(std::string_view utf8) {
    if (utf8.empty() || utf8.size() > INT_MAX) return {};
    const int size = static_cast<int>(utf8.size());
    // The first call only measures. As the size is passed explicitly, no terminator is counted,
    // and a failure's 0 leaves an empty string.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8Of(std::wstring_view wide) {
    if (wide.empty() || wide.size() > INT_MAX) return {};
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::wstring SystemPath(const std::string& path) {
    std::wstring wide = WideOf(path);
    // Done before the prefix check, so that "//?/C:/a" is recognised as already prefixed; behind
    // that prefix the system no longer converts slashes itself.
    for (wchar_t& c : wide)
        if (c == L'/') c = L'\\';
    if (wide.empty() || wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\")) return wide;
    // This length includes the terminator, while the second call's result leaves it out. A larger
    // result there means the path grew in between, as when the current folder changed, and the
    // buffer was not filled.
    const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0) return wide;
    std::vector<wchar_t> full(length + 1);
    const DWORD written = GetFullPathNameW(wide.c_str(), length + 1, full.data(), nullptr);
    if (written == 0 || written > length) return wide;
    std::wstring whole(full.data(), written);
    // Device names (NUL, CON) come back as \\.\NUL and take no prefix.
    if (whole.starts_with(L"\\\\.\\")) return whole;
    // A network path trades its two leading backslashes for the UNC form: "\\server\share\a"
    // becomes "\\?\UNC\server\share\a", while "C:\a" becomes "\\?\C:\a".
    if (whole.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + whole.substr(2);
    return L"\\\\?\\" + whole;
}

int ErrnoOf(unsigned long error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_PRIVILEGE_NOT_HELD:
            return EACCES;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        // ShortOfResources looks for ENOSPC, ENOMEM and EMFILE, so moving these cases changes what
        // it counts as a shortage.
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_PARAMETER:
            return EINVAL;
        case ERROR_NOT_SUPPORTED:
        case ERROR_INVALID_FUNCTION:
            return ENOSYS;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        // Even an error of 0 ends here, so the result is never 0.
        default:
            return EIO;
    }
}
