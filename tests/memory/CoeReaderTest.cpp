/*
 * Feeds COE text to the reader and checks the bytes or the error that comes back. Pattern gives
 * 512 bytes, ValueTexts or Binary spells them as digits, and Layout or Joined adds separators,
 * line ends and a header. ReadCoeText insists on 512 values, while ReadCoeValues takes the count
 * from the text. A refusal is an ECoeFormatError with a line, a message id and a text, and the
 * fault table pins all three. The last test feeds damaged text, where only the kind of outcome
 * matters.
 */
#include "core/memory/CoeReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/memory/CoeWriter.h"
#include "tests/fixtures/Mangle.h"

namespace {

// Distinct bytes, so that a value read into the wrong place shows.
TBandBytes Pattern() {
    // The factor 37 is odd, so 256 neighbouring positions hold 256 different values, and position
    // n + 256 repeats position n. The first value is 11, the '0b' that the fault table quotes as
    // value #1.
    TBandBytes bytes{};
    for (std::size_t n = 0; n < bytes.size(); ++n)
        bytes[n] = static_cast<std::uint8_t>(n * 37 + 11);
    return bytes;
}

// The format must take one int and give at most seven characters, as the buffer holds eight with
// the closing NUL. Byte 11 becomes 0b with %02x, B with %X and 000b with %04x.
std::vector<std::string> ValueTexts(const TBandBytes& bytes, const char* format = "%02x") {
    std::vector<std::string> values;
    for (const std::uint8_t b : bytes) {
        char text[8];
        std::snprintf(text, sizeof text, format, b);
        values.emplace_back(text);
    }
    return values;
}

// Our own layout, but with any values, line end and header: the radix on line 1, the vector
// keyword on line 2, value n on line 3 + n / 8.
std::string Layout(const std::vector<std::string>& values, const std::string& lineEnd = "\r\n",
                   const std::string& header = "memory_initialization_radix=16;") {
    // The header comes without its closing line end, which is added here. A header or prefix with
    // line ends of its own moves the vector keyword and the values down by as many lines.
    std::string text = header + lineEnd + "memory_initialization_vector=" + lineEnd;
    for (std::size_t n = 0; n < values.size(); ++n) {
        text += values[n] + (n + 1 == values.size() ? ";" : ",");
        if (n % 8 == 7 || n + 1 == values.size()) text += lineEnd;
    }
    return text;
}

std::vector<std::string> Binary(const TBandBytes& bytes) {
    std::vector<std::string> values;
    for (const std::uint8_t b : bytes) {
        std::string digits;
        // Nine digits, from bit 8 down to bit 0. A byte has no bit 8, so the first digit is always
        // a zero: 11 becomes 000001011. The reader must not count such zeros towards its limit of
        // eight binary digits.
        for (int bit = 8; bit >= 0; --bit) digits += (b >> bit) & 1 ? '1' : '0';
        values.push_back(digits);
    }
    return values;
}

// The callback gets the zero-based index and is called after the last value too, so it also has to
// supply the closing ';', at n == 511 for a full image.
std::string Joined(const std::vector<std::string>& values,
                   const std::function<std::string(std::size_t)>& separatorAfter) {
    std::string text;
    for (std::size_t n = 0; n < values.size(); ++n) text += values[n] + separatorAfter(n);
    return text;
}

TEST(CoeReader, ReadsTheFilesOfOtherTools) {
    const TBandBytes bytes = Pattern();
    const std::vector<std::string> lower = ValueTexts(bytes);
    const std::vector<std::string> upperOneDigit = ValueTexts(bytes, "%X");
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"our writer's file", TCoeWriter::Text(bytes)},
        {"LF line ends", Layout(lower, "\n")},
        {"lone CR line ends", Layout(lower, "\r")},
        {"upper case keywords and digits, no leading zeros",
         "MEMORY_INITIALIZATION_RADIX=16;\nMemory_Initialization_Vector=" +
             Joined(upperOneDigit, [](std::size_t n) { return n == 511 ? ";" : ","; })},
        {"whitespace only between values, one band a line",
         "memory_initialization_radix = 16 ;\nmemory_initialization_vector =\n" +
             Joined(lower,
                    [](std::size_t n) {
                        // The test for 511 comes first because 511 % 128 is 127 too, and the last
                        // value needs ';' rather than a line end. Positions 127, 255 and 383 get
                        // the line end, other odd ones a space, even ones a tab.
                        return n == 511         ? std::string(";")
                               : n % 128 == 127 ? std::string("\n")
                               : n % 2          ? " "
                                                : "\t";
                    })},
        {"commas with whitespace around them, one value a line",
         "memory_initialization_radix=16;\r\nmemory_initialization_vector=\r\n" +
             Joined(lower, [](std::size_t n) { return n == 511 ? " ;\r\n" : " ,\r\n  "; })},
        {"comments before, between and after the statements",
         "; made by hand\r\n;\r\n\r\n   ; indented comment\r\nmemory_initialization_radix=16; "
         "radix; of=the file\r\n"
         "memory_initialization_vector=\r\n" +
             Joined(lower,
                    [](std::size_t n) {
                        // The first ';' ends the vector. What follows on that line, with commas
                        // and another ';' in it, must be passed over as a comment.
                        return n == 511 ? "; the end, a,b;c\r\n; trailer\r\n\r\n" : ",";
                    })},
        {"byte order mark", "\xEF\xBB\xBF" + Layout(lower)},
        {"radix 10", Layout(ValueTexts(bytes, "%u"), "\n", "memory_initialization_radix=10;")},
        {"radix 2 with leading zeros",
         Layout(Binary(bytes), "\r\n", "memory_initialization_radix = 2;")},
        {"hex with leading zeros", Layout(ValueTexts(bytes, "%04x"))},
        {"no line end after the last ';'",
         Layout(lower, "\n").substr(0, Layout(lower, "\n").size() - 1)},
    };
    for (const auto& c : cases) {
        try {
            EXPECT_EQ(ReadCoeText(c.text), bytes) << c.name;
        } catch (const ECoeFormatError& error) {
            ADD_FAILURE() << c.name << ": line " << error.Line() << ": " << error.what();
        }
    }
}

