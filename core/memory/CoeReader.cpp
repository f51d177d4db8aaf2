/*
 * Reads a COE text in one pass, statement by statement, with a cursor that also supplies what the
 * error messages quote. The radix statement must come first, because it decides how the digits of
 * the vector are read; the vector ends the reading, and only comment lines may follow it. The
 * display and memories of other sizes share the reader and differ only in the depth and word width
 * they pass.
 */
#include "core/memory/CoeReader.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "core/memory/TextCursor.h"

namespace {

constexpr std::string_view kRadixKeyword = "memory_initialization_radix";
constexpr std::string_view kVectorKeyword = "memory_initialization_vector";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kDisplayValues = std::tuple_size_v<TBandBytes>;
// The memory is 8 bits wide.
constexpr unsigned kLargestValue = 0xFF;

// Only the word from the text is lowered, so the keyword passed in must be lowercase already. The
// cast matters because tolower is undefined for negative char values.
bool SameKeyword(std::string_view word, std::string_view keyword) {
    if (word.size() != keyword.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(word[i])) != keyword[i]) return false;
    }
    return true;
}

// What a value that is no number of the radix, or wider than the memory, is called.
TNumberFaults FaultsOf(int radix) {
    if (radix == 16) return {TMessage::CoeNotHex, TMessage::CoeHexTooWide};
    if (radix == 10) return {TMessage::CoeNotDecimal, TMessage::CoeDecimalTooWide};
    // Only radix 2 is left here, as ReadRadix refuses everything but 2, 10 and 16.
    return {TMessage::CoeNotBinary, TMessage::CoeBinaryTooWide};
}

// Serves for one reading: the cursor moves forward only, and the radix found on the way is kept
// for the values after it.
class TCoeReader {
public:
    // With a depth, exactly that many values are wanted (the display's 512); without, any number.
    TCoeReader(std::string_view text, std::optional<std::size_t> depth, int wordBits = 8)
        : cursor_(text), depth_(depth), wordBits_(wordBits) {
        cursor_.Take(kByteOrderMark);
    }

    std::vector<std::uint8_t> Read() {
        bool radixSeen = false;
        while (SkipBlanksAndCommentLines()) {
            const std::string_view keyword = cursor_.Word();
            if (keyword.empty()) cursor_.Fail(TMessage::ExpectedKeyword, {cursor_.Shown()});
            cursor_.SkipBlanks();
            if (!cursor_.Take('=')) cursor_.Fail(TMessage::CoeExpectedEquals, {Quoted(keyword)});
            if (SameKeyword(keyword, kRadixKeyword)) {
                if (radixSeen) cursor_.Fail(TMessage::CoeRadixTwice);
                ReadRadix();
                radixSeen = true;
            } else if (SameKeyword(keyword, kVectorKeyword)) {
                if (!radixSeen) cursor_.Fail(TMessage::CoeVectorBeforeRadix);
                std::vector<std::uint8_t> bytes = ReadValues();
                // What follows the vector's ';' on its line is comment, so only later lines can
                // hold unwanted text.
                cursor_.SkipLine();
                if (SkipBlanksAndCommentLines())
                    cursor_.Fail(TMessage::CoeTextAfterVector, {cursor_.Shown()});
                return bytes;
            } else {
                cursor_.Fail(TMessage::CoeUnknownKeyword, {Quoted(keyword)});
            }
            // The rest of a radix statement's line is comment as well, so a vector keyword on that
            // same line would not be seen.
            cursor_.SkipLine();
        }
        // Reached when the text ends before a vector; the message tells whether the radix was
        // missing too.
        cursor_.Fail(radixSeen ? TMessage::CoeNoVector : TMessage::CoeNoRadix);
    }

private:
    void ReadRadix() {
        cursor_.SkipBlanks();
        const std::string_view radix = cursor_.Token(",;");
        if (radix.empty()) cursor_.Fail(TMessage::CoeRadixWithoutValue);
        if (radix == "2" || radix == "10" || radix == "16") {
            radix_ = std::stoi(std::string(radix));
        } else {
            cursor_.Fail(TMessage::CoeUnknownRadix, {Quoted(radix)});
        }
        cursor_.SkipBlanks();
        if (!cursor_.Take(';')) cursor_.Fail(TMessage::CoeRadixNotEnded, {cursor_.Shown()});
    }

