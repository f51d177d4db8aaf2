#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The text of the formats' text records and font names, as UTF-8.

namespace metafile {

// One character of a text record, and how many of the record's units (bytes, or UTF-16 code
// units) it took: the record gives that many advances for it.
struct TTextChar {
    std::string utf8;
    std::uint32_t units = 1;
};
using TText = std::vector<TTextChar>;

std::string Joined(const TText& text);
// 8-bit text in the code page of a font's character set; stops at a zero byte.
TText DecodeAnsi(std::span<const std::uint8_t> bytes, std::uint8_t charset);
TText DecodeUtf16(std::span<const std::uint8_t> littleEndian);
inline std::string AnsiToUtf8(std::span<const std::uint8_t> bytes, std::uint8_t charset) {
    return Joined(DecodeAnsi(bytes, charset));
}
inline std::string Utf16ToUtf8(std::span<const std::uint8_t> littleEndian) {
    return Joined(DecodeUtf16(littleEndian));
}

}  // namespace metafile
