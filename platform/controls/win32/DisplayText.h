#pragma once

#include <string>
#include <string_view>

// Paths are UTF-8 bytes on this system; a window shows them with a replacement character for every
// byte sequence that doesn't decode. The bytes themselves are never changed, so files are still
// opened by them.
std::string DisplayText(std::string_view pathBytes);
