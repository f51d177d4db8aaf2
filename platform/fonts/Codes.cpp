/*
 * Turns text and range words into lists of code points, and code points back into UTF-8 and
 * message labels. CodesOfUtf8 is the strict decoder that both the character lists and the order
 * text pass through, while CodesOfRanges parses its numbers through CodeOf. Those two list
 * builders keep first-seen order by pairing the result with a set of the codes already taken.
 * CodesInOrder translates positions through a built-in table or a text. Bad input leaves by
 * EFontError, so no caller receives a partial list.
 */
#include "platform/fonts/Codes.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <unordered_set>

#include "platform/fonts/FontError.h"

namespace {

constexpr char32_t kLargestCode = 0x10FFFF;
// What one range may hold: all of Unicode's planes are more than any glyph memory, and a bound
// keeps a mistyped range from asking for gigabytes.
constexpr std::size_t kMostCodes = 0x110000;

bool IsSurrogate(char32_t code) { return code >= 0xD800 && code <= 0xDFFF; }

// The text a message shows for a range word: cut short.
std::string Shown(std::string_view text) {
    constexpr std::size_t kShown = 40;
    return std::string(text.substr(0, kShown)) + (text.size() > kShown ? "..." : "");
}

// Reads one number, decimal or hexadecimal after 0x or U+, and gives nothing unless all that
// remains after trimming spaces and prefix is digits. The prefix is removed here because
// from_chars accepts none. A bare "0x" is too short to lose its prefix and then fails, as the
// decimal reading stops at the x.
std::optional<char32_t> CodeOf(std::string_view word) {
    while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
    while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
    int base = 10;
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        word.remove_prefix(2);
        base = 16;
    } else if (word.size() > 2 && (word[0] == 'U' || word[0] == 'u') && word[1] == '+') {
        word.remove_prefix(2);
        base = 16;
    }
    std::uint32_t value = 0;
    // The end pointer catches trailing text such as "12ab", and the fault catches a number too
    // large for 32 bits. A minus sign is refused because the type is unsigned.
    const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    if (word.empty() || fault != std::errc{} || end != word.data() + word.size() ||
        value > kLargestCode)
        return std::nullopt;
    return static_cast<char32_t>(value);
}

}  // namespace

std::u32string CodesOfUtf8(std::string_view text) {
    std::u32string codes;
    codes.reserve(text.size());
    const auto fail = [&text] { throw EFontError(TMessage::BadText, Shown(text)); };
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        int extra = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07u;
        } else {
            // A stray continuation byte (0x80-0xBF) or a byte from 0xF8 up begins no sequence.
            fail();
        }
        // The sequence's last byte lies at `at + extra`; the text must reach that far before the
        // loop below may read it.
        if (at + static_cast<std::size_t>(extra) >= text.size()) fail();
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) fail();
            // Each continuation byte adds six bits: E3 81 82 starts as 0x3, becomes 0xC1 and ends
            // as 0x3042.
            code = code << 6 | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and codes beyond Unicode are not UTF-8.
        constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // `extra` picks the smallest code that needs this many bytes: C0 80 decodes to 0, below
        // 0x80, and is refused.
        if (code < kSmallest[extra] || code > kLargestCode || IsSurrogate(code)) fail();
        codes.push_back(code);
        at += static_cast<std::size_t>(extra) + 1;
    }
    return codes;
}

// The lead byte takes the top bits and each later byte six more: 0xA5 gives C2 A5. The code isn't
// checked, so a surrogate would come out as three bytes that CodesOfUtf8 refuses.
std::string Utf8Of(char32_t code) {
    std::string text;
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

std::string CodeName(char32_t code) {
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
    // Surrogates count as controls because Utf8Of would put bytes into the message that are not
    // UTF-8.
    const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0) || IsSurrogate(code);
    return control ? std::string(number) : std::string(number) + " '" + Utf8Of(code) + "'";
}

