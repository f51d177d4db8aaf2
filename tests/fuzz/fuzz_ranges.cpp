// The code-range parser of glyph memories ("0x20-0x7E,0xA5") on arbitrary words. Only its own
// exceptions may leave it, and what it returns is codes each once, none of them a surrogate half
// or beyond Unicode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/Exception.h"
#include "platform/fonts/Codes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const std::u32string codes =
            CodesOfRanges(std::string_view(reinterpret_cast<const char*>(data), size));
        if (codes.empty()) std::abort();
        std::unordered_set<char32_t> seen;
        for (const char32_t code : codes) {
            if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || !seen.insert(code).second)
                std::abort();
        }
    } catch (const Exception&) {
    }
    return 0;
}
