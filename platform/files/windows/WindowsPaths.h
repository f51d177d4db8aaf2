#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// UTF-8 and UTF-16, for the system's wide calls.
std::wstring WideOf(std::string_view utf8);
std::string Utf8Of(std::wstring_view wide);

// The path for the wide file calls: whole, with backslashes and the long-path prefix, so that no
// length or character of a user's folder stands in the way.
std::wstring SystemPath(const std::string& path);

// The errno value closest to a system error, so that reasons read as on every other system.
int ErrnoOf(DWORD error);
