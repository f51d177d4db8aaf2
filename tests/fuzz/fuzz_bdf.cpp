// The BDF subset parser on arbitrary text, for the printable ASCII codes and a kana. A subset that
// keeps a glyph is itself a font the parser reads, and cutting it again for the same codes changes
// nothing; a crash, or such a subset that reads otherwise, is a finding. (One without glyphs is
// left to FreeType: the parser reads only fonts that have some.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fonts/BdfSubset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::u32string codes = [] {
        std::u32string wanted = U"\u3042";
        for (char32_t code = 0x20; code < 0x7F; ++code) wanted.push_back(code);
        return wanted;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> subset = BdfSubset(text, codes);
    if (subset && subset->find("\nCHARS 0\n") == std::string::npos &&
        BdfSubset(*subset, codes) != subset)
        std::abort();
    return 0;
}
