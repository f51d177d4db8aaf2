/*
 * Picks the writer or reader for a memory file format and holds the small helpers these share.
 * Formats are found by their word or by a path's extension, and the two dispatch functions then
 * hand the bytes or the text to the format's own code. Beside them stand the making and checking
 * of C identifiers, the comments for notes and frame delays, and the joining of bytes into words,
 * which takes the high byte first in both directions.
 */
#include "core/memory/MemoryFormat.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "core/Exception.h"
#include "core/PathRule.h"
#include "core/memory/CoeReader.h"
#include "core/memory/Formats.h"
#include "core/memory/LvglImage.h"
#include "core/memory/TextCursor.h"
#include "core/text/OptionWords.h"

namespace {

// Each format's extension; its --format word is in the option word table.
struct TFormatExtension {
    TFormat format;
    std::string_view extension;
};

// The extensions must be in lower case, as SameLetters lowers only the path's side. The font
// formats have no row, so no path leads to them.
constexpr TFormatExtension kFormats[] = {
    {TFormat::Coe, ".coe"}, {TFormat::Mif, ".mif"}, {TFormat::Mem, ".mem"}, {TFormat::Hex, ".hex"},
    {TFormat::Bin, ".bin"}, {TFormat::C, ".h"},     {TFormat::Xbm, ".xbm"},
};

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast matters: tolower is undefined for a negative char, which bytes above 0x7F can
        // be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<TFormat> FormatNamed(std::string_view name) { return kFormatWords.Named(name); }

std::optional<TFormat> FormatOfPath(std::string_view path) {
    const std::string_view extension = ExtractFileExt(path);
    for (const auto& known : kFormats) {
        // Compared without the dot, so "HEX" from a path matches ".hex".
        if (SameLetters(extension, known.extension.substr(1))) return known.format;
    }
    return std::nullopt;
}

std::string_view ExtensionOf(TFormat format) {
    for (const auto& known : kFormats) {
        if (known.format == format) return known.extension;
    }
    return ".coe";
}

namespace {

// The words a C or C++ compiler keeps for itself (the header may be read by either), each between
// spaces.
constexpr std::string_view kKeywords =
    " alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t "
    "char16_t char32_t class compl concept const const_cast consteval constexpr constinit "
    "continue co_await co_return co_yield decltype default delete do double dynamic_cast "
    "else enum explicit export extern false float for friend goto if inline int long mutable "
    "namespace new noexcept not not_eq nullptr operator or or_eq private protected public "
    "register reinterpret_cast requires restrict return short signed sizeof static "
    "static_assert static_cast struct switch template this thread_local throw true try "
    "typedef typeid typename typeof typeof_unqual union unsigned using virtual void volatile "
    "wchar_t while xor xor_eq ";

// ASCII only, whatever the locale says of other bytes.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetterOrDigit(char c) { return IsLetter(c) || IsDigit(c); }

bool IsKeyword(std::string_view name) {
    // The spaces on both sides make it a match of whole words: "int" is found, but "in" is not,
    // though letters of several keywords contain it.
    return kKeywords.find(" " + std::string(name) + " ") != std::string_view::npos;
}

}  // namespace

bool IsPlainIdentifier(std::string_view name) {
    // The test for empty must come first, as front() and back() need a character. "logo_2" passes;
    // "_logo", "logo_", "lo__go" and "int" don't.
    if (name.empty() || !IsLetter(name.front()) || name.back() == '_' ||
        name.find("__") != std::string_view::npos || IsKeyword(name))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return IsLetterOrDigit(c) || c == '_'; });
}

// Runs of other characters become one '_' between words, none at the ends (a trailing one would
// make NAME__WIDTH); a name that would still be no plain identifier gets "image" beside it.
std::string IdentifierOf(std::string_view name) {
    std::string identifier;
    for (const char c : name) {
        if (IsLetterOrDigit(c)) {
            // An underscore in the name isn't a letter or digit either, so it goes through the
            // branch below and doubled ones shrink to one. "my-logo (2).png" becomes
            // "my_logo_2_png".
            identifier += c;
        } else if (!identifier.empty() && identifier.back() != '_') {
            identifier += '_';
        }
    }
    if (identifier.ends_with('_')) identifier.pop_back();
    // The three cases repair what is left, so the result passes IsPlainIdentifier: nothing usable
    // gives "image", "3d" gives "image_3d" and "int" gives "int_image".
    if (identifier.empty()) return "image";
    if (IsDigit(identifier.front())) return "image_" + identifier;
    if (IsKeyword(identifier)) return identifier + "_image";
    return identifier;
}

std::optional<TCStyle> CStyleNamed(std::string_view name) { return kCStyleWords.Named(name); }

std::string NoteComments(const TMemoryShape& shape, std::size_t count) {
    std::string text;
    // The note is a function that may not be set; calling an empty one would throw.
    if (!shape.note) return text;
    for (std::size_t n = 0; n < count; ++n) {
        const std::string words = shape.note(n);
        // No words means no remark for that address, so most addresses may pass without a line.
        if (words.empty()) continue;
        char address[24];
        std::snprintf(address, sizeof address, "0x%04zX", n);
        text += "; " + words + " at " + address + "\r\n";
    }
    return text;
}

