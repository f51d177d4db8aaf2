/*
 * Splits byte-string paths into file name and extension by searching backwards for a delimiter
 * that is not half of a double-byte character. The extension functions add the dot to the bytes
 * LastDelimiter looks for, so meeting a directory delimiter first means there is no extension.
 */
#include "core/PathRule.h"

namespace {

std::string WithDot(std::string_view delimiters) {
    std::string bytes(delimiters);
    bytes += '.';
    return bytes;
}

}  // namespace

std::size_t LastDelimiter(std::string_view path, std::string_view bytes, TCodePage codePage) {
    for (std::size_t i = path.size(); i > 0; --i) {
        const std::size_t at = i - 1;
        if (bytes.find(path[at]) == std::string_view::npos) continue;
        if (IsTrailByte(path, at, codePage)) {
            --i;  // resume before the character's first byte
            continue;
        }
        return at;
    }
    return std::string_view::npos;
}

std::string_view ExtractFileName(std::string_view path, const TPathRule& rule) {
    const std::size_t at = LastDelimiter(path, rule.delimiters, rule.codePage);
    return at == std::string_view::npos ? path : path.substr(at + 1);
}

std::string_view ExtractFileExt(std::string_view path, const TPathRule& rule) {
    const std::size_t at = LastDelimiter(path, WithDot(rule.delimiters), rule.codePage);
    // With the default delimiters, dir.d/name stops at the slash, so the dot in the directory is
    // not taken.
    if (at == std::string_view::npos || path[at] != '.') return {};
    return path.substr(at + 1);
}

std::string ChangeFileExt(std::string_view path, std::string_view extension,
                          const TPathRule& rule) {
    const std::size_t at = LastDelimiter(path, WithDot(rule.delimiters), rule.codePage);
    const bool hasExtension = at != std::string_view::npos && path[at] == '.';
    // Cut before the dot, because the new extension brings its own: a.txt with .bin gives a.bin.
    std::string changed(hasExtension ? path.substr(0, at) : path);
    changed += extension;
    return changed;
}
