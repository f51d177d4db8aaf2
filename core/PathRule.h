#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/CodePage.h"

// Paths are byte strings in the system's code page. A directory part ends at one of the
// delimiter bytes; a delimiter byte that is the second byte of a double-byte character does not
// count.

// The delimiters of the original target: backslash and colon.
inline constexpr std::string_view kWindowsDelimiters = "\\:";
// On this system the slash separates directories as well.
inline constexpr std::string_view kPosixDelimiters = "\\:/";
inline constexpr std::string_view kPlatformDelimiters = kPosixDelimiters;

struct TPathRule {
    std::string_view delimiters = kPlatformDelimiters;
    TCodePage codePage = SystemCodePage();
};

// Index of the last byte of `path` that is one of `bytes` and not the second byte of a
// double-byte character, or npos.
std::size_t LastDelimiter(std::string_view path, std::string_view bytes, TCodePage codePage);

// The part of the path after its last directory delimiter (the whole path if it has none).
std::string_view ExtractFileName(std::string_view path, const TPathRule& rule = {});

// The extension without its dot, as the path spells it: what follows the last dot of the file
// name, empty when the file name has no dot.
std::string_view ExtractFileExt(std::string_view path, const TPathRule& rule = {});

// The path with its last extension replaced by `extension` (which includes its dot), or with
// `extension` appended when the file name has none.
std::string ChangeFileExt(std::string_view path, std::string_view extension,
                          const TPathRule& rule = {});
