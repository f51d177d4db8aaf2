#include "platform/graphics/metafile/RecordText.h"

#include <array>

#include "core/CodePage.h"

namespace metafile {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 at 0x80..0x9F; the rest of the upper half is Latin-1.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

enum : std::uint8_t {
    kAnsiCharset = 0,
    kDefaultCharset = 1,
    kSymbolCharset = 2,
    kShiftJisCharset = 128,
    kHangulCharset = 129,
    kGb2312Charset = 134,
    kBig5Charset = 136,
};

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The double-byte code page of a font's character set; the others are single-byte.
TCodePage CodePageOf(std::uint8_t charset) {
    switch (charset) {
        case kShiftJisCharset:
            return TCodePage::ShiftJis;
        case kHangulCharset:
            return TCodePage::Uhc;
        case kGb2312Charset:
            return TCodePage::Gbk;
        case kBig5Charset:
            return TCodePage::Big5;
        default:
            return TCodePage::SingleByte;
    }
}

// A byte of the upper half that stands alone in a double-byte code page: Shift-JIS gives the
// half-width katakana a single byte; other such bytes have no table here.
char32_t SingleInDoubleByte(TCodePage codePage, std::uint8_t b) {
    constexpr std::uint8_t kFirstKana = 0xA1, kLastKana = 0xDF;
    constexpr char32_t kHalfWidthIdeographicStop = 0xFF61;
    if (codePage == TCodePage::ShiftJis && b >= kFirstKana && b <= kLastKana) {
        return kHalfWidthIdeographicStop + static_cast<char32_t>(b - kFirstKana);
    }
    return kReplacement;
}

}  // namespace

// ASCII always; the Western code page for the ANSI and default character sets (and Latin-1 for
// the symbol set, whose glyphs the font supplies). Which bytes begin a double-byte character is
// core's code-page rule; the double-byte characters themselves need tables we don't carry and
// show as the replacement character, one per character.
TText DecodeAnsi(std::span<const std::uint8_t> bytes, std::uint8_t charset) {
    const TCodePage codePage = CodePageOf(charset);
    TText text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t b = bytes[i];
        if (b == 0) break;
        TTextChar& c = text.emplace_back();
        if (b < 0x80) {
            c.utf8 = static_cast<char>(b);
        } else if (codePage != TCodePage::SingleByte && !IsLeadByte(codePage, b)) {
            AppendUtf8(c.utf8, SingleInDoubleByte(codePage, b));
        } else if (codePage != TCodePage::SingleByte) {
            AppendUtf8(c.utf8, kReplacement);
            if (i + 1 < bytes.size()) {
                ++i;  // the trail byte belongs to the same character
                c.units = 2;
            }
        } else if (charset == kAnsiCharset || charset == kDefaultCharset ||
                   charset == kSymbolCharset) {
            AppendUtf8(c.utf8, b < 0xA0 && charset != kSymbolCharset ? kCp1252High[b - 0x80] : b);
        } else {
            AppendUtf8(c.utf8, kReplacement);
        }
    }
    return text;
}

TText DecodeUtf16(std::span<const std::uint8_t> bytes) {
    TText text;
    const std::size_t units = bytes.size() / 2;
    const auto unit = [&](std::size_t i) -> char32_t {
        return char32_t{bytes[2 * i]} | (char32_t{bytes[2 * i + 1]} << 8);
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t u = unit(i);
        if (u == 0) break;
        TTextChar& c = text.emplace_back();
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 &&
            unit(i + 1) < 0xE000) {
            AppendUtf8(c.utf8, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            c.units = 2;
            ++i;
        } else {
            AppendUtf8(c.utf8, u >= 0xD800 && u < 0xE000 ? kReplacement : u);
        }
    }
    return text;
}

std::string Joined(const TText& text) {
    std::string out;
    for (const TTextChar& c : text) out += c.utf8;
    return out;
}

}  // namespace metafile
