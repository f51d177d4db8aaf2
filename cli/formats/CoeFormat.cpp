#include <algorithm>

#include "cli/formats/Formats.h"
#include "cli/formats/TextCursor.h"
#include "core/CoeWriter.h"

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
    constexpr char kDigits[] = "0123456789abcdef";
    const std::size_t lines = (bytes.size() + 7) / 8;
    std::string text(kHeader.size() + bytes.size() * 3 + lines * 2, '\0');
    char* at = std::copy(kHeader.begin(), kHeader.end(), text.data());
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        *at++ = kDigits[bytes[n] >> 4];
        *at++ = kDigits[bytes[n] & 0x0F];
        *at++ = n + 1 == bytes.size() ? ';' : ',';
        if (n % 8 == 7 || n + 1 == bytes.size()) {
            *at++ = '\r';
            *at++ = '\n';
        }
    }
    return text;
}