std::string DelayComments(const TMemoryShape& shape, std::string_view start) {
    std::string text;
    // One line a frame, such as "; frame 0: 100 ms" when start is "; ".
    for (std::size_t n = 0; n < shape.delays.size(); ++n)
        text += std::string(start) + DelayWords(n, shape.delays[n]) + "\r\n";
    return text;
}

void AppendFrameDelay(std::string& text, const TMemoryShape& shape, std::size_t n,
                      std::size_t count, std::string_view start) {
    if (shape.delays.empty()) return;
    // How many values each frame has, at least 1 so that the remainder below never divides by zero
    // when there are fewer values than delays.
    const std::size_t perFrame = std::max<std::size_t>(count / shape.delays.size(), 1);
    // Writes only before a frame's first value: with 2048 values and 2 delays, at 0 and 1024. The
    // second test covers uneven counts: 10 values and 3 delays give 3 a frame, and value 9 would
    // start a fourth frame that has no delay.
    if (n % perFrame != 0 || n / perFrame >= shape.delays.size()) return;
    text.append(start).append(DelayWords(n / perFrame, shape.delays[n / perFrame])).append("\n");
}

std::string DelayWords(std::size_t frame, int delay) {
    return "frame " + std::to_string(frame) + ": " + std::to_string(delay) + " ms";
}

std::vector<std::uint32_t> WordsOf(std::span<const std::uint8_t> bytes, int wordBits) {
    // wordBits must be a multiple of 8 from 8 to 32: less would divide by zero, more wouldn't fit
    // the result. Bytes short of a whole word at the end are dropped.
    const std::size_t wordBytes = static_cast<std::size_t>(wordBits / 8);
    std::vector<std::uint32_t> words(bytes.size() / wordBytes);
    for (std::size_t n = 0; n < words.size(); ++n) {
        std::uint32_t word = 0;
        // High byte first: 0x12 and 0x34 become 0x1234.
        for (std::size_t k = 0; k < wordBytes; ++k) word = word << 8 | bytes[n * wordBytes + k];
        words[n] = word;
    }
    return words;
}

void AppendHexWord(std::string& text, std::uint32_t word, int wordBits) {
    // The reverse of WordsOf: a 24-bit word is written from shifts 16, 8 and 0. The shift is
    // signed so that it can fall below 0 and end the loop.
    for (int shift = wordBits - 8; shift >= 0; shift -= 8)
        AppendHexByte(text, static_cast<std::uint8_t>(word >> shift));
}

std::string MemoryText(TFormat format, std::span<const std::uint8_t> bytes,
                       const TMemoryShape& shape) {
    switch (format) {
        case TFormat::Coe:
            // Notes and delays are put in front here because the COE writers get only the bytes,
            // while the writers for MIF, mem, C and XBM are given the shape itself.
            return NoteComments(shape, bytes.size()) + DelayComments(shape, "; ") +
                   (shape.wordBits > 8 ? CoeWordText(bytes, shape.wordBits) : CoeText(bytes));
        case TFormat::Mif:
            return MifText(bytes, shape);
        case TFormat::Mem:
            return VerilogMemText(bytes, shape);
        case TFormat::Hex:
            return IntelHexText(bytes);
        case TFormat::Bin:
            // The string is just a holder of bytes here and may have zeros inside, so its size
            // counts and not a closing zero.
            return {bytes.begin(), bytes.end()};
        case TFormat::C:
            return (shape.c.style == TCStyle::Lvgl ? LvglImageText(bytes, shape)
                                                   : CHeaderText(bytes, shape)) +
                   shape.cExtras;
        case TFormat::Xbm:
            return XbmText(bytes, shape);
        // Fonts are made from glyphs, as GfxFontText and U8g2FontText do, not from a frame's
        // bytes; both formats leave the switch for the exception.
        case TFormat::GfxFont:
        case TFormat::U8g2Font:
            break;
    }
    throw EInvalidOperation(TMessage::FontFormatOfGlyphs,
                            {std::string(kFormatWords.WordOf(format))});
    return {};
}

std::vector<std::uint8_t> MemoryBytes(TFormat format, std::string_view text) {
    return MemoryBytes(format, text, 8);
}

std::vector<std::uint8_t> MemoryBytes(TFormat format, std::string_view text, int wordBits) {
    const int cBits = wordBits == 16 ? 16 : 8;  // a C array of 24-bit pixels holds bytes
    switch (format) {
        case TFormat::Coe:
            return ReadCoeValues(text, wordBits);
        case TFormat::Mif:
            return MifBytes(text, wordBits);
        case TFormat::Mem:
            return VerilogMemBytes(text, wordBits);
        case TFormat::Hex:
            // Intel HEX and raw files are rows of bytes whatever the pixel, so wordBits plays no
            // part in them.
            return IntelHexBytes(text);
        case TFormat::Bin:
            return {text.begin(), text.end()};
        case TFormat::C:
            return CHeaderBytes(text, cBits);
        case TFormat::Xbm:
            // An XBM file is a C array as well, so the C reader takes it.
            return CHeaderBytes(text);
        case TFormat::GfxFont:
        case TFormat::U8g2Font:
            break;
    }
    throw EInvalidOperation(TMessage::FontFormatOfGlyphs,
                            {std::string(kFormatWords.WordOf(format))});
    return {};
}
