/*
 * Finds the code page that a charset name stands for and tells lead bytes from trail bytes in text
 * spelled in it. A name is reduced to one canonical spelling and looked up in a fixed table; the
 * code page found selects the lead-byte ranges that the trail-byte test counts over. No state is
 * kept between calls.
 */
#include "core/CodePage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

bool IsLeadByte(TCodePage codePage, unsigned char byte) {
    switch (codePage) {
        case TCodePage::SingleByte:
            return false;
        case TCodePage::ShiftJis:
            return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        case TCodePage::Gbk:
        case TCodePage::Uhc:
        case TCodePage::Big5:
            return byte >= 0x81 && byte <= 0xFE;
    }
    return false;
}

// A byte outside the lead ranges ends a character, so pairing restarts after it and only the run
// of lead bytes before `index` matters. In Shift-JIS 0x83 0x5C that run is one byte, so 0x5C is a
// trail byte; in 0x83 0x83 0x5C it is two, a finished pair, so 0x5C is a real backslash.
bool IsTrailByte(std::string_view text, std::size_t index, TCodePage codePage) {
    if (codePage == TCodePage::SingleByte || index == 0 || index > text.size()) return false;
    std::size_t leads = 0;
    for (std::size_t i = index;
         i > 0 && IsLeadByte(codePage, static_cast<unsigned char>(text[i - 1])); --i) {
        ++leads;
    }
    return leads % 2 == 1;
}

namespace {

// Upper case with '-' and '_' dropped, so "Shift_JIS", "SHIFT-JIS" and "shiftjis" compare equal.
std::string CanonicalCharsetName(std::string_view name) {
    std::string canonical;
    for (const char c : name) {
        if (c == '-' || c == '_') continue;
        canonical += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return canonical;
}

}  // namespace

TCodePage CodePageOfCharset(std::string_view charsetName) {
    struct TEntry {
        std::string_view name;
        TCodePage codePage;
    };
    // Names stand here in canonical form, upper case without '-' or '_', or they would never
    // match.
    static constexpr std::array<TEntry, 11> kDoubleByteCharsets{{
        {"SHIFTJIS", TCodePage::ShiftJis},
        {"SJIS", TCodePage::ShiftJis},
        {"CP932", TCodePage::ShiftJis},
        {"WINDOWS31J", TCodePage::ShiftJis},
        {"GBK", TCodePage::Gbk},
        {"CP936", TCodePage::Gbk},
        {"GB18030", TCodePage::Gbk},
        {"UHC", TCodePage::Uhc},
        {"CP949", TCodePage::Uhc},
        {"BIG5", TCodePage::Big5},
        {"BIG5HKSCS", TCodePage::Big5},
    }};
    const std::string canonical = CanonicalCharsetName(charsetName);
    const auto found = std::find_if(kDoubleByteCharsets.begin(), kDoubleByteCharsets.end(),
                                    [&](const TEntry& e) { return e.name == canonical; });
    return found == kDoubleByteCharsets.end() ? TCodePage::SingleByte : found->codePage;
}

std::string_view LocaleNameFromEnvironment(const char* category) {
    for (const char* variable : {"LC_ALL", category, "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset. The view points into the environment, so it lasts
        // only until that variable is changed.
        if (value && *value) return value;
    }
    return "C";
}
