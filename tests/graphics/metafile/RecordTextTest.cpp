// The text of metafile records: which bytes make one character in each character set, and
// what they become.

#include "platform/graphics/metafile/RecordText.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using metafile::DecodeAnsi;
using metafile::TText;

// The characters, each with the units it took after a '/'.
std::string Spelled(const TText& text) {
    std::string out;
    // Each character ends in a space, the last one too, so every non-empty expected string in the
    // table ends in one.
    for (const auto& c : text) out += c.utf8 + "/" + std::to_string(c.units) + " ";
    return out;
}

// Units count the bytes a character took, so in these rows they add up to the bytes read. For
// Shift-JIS, 0x82 0xA0 0x41 gives U+FFFD with 2 units and then A with 1: the pair is replaced as a
// whole and the 0x41 after it survives. A lead byte with nothing after it, or the lone 0xA0, takes
// 1 unit and swallows no neighbour. A zero byte ends the text and yields no character.
TEST(RecordText, EightBitTextFollowsTheCharacterSetsCodePage) {
    constexpr std::uint8_t kAnsi = 0, kShiftJis = 128, kHangul = 129, kGb2312 = 134, kBig5 = 136;
    const struct {
        const char* name;
        std::uint8_t charset;
        std::vector<std::uint8_t> bytes;
        std::string expected;
    } cases[] = {
        {"Western", kAnsi, {0x41, 0x80, 0xE9}, "A/1 \u20ac/1 \u00e9/1 "},
        {"stops at a zero", kAnsi, {0x41, 0x00, 0x42}, "A/1 "},
        {"Shift-JIS double-byte", kShiftJis, {0x82, 0xA0, 0x41}, "\ufffd/2 A/1 "},
        {"Shift-JIS half-width katakana", kShiftJis, {0xB1, 0x41, 0x42}, "\uff71/1 A/1 B/1 "},
        {"Shift-JIS katakana range ends", kShiftJis, {0xA1, 0xDF}, "\uff61/1 \uff9f/1 "},
        {"Shift-JIS lead byte at the end", kShiftJis, {0x41, 0x82}, "A/1 \ufffd/1 "},
        {"Shift-JIS single byte without a table", kShiftJis, {0xA0, 0x41}, "\ufffd/1 A/1 "},
        {"Hangul", kHangul, {0xB0, 0xA1, 0x41}, "\ufffd/2 A/1 "},
        {"GB2312", kGb2312, {0xC4, 0xE3, 0x41}, "\ufffd/2 A/1 "},
        {"Big5", kBig5, {0xA4, 0x40, 0x41}, "\ufffd/2 A/1 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Spelled(DecodeAnsi(c.bytes, c.charset)), c.expected);
    }
}

}  // namespace
