/*
 * Converts text between UTF-8 and UTF-16 in two system calls: one measures the result, the next
 * fills a string of that length.
 */
#include "platform/controls/win32/WideText.h"

#include <climits>

// Last: the system's headers rename what they see after them (SystemApi.h).
#include "platform/controls/win32/SystemApi.h"

std::wstring WideText(std::string_view text) {
    // The system takes the size as an int and fails on zero, so neither case reaches it.
    if (text.empty() || text.size() > INT_MAX) return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    // No terminating zero is counted, as the size was explicit: "é", two bytes, gives length 1.
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8Text(std::wstring_view text) {
    if (text.empty() || text.size() > INT_MAX) return {};
    const int size = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}
