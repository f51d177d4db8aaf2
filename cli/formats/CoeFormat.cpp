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
    std::string text = "memory_initialization_radix=16;\r\nmemory_initialization_vector=\r\n";
    text.reserve(text.size() + bytes.size() * 3 + bytes.size() / 8 * 2 + 2);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        AppendHexByte(text, bytes[n]);
        text += n + 1 == bytes.size() ? ';' : ',';
        if (n % 8 == 7 || n + 1 == bytes.size()) text += "\r\n";
    }
    return text;
}
