#pragma once

#include <string>
#include <string_view>

// Paths and texts are UTF-8 in the program and UTF-16 at the system's wide calls, for every room's
// Windows side. A byte sequence that is not UTF-8 becomes the replacement character; a text of 2 GB
// or more, which the system's conversion can't take, becomes nothing.
std::wstring WideOf(std::string_view utf8);
std::string Utf8Of(std::wstring_view wide);

// The path for the wide file calls: whole, with backslashes and the long-path prefix, so that no
// length or character of a user's folder stands in the way.
std::wstring SystemPath(const std::string& path);

// The errno value closest to a system error, so that reasons read as on every other system.
// The error is a DWORD: this header leaves <windows.h> out, so that a room whose own names the
// system's macros would rename (RGB, FormatMessage) may include it anywhere.
int ErrnoOf(unsigned long error);
