#include <algorithm>
#include <array>
#include <cstring>

#include "core/memory/CoeWriter.h"
#include "core/memory/Formats.h"
#include "core/memory/TextCursor.h"

namespace {

using THexPairs = std::array<std::array<char, 2>, 256>;

// Each byte value as two lowercase hex digits.
const THexPairs& HexPairs() {
    static const THexPairs pairs = [] {
        constexpr char kDigits[] = "0123456789abcdef";
        THexPairs made{};
        for (std::size_t value = 0; value < 256; ++value)
            made[value] = {kDigits[value >> 4], kDigits[value & 0x0F]};
        return made;
    }();
    return pairs;
}

}  // namespace

// The window's text for the window's 512 bytes; any other depth in the same layout: eight values a
// line, CR LF, ';' after the last.
std::string CoeText(std::span<const std::uint8_t> bytes) {
    if (bytes.size() == std::tuple_size_v<TBandBytes>) {
        TBandBytes frame{};
        std::copy(bytes.begin(), bytes.end(), frame.begin());
        return TCoeWriter::Text(frame);
    }
    constexpr std::string_view kHeader =
        "memory_initialization_radix=16;\r\nmemory_initialization_vector=\r\n";
    const std::size_t lines = (bytes.size() + 7) / 8;
    std::string text(kHeader.size() + bytes.size() * 3 + lines * 2, '\0');
    char* at = std::copy(kHeader.begin(), kHeader.end(), text.data());
    const THexPairs& pairs = HexPairs();
    // Whole lines of eight values, then what is left; the last separator becomes ';' below.
    std::size_t n = 0;
    for (; n + 8 <= bytes.size(); n += 8) {
        for (std::size_t k = 0; k < 8; ++k) {
            std::memcpy(at + 3 * k, pairs[bytes[n + k]].data(), 2);
            at[3 * k + 2] = ',';
        }
        at[24] = '\r';
        at[25] = '\n';
        at += 26;
    }
    for (; n < bytes.size(); ++n) {
        std::memcpy(at, pairs[bytes[n]].data(), 2);
        at[2] = ',';
        at += 3;
    }
    if (!bytes.empty()) {
        if (bytes.size() % 8 != 0) std::memcpy(at, "\r\n", 2);
        text[text.size() - 3] = ';';
    }
    return text;
}