    std::vector<std::uint8_t> ReadValues() {
        std::vector<std::uint8_t> bytes;
        std::size_t count = 0;
        cursor_.SkipBlanks();
        for (;;) {
            if (cursor_.AtEnd()) cursor_.Fail(TMessage::CoeVectorNotEnded, {std::to_string(count)});
            const std::string_view value = cursor_.Token(",;");
            if (value.empty()) {
                // Only a ';' before the first value gets here; one after a comma is caught further
                // down.
                if (cursor_.Peek() == ';') cursor_.Fail(TMessage::CoeNoValues);
                cursor_.Fail(TMessage::CoeEmptyValue, {std::to_string(count + 1)});
            }
            // Tested before the value is stored, so with a depth of 512 the 513th value is the one
            // reported. An empty depth equals no count, which leaves the number of values open.
            if (count == depth_)
                cursor_.Fail(TMessage::CoeOneTooMany, {std::to_string(count + 1), Quoted(value)});
            const std::uint64_t word = ValueOf(value, count + 1);
            // High byte first: a 16-bit 0x1234 is stored as 0x12, 0x34, while an 8-bit value takes
            // a single turn.
            for (int shift = wordBits_ - 8; shift >= 0; shift -= 8)
                bytes.push_back(static_cast<std::uint8_t>(word >> shift));
            ++count;
            cursor_.SkipBlanks();
            // The comma is optional, since blanks alone also separate values. After a comma a
            // value must follow, so a second comma or the ';' is a fault of its own.
            if (cursor_.Take(',')) {
                cursor_.SkipBlanks();
                if (cursor_.Peek() == ',')
                    cursor_.Fail(TMessage::CoeEmptyBetweenCommas, {std::to_string(count + 1)});
                if (cursor_.Peek() == ';')
                    cursor_.Fail(TMessage::CoeEmptyBeforeEnd, {std::to_string(count + 1)});
            }
            if (cursor_.Take(';')) break;
        }
        // Too many values were refused in the loop, so only a shortfall is left to check.
        if (depth_ && count < *depth_)
            cursor_.Fail(TMessage::CoeTooFewValues, {std::to_string(count)});
        return bytes;
    }

    // Every character a digit of the radix (no '_'), then no wider than the memory.
    std::uint64_t ValueOf(std::string_view value, std::size_t number) const {
        const TNumberFaults faults = FaultsOf(radix_);
        // The digits are checked first so that the two faults get different messages: for 8 bits
        // in radix 10, "12x" is not a number, while "300" is too wide.
        if (!AllDigits(value, radix_))
            cursor_.Fail(faults.notNumber, {std::to_string(number), Quoted(value)});
        std::uint64_t byte = 0;
        const std::uint64_t largest = wordBits_ == 8 ? kLargestValue : (1u << wordBits_) - 1;
        if (ReadNumber(value, radix_, largest, byte) != TNumberRead::Number)
            cursor_.Fail(faults.tooLarge, {std::to_string(number), Quoted(value)});
        return byte;
    }

    // Skips blanks and whole comment lines; false at the end of the text.
    bool SkipBlanksAndCommentLines() {
        for (;;) {
            cursor_.SkipBlanks();
            if (cursor_.Peek() != ';') return !cursor_.AtEnd();
            cursor_.SkipLine();
        }
    }

    TTextCursor cursor_;
    std::optional<std::size_t> depth_;
    int wordBits_;
    // Read insists on a radix statement before the vector, so this start value is replaced before
    // any value is read.
    int radix_ = 16;
};

}  // namespace

TBandBytes ReadCoeText(std::string_view text) {
    const std::vector<std::uint8_t> values = TCoeReader(text, kDisplayValues).Read();
    TBandBytes bytes{};
    // The copy fits exactly, because the reader fails unless it finds kDisplayValues values of one
    // byte each.
    std::copy(values.begin(), values.end(), bytes.begin());
    return bytes;
}

std::vector<std::uint8_t> ReadCoeValues(std::string_view text, int wordBits) {
    return TCoeReader(text, std::nullopt, wordBits).Read();
}
