/*
 * Checks the conversions between UTF-8, character codes and their printed names, and the reading
 * of code ranges and character lists. Results are compared as whole strings of codes, so order and
 * repeats count as much as the codes themselves. Bad UTF-8 and bad ranges have to throw EFontError
 * with the right message id, and for ranges also with the text at fault.
 */
#include "platform/fonts/Codes.h"

#include <gtest/gtest.h>

#include "platform/fonts/FontError.h"

namespace {

TEST(Utf8, DecodesEveryLength) {
    EXPECT_EQ(CodesOfUtf8("A\xC3\xA5\xE3\x81\x82\xF0\x9F\x98\x80"), U"A\u00E5\u3042\U0001F600");
    for (const char32_t code : {U'A', U'\u00E5', U'\u3042', U'\U0001F600', U'\U0010FFFF'})
        EXPECT_EQ(CodesOfUtf8(Utf8Of(code)), std::u32string(1, code));
}

TEST(Utf8, RefusesWhatIsNotUtf8) {
    // In order: a lone continuation byte, two sequences cut short, an overlong '/', the surrogate
    // U+D800, a code above U+10FFFF, a byte UTF-8 never uses, and a lead byte followed by a
    // letter.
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
    // Decimal, U+ and 0x forms mix. 65 and U+41 are the same A, and B comes again in the last
    // range, so only C and D are added there.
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
    // The literal is split because the hex escape would otherwise take the letters "abca" as
    // further digits.
    EXPECT_EQ(CodesOfCharacters("\xEF\xBB\xBF"
                                "abca\r\n\xE3\x81\x82\n",
                                "f"),
              U"abc\u3042");
    EXPECT_THROW(CodesOfCharacters("\n\n", "f"), EFontError);
}

}  // namespace