std::u32string CodesOfRanges(std::string_view ranges) {
    std::u32string codes;
    std::unordered_set<char32_t> seen;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = ranges.find(',', start);
        const std::string_view word = ranges.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // A '-' after the first character separates first and last.
        const std::size_t dash = word.find('-', 1);
        // "0x20-0x7E" splits at index 4; a word without a dash serves as both ends. A leading '-'
        // stays in the number, where CodeOf refuses it. An empty word, as after a trailing comma,
        // fails as BadRange too.
        const auto first = CodeOf(word.substr(0, dash));
        const auto last = dash == std::string_view::npos ? first : CodeOf(word.substr(dash + 1));
        if (!first || !last) throw EFontError(TMessage::BadRange, Shown(word));
        if (*last < *first) throw EFontError(TMessage::EmptyRange, Shown(word));
        if (*last - *first >= kMostCodes) throw EFontError(TMessage::BadRange, Shown(word));
        // The last code is included, and the break ends the loop. Surrogates are dropped without a
        // fault and `seen` drops repeats: "0x41-0x43,0x42" gives three codes.
        for (char32_t code = *first;; ++code) {
            if (!IsSurrogate(code) && seen.insert(code).second) codes.push_back(code);
            if (code == *last) break;
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // This happens when the ranges held nothing but surrogates.
    if (codes.empty()) throw EFontError(TMessage::EmptyRange, Shown(ranges));
    return codes;
}

std::u32string CodesOfCharacters(std::string_view text, std::string_view shownAs) {
    std::u32string codes;
    std::unordered_set<char32_t> seen;
    for (const char32_t code : CodesOfUtf8(text)) {
        if (code == U'\n' || code == U'\r' || code == 0xFEFF) continue;
        if (seen.insert(code).second) codes.push_back(code);
    }
    // There are no characters left to quote here, so the message names the text by `shownAs`.
    if (codes.empty()) throw EFontError(TMessage::EmptyRange, std::string(shownAs));
    return codes;
}

namespace {

// The IBM PC's glyphs at the control positions 0x00-0x1F, and at 0x7F.
constexpr char32_t kCp437Controls[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
// 0x80-0xFF.
constexpr char32_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Table lookups cover both ends of the set, and 0x20-0x7E stand for themselves. 0x82, for example,
// is entry 2 of the high table, 0x00E9.
std::optional<char32_t> Cp437(char32_t position) {
    if (position < 0x20) return kCp437Controls[position];
    if (position == 0x7F) return 0x2302;
    if (position < 0x80) return position;
    if (position < 0x100) return kCp437High[position - 0x80];
    return std::nullopt;
}

// JIS X 0201: ASCII but for the yen sign and the overline, and the half-width katakana.
std::optional<char32_t> JisX0201(char32_t position) {
    // The two exceptions must come before the ASCII range, which would otherwise claim them. The
    // katakana run in step with Unicode's half-width block: 0xB1 gives 0xFF61 + 0x10 = 0xFF71.
    if (position == 0x5C) return 0x00A5;
    if (position == 0x7E) return 0x203E;
    if (position >= 0x20 && position < 0x7F) return position;
    if (position >= 0xA1 && position <= 0xDF) return 0xFF61 + (position - 0xA1);
    return std::nullopt;
}

}  // namespace

std::u32string CodesInOrder(const std::u32string& positions, std::string_view order,
                            std::string_view orderText) {
    std::u32string listed;
    // Any name but the two built-in ones selects the order text.
    if (order != "cp437" && order != "jisx0201") {
        // Repeats stay, unlike in CodesOfCharacters, because a character's index is its position.
        // Skipping line ends lets the text be laid out in rows without shifting what follows.
        for (const char32_t code : CodesOfUtf8(orderText))
            if (code != U'\n' && code != U'\r' && code != 0xFEFF) listed.push_back(code);
    }
    std::u32string codes;
    for (const char32_t position : positions) {
        const std::optional<char32_t> code = order == "cp437"      ? Cp437(position)
                                             : order == "jisx0201" ? JisX0201(position)
                                             : position < listed.size()
                                                 ? std::optional<char32_t>(listed[position])
                                                 : std::nullopt;
        // One position without a character fails the whole call: leaving it out would shift the
        // later characters against their positions.
        if (!code) {
            char shown[16];
            std::snprintf(shown, sizeof shown, "0x%02X", static_cast<unsigned>(position));
            throw EFontError(TMessage::BadRange, shown, N_("no character at that position"));
        }
        codes.push_back(*code);
    }
    return codes;
}
