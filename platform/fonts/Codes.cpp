/*
 * Converts between UTF-8, code points and range words, and builds the lists of distinct codes for
 * a glyph memory. Both list builders pair an output string with a set of codes already seen, which
 * keeps the order of first appearance, and both refuse an empty result. Input that cannot be read
 * ends in an EFontError rather than a partial list.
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

// Reads the whole word or gives no value: from_chars must stop exactly at the word's end, so "12x"
// fails. "0x41", "U+41" and "65" all give 65.
std::optional<char32_t> CodeOf(std::string_view word) {
    while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
    while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
    int base = 10;
    // The size test asks for something after the prefix; a bare "0x" stays decimal, stops at the x
    // and is refused.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        word.remove_prefix(2);
        base = 16;
    } else if (word.size() > 2 && (word[0] == 'U' || word[0] == 'u') && word[1] == '+') {
        word.remove_prefix(2);
        base = 16;
    }
    std::uint32_t value = 0;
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
    // Throws, so the checks below need no return after calling it.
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
            fail();
        }
        // The last byte of the sequence must lie inside the text, or the loop below would read
        // past the end. With 2 bytes left and extra 2, at + 2 equals the size and fails.
        if (at + static_cast<std::size_t>(extra) >= text.size()) fail();
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) fail();
            // Each continuation byte brings six bits: E3 81 82 goes from 3 to 0xC1 to 0x3042.
            code = code << 6 | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and codes beyond Unicode are not UTF-8.
        constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // Indexed by extra: C0 80 decodes to 0, below the 0x80 that two bytes must reach.
        if (code < kSmallest[extra] || code > kLargestCode || IsSurrogate(code)) fail();
        codes.push_back(code);
        at += static_cast<std::size_t>(extra) + 1;
    }
    return codes;
}

// The code is not checked here; CodeName keeps surrogates away from it.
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
    const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0) || IsSurrogate(code);
    return control ? std::string(number) : std::string(number) + " '" + Utf8Of(code) + "'";
}

std::u32string CodesOfRanges(std::string_view ranges) {
    std::u32string codes;
    std::unordered_set<char32_t> seen;
    std::size_t start = 0;
    for (;;) {
        // An empty word, as after the comma in "65,", is not skipped: CodeOf refuses it and
        // BadRange follows.
        const std::size_t comma = ranges.find(',', start);
        const std::string_view word = ranges.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // A '-' after the first character separates first and last.
        const std::size_t dash = word.find('-', 1);
        const auto first = CodeOf(word.substr(0, dash));
        const auto last = dash == std::string_view::npos ? first : CodeOf(word.substr(dash + 1));
        if (!first || !last) throw EFontError(TMessage::BadRange, Shown(word));
        // Comes before the subtraction, which would wrap round on unsigned codes.
        if (*last < *first) throw EFontError(TMessage::EmptyRange, Shown(word));
        if (*last - *first >= kMostCodes) throw EFontError(TMessage::BadRange, Shown(word));
        // The end is tested after the code is handled, so the last one is included. Surrogates
        // inside a range are passed over silently: 0xD7FF-0xE000 gives two codes.
        for (char32_t code = *first;; ++code) {
            if (!IsSurrogate(code) && seen.insert(code).second) codes.push_back(code);
            if (code == *last) break;
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // Reached when the words were valid but held only surrogates, such as 0xD800-0xDFFF.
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
    // The message carries shownAs whole, while bytes that fail to decode are reported by
    // CodesOfUtf8 with the text itself.
    if (codes.empty()) throw EFontError(TMessage::EmptyRange, std::string(shownAs));
    return codes;
}