TEST(CoeReader, NamesTheLineAndValueOfTheFault) {
    const std::vector<std::string> good = ValueTexts(Pattern());
    // Works on a copy, so one case's change can't reach the next. Messages count from 1: a change
    // to v[36] is reported as value #37.
    const auto with = [&good](const std::function<void(std::vector<std::string>&)>& change) {
        std::vector<std::string> values = good;
        change(values);
        return values;
    };
    const auto decimalWith = [](const std::function<void(std::vector<std::string>&)>& change) {
        std::vector<std::string> values = ValueTexts(Pattern(), "%u");
        change(values);
        return values;
    };
    const struct {
        const char* name;
        std::string text;
        int line;
        TMessage id;
        std::string message;
    } cases[] = {
        {"radix 8", Layout(good, "\n", "memory_initialization_radix=8;"), 1,
         TMessage::CoeUnknownRadix, "radix '8': a memory image is in radix 2, 10 or 16"},
        {"hex values under radix 10 after a comment",
         "; decimal\n" + Layout(good, "\n", "memory_initialization_radix = 10 ;"), 4,
         TMessage::CoeNotDecimal, "value #1 '0b' is not a decimal number"},
        {"decimal above 255",
         Layout(decimalWith([](auto& v) { v[9] = "256"; }), "\n",
                "memory_initialization_radix=10;"),
         4, TMessage::CoeDecimalTooWide, "value #10 '256' is more than 255"},
        {"binary digit 2",
         Layout(with([](auto& v) { v[0] = "102"; }), "\n", "memory_initialization_radix=2;"), 3,
         TMessage::CoeNotBinary, "value #1 '102' is not a binary number"},
        {"nine binary digits",
         Layout(with([](auto& v) { v[0] = "100000000"; }), "\n", "memory_initialization_radix=2;"),
         3, TMessage::CoeBinaryTooWide, "value #1 '100000000' has more than eight binary digits"},
        {"radix without ';'", Layout(good, "\n", "memory_initialization_radix=16"), 2,
         TMessage::CoeRadixNotEnded,
         "expected ';' after the radix, found 'memory_initialization_vector='"},
        {"radix twice",
         Layout(good, "\n", "memory_initialization_radix=16;\nmemory_initialization_radix=16;"), 2,
         TMessage::CoeRadixTwice, "memory_initialization_radix given twice"},
        {"no radix",
         "memory_initialization_vector=" + Joined(good, [](std::size_t) { return ","; }), 1,
         TMessage::CoeVectorBeforeRadix,
         "memory_initialization_vector comes before memory_initialization_radix"},
        {"unknown keyword", Layout(good, "\r\n", "memory_initialization_radix=16;\r\ncoefdata=1;"),
         2, TMessage::CoeUnknownKeyword, "unknown keyword 'coefdata'"},
        {"no keyword", "=16;", 1, TMessage::ExpectedKeyword, "expected a keyword, found '=16;'"},
        {"keyword without '='", "memory_initialization_radix 16;", 1, TMessage::CoeExpectedEquals,
         "expected '=' after 'memory_initialization_radix'"},
        {"empty text", "", 1, TMessage::CoeNoRadix, "no memory_initialization_radix"},
        {"no vector", "memory_initialization_radix=16;\n; nothing else\n", 3, TMessage::CoeNoVector,
         "no memory_initialization_vector"},
        {"no values", "memory_initialization_radix=16;\nmemory_initialization_vector=\n;\n", 3,
         TMessage::CoeNoValues, "the vector has no values"},
        {"511 values", Layout(with([](auto& v) { v.pop_back(); })), 66, TMessage::CoeTooFewValues,
         "the vector ends after 511 values; the display needs 512"},
        {"513 values", Layout(with([](auto& v) { v.push_back("00"); })), 67,
         TMessage::CoeOneTooMany, "value #513 '00' is one too many: the display holds 512 values"},
        {"bad digit, CR LF", Layout(with([](auto& v) { v[36] = "g0"; })), 7, TMessage::CoeNotHex,
         "value #37 'g0' is not a hex number"},
        {"bad digit, lone CR", Layout(with([](auto& v) { v[36] = "0x"; }), "\r"), 7,
         TMessage::CoeNotHex, "value #37 '0x' is not a hex number"},
        {"three digits", Layout(with([](auto& v) { v[500] = "1ff"; })), 65, TMessage::CoeHexTooWide,
         "value #501 '1ff' has more than two hex digits"},
        {"two commas", Layout(with([](auto& v) { v[8] = ""; })), 4, TMessage::CoeEmptyBetweenCommas,
         "empty value #9 between two commas"},
        {"comment among the values", Layout(with([](auto& v) { v[100] = "\n; a comment\n"; })), 16,
         TMessage::CoeEmptyBeforeEnd, "empty value #101 between ',' and ';'"},
        {"no closing ';'", Layout(good).substr(0, Layout(good).size() - 3), 66,
         TMessage::CoeVectorNotEnded, "the vector has no closing ';' after 512 values"},
        {"text after the vector", Layout(good) + "memory_initialization_radix=16;\r\n", 67,
         TMessage::CoeTextAfterVector,
         "text after the end of the vector: 'memory_initialization_radix=16;'"},
        {"a long value is cut short in the message",
         Layout(with([](auto& v) { v[0] = std::string(1000, 'z'); })), 3, TMessage::CoeNotHex,
         "value #1 '" + std::string(40, 'z') + "...' is not a hex number"},
        {"radix without a value", Layout(good, "\n", "memory_initialization_radix= ;"), 1,
         TMessage::CoeRadixWithoutValue, "memory_initialization_radix has no value"},
        {"a comma before the first value",
         "memory_initialization_radix=16;\nmemory_initialization_vector=\n,00;", 3,
         TMessage::CoeEmptyValue, "empty value #1"},
    };
    for (const auto& c : cases) {
        try {
            // To return at all is the failure here, so the bytes are dropped. A throw skips the
            // next line.
            ReadCoeText(c.text);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ECoeFormatError& error) {
            EXPECT_EQ(error.Line(), c.line) << c.name;
            EXPECT_EQ(error.Id(), c.id) << c.name << ": " << error.what();
            // Searches for a part of the message, so a table entry may leave out its end, as the
            // one for '1ff' does.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.name << ": " << error.what();
        }
    }
}

