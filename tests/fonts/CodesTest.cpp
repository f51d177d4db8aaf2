/*
 * Checks the functions that turn code page positions, UTF-8 text, code ranges and lists of
 * characters into strings of code points, and the one that spells a code point out for a reader.
 * Accepted input is compared with the whole string expected, so order, repeats and dropped
 * characters count as much as the codes themselves. Refused input must throw EFontError, and
 * several tests also check its Id or Argument.
 */
#include "platform/fonts/Codes.h"

#include <gtest/gtest.h>

#include "platform/fonts/FontError.h"

namespace {

// A ROM's order: the character each position holds, in the positions' order.
TEST(CodesInOrder, EachPositionHoldsItsCodePagesCharacter) {
    EXPECT_EQ(CodesInOrder({0x01, 0x41, 0x7F, 0x80, 0xB0, 0xDB, 0xE0, 0xFF}, "cp437"),
              U"\u263AA\u2302\u00C7\u2591\u2588\u03B1\u00A0");
    // The three high positions here lie 0xFEC0 below their characters: 0xB1 + 0xFEC0 = 0xFF71.
    EXPECT_EQ(CodesInOrder({0x41, 0x5C, 0x7E, 0xA1, 0xB1, 0xDF}, "jisx0201"),
              U"A\u00A5\u203E\uFF61\uFF71\uFF9F");
    EXPECT_THROW(CodesInOrder({0x80}, "jisx0201"), EFontError);
    // A file's order: position n is its n-th character, line ends aside.
    EXPECT_EQ(CodesInOrder({2, 0, 3}, "rom.txt", "\xE3\x81\x82\xE3\x81\x84\n\xE3\x81\x86x"),
              U"\u3046\u3042x");
    try {
        CodesInOrder({4}, "rom.txt", "abc\n");
        ADD_FAILURE() << "position 4 of three characters";
    } catch (const EFontError& refusal) {
        EXPECT_EQ(refusal.Argument(), "0x04");
    }
}

TEST(Utf8, DecodesEveryLength) {
    EXPECT_EQ(CodesOfUtf8("A\xC3\xA5\xE3\x81\x82\xF0\x9F\x98\x80"), U"A\u00E5\u3042\U0001F600");
    for (const char32_t code : {U'A', U'\u00E5', U'\u3042', U'\U0001F600', U'\U0010FFFF'})
        EXPECT_EQ(CodesOfUtf8(Utf8Of(code)), std::u32string(1, code));
}

TEST(Utf8, RefusesWhatIsNotUtf8) {
    // In turn: a lone continuation byte, sequences cut after one and two bytes, '/' in two bytes
    // instead of one, the surrogate U+D800, U+110000 past the last code point, a byte UTF-8 never
    // uses, and a letter where a continuation byte belongs.
    for (const char* bad : {"\x80", "\xC3", "\xE3\x81", "\xC0\xAF", "\xED\xA0\x80",
                            "\xF4\x90\x80\x80", "a\xFF", "\xE3\x41\x82"}) {
        try {
            CodesOfUtf8(bad);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const EFontError& error) {
            EXPECT_EQ(error.Id(), TMessage::BadText);
        }
    }
}

TEST(CodeName, QuotesPrintableCharactersOnly) {
    EXPECT_EQ(CodeName(U'\u3042'), "U+3042 '\xE3\x81\x82'");
    EXPECT_EQ(CodeName(0x1F), "U+001F");
    EXPECT_EQ(CodeName(0x10FFFD), "U+10FFFD '\xF4\x8F\xBF\xBD'");
}

TEST(Ranges, ListsCodesInTheOrderGivenEachOnce) {
    EXPECT_EQ(CodesOfRanges("0x41-0x43,0xA5"), U"ABC\u00A5");
    // 65, 66 and U+41 give A, B and A again; the last range adds just C and D, its B being there
    // already.
    EXPECT_EQ(CodesOfRanges("65, 66 ,U+41,0x42-0x44"), U"ABCD");
    EXPECT_EQ(CodesOfRanges("0xD7FF-0xE000"), U"\uD7FF\uE000");  // surrogates are no characters
    EXPECT_EQ(CodesOfRanges("0x20-0x7E").size(), 95u);
}

TEST(Ranges, RefusesWithTheWordAtFault) {
    struct TCase {
        const char* ranges;
        TMessage id;
        const char* shown;
    };
    // A word that can't be read is BadRange; one that reads well but leaves no character, being
    // backwards or all surrogates, is EmptyRange.
    const TCase cases[] = {
        {"", TMessage::BadRange, ""},
        {"0x41,,0x42", TMessage::BadRange, ""},
        {"0x7E-0x20", TMessage::EmptyRange, "0x7E-0x20"},
        {"0xD800-0xDFFF", TMessage::EmptyRange, "0xD800-0xDFFF"},
        {"0x20-zz", TMessage::BadRange, "0x20-zz"},
        {"0x110000", TMessage::BadRange, "0x110000"},
        {"A-Z", TMessage::BadRange, "A-Z"},
    };
    for (const TCase& c : cases) {
        try {
            CodesOfRanges(c.ranges);
            ADD_FAILURE() << "accepted '" << c.ranges << "'";
        } catch (const EFontError& error) {
            EXPECT_EQ(error.Id(), c.id) << c.ranges;
            EXPECT_EQ(error.Argument(), c.shown) << c.ranges;
        }
    }
}

TEST(Characters, DistinctInOrderWithoutLineEnds) {
    // The leading bytes are a UTF-8 byte order mark, which must not come out as a character.
    EXPECT_EQ(CodesOfCharacters("\xEF\xBB\xBF"
                                "abca\r\n\xE3\x81\x82\n",
                                "f"),
              U"abc\u3042");
    EXPECT_THROW(CodesOfCharacters("\n\n", "f"), EFontError);
}

}  // namespace
