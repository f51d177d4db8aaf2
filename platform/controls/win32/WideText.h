#pragma once

#include <string>
#include <string_view>

// Paths and texts are UTF-8 in the program and UTF-16 at the system's interfaces. A byte sequence
// that is not UTF-8 becomes the replacement character.
std::wstring WideText(std::string_view text);
std::string Utf8Text(std::wstring_view text);