// 5 and 1024 values both pass here, though ReadCoeText would refuse the latter at value #513. An
// empty vector stays an error.
TEST(CoeReader, ReadsMemoriesOfAnyDepth) {
    const std::vector<std::uint8_t> bytes = {0x00, 0x7f, 0x80, 0xff, 0x12};
    EXPECT_EQ(
        ReadCoeValues("memory_initialization_radix=16;\nmemory_initialization_vector=00,7f,80,"
                      "ff,12;\n"),
        bytes);
    EXPECT_EQ(ReadCoeValues("memory_initialization_radix=10;\nmemory_initialization_vector=0 127 "
                            "128 255 18;"),
              bytes);
    const TBandBytes pattern = Pattern();
    std::vector<std::uint8_t> twice(pattern.begin(), pattern.end());
    twice.insert(twice.end(), pattern.begin(), pattern.end());
    const std::vector<std::string> once = ValueTexts(pattern);
    std::vector<std::string> texts = once;
    texts.insert(texts.end(), once.begin(), once.end());
    EXPECT_EQ(ReadCoeValues(Layout(texts)), twice);
    EXPECT_THROW(ReadCoeValues("memory_initialization_radix=16;memory_initialization_vector=;"),
                 ECoeFormatError);
}

}  // namespace

namespace {

// Mangled copies of a good file, as a damaged download or a careless edit leaves them: every one is
// either read or refused with its line, never anything else (the sanitizer build watches the
// reads).
TEST(CoeReader, MangledTextIsReadOrRefusedCleanly) {
    const std::string good =
        Layout(ValueTexts(Pattern()), "\r\n", "; comment\r\nmemory_initialization_radix=16;");
    constexpr char kAlphabet[] = ",; \t\r\n=0fF_gx\xEF\xBB\xBF";  // and its closing NUL
    // The size is passed to keep the closing NUL as one of the characters. Built from the pointer
    // alone, the string would stop before it.
    const std::string alphabet(kAlphabet, sizeof kAlphabet);
    std::mt19937 random(20261222);
    int refused = 0;
    for (int round = 0; round < 5000; ++round) {
        const std::string text = Mangled(good, random, alphabet);
        try {
            // Only ECoeFormatError is caught, so another exception fails the test. Bytes that are
            // read aren't compared, since an edit may turn one good value into another.
            ReadCoeText(text);
        } catch (const ECoeFormatError& error) {
            ++refused;
            ASSERT_GE(error.Line(), 1) << text;
            ASSERT_LE(error.Line(), 1 + std::count(text.begin(), text.end(), '\n') +
                                        std::count(text.begin(), text.end(), '\r'));
        }
    }
    EXPECT_GT(refused, 2500);  // the edits do reach the reader's checks
}

}  // namespace
