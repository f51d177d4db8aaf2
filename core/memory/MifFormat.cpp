/*
 * Reads and writes MIF text for memories of 8-bit or wider words. MifBytes runs a TMifReader,
 * whose header pass must come first because it sets the radixes and the depth by which the content
 * pass reads and bounds its entries. Values are kept as bytes, high byte first, and the result is
 * brought up to the declared depth at the end. MifText writes 8-bit values itself and hands wider
 * ones to MifWordsText, with all addresses and values in hex.
 */
#include <cctype>
#include <optional>

#include "core/memory/Formats.h"
#include "core/memory/TextCursor.h"

namespace {

// The cast to unsigned char matters: toupper is undefined for a negative char, which a byte above
// 0x7F can be.
std::string Upper(std::string_view word) {
    std::string upper(word);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Upper makes the names case-blind. UNS shares radix 10 with DEC, so a signed value has no reading
// of its own here.
int RadixNamed(std::string_view name, const TTextCursor& cursor) {
    const std::string upper = Upper(name);
    if (upper == "HEX") return 16;
    if (upper == "DEC" || upper == "UNS") return 10;
    if (upper == "OCT") return 8;
    if (upper == "BIN") return 2;
    cursor.Fail(TMessage::MifUnknownRadix, {Quoted(name)});
}

// Comments run from "--" to the line's end, or between two '%'.
void SkipSpace(TTextCursor& cursor) {
    // Loops because a comment may be followed by blanks or by another comment; it returns only
    // when neither is next.
    for (;;) {
        cursor.SkipBlanks();
        if (cursor.Take("--")) {
            cursor.SkipLine();
        } else if (cursor.Take('%')) {
            cursor.SkipPast("%");
        } else {
            return;
        }
    }
}

// A number or word up to the next blank, ':', ';', '.', '[' or ']'.
std::string_view Token(TTextCursor& cursor) {
    SkipSpace(cursor);
    return cursor.Word();
}

// Blanks and comments may stand before the character, so callers need not skip them first.
void Expect(TTextCursor& cursor, char c) {
    SkipSpace(cursor);
    if (!cursor.Take(c))
        cursor.Fail(TMessage::MifExpected, {Quoted(std::string(1, c)), cursor.Shown()});
}

// Good for one Read: the cursor only moves forward, and the radixes, depth and bytes build up in
// the fields.
class TMifReader {
public:
    TMifReader(std::string_view text, int wordBits) : cursor_(text), wordBits_(wordBits) {}

    std::vector<std::uint8_t> Read() {
        ReadHeader();
        ReadContent();
        const std::size_t size = depth_ * WordBytes();
        // Brings the memory up to DEPTH. With DEPTH=1024 and the last 8-bit value at address 9,
        // the 1014 bytes after it have no value in the file and count against the budget.
        budget_.Grow(bytes_, size, size, cursor_);
        SkipSpace(cursor_);
        if (!cursor_.AtEnd()) cursor_.Fail(TMessage::MifTextAfterEnd, {cursor_.Shown()});
        return bytes_;
    }

private:
    // Settings may come in any order, and a repeated one replaces the earlier. CONTENT ends the
    // loop before '=' is expected, since BEGIN follows it.
    void ReadHeader() {
        std::optional<std::size_t> depth;
        for (;;) {
            const std::string keyword = Upper(Token(cursor_));
            if (keyword == "CONTENT") break;
            if (keyword.empty()) cursor_.Fail(TMessage::ExpectedKeyword, {cursor_.Shown()});
            Expect(cursor_, '=');
            const std::string_view value = Token(cursor_);
            if (keyword == "WIDTH") {
                // Compared as text, so "016" does not pass for 16.
                if (value != std::to_string(wordBits_))
                    cursor_.Fail(TMessage::MifWidth, {Quoted(value)});
            } else if (keyword == "DEPTH") {
                constexpr TNumberFaults kDepthFaults = {TMessage::MifDepthNotNumber,
                                                        TMessage::MifDepthTooLarge};
                depth = NumberOf(value, 10, kLargestMemory, kDepthFaults, cursor_);
            } else if (keyword == "ADDRESS_RADIX") {
                addressRadix_ = RadixNamed(value, cursor_);
            } else if (keyword == "DATA_RADIX") {
                dataRadix_ = RadixNamed(value, cursor_);
            } else {
                cursor_.Fail(TMessage::MifUnknownKeyword, {Quoted(keyword)});
            }
            Expect(cursor_, ';');
        }
        if (!depth || *depth == 0) cursor_.Fail(TMessage::MifNoDepth);
        // Built as the values come: what the file gives no value for costs nothing until then.
        depth_ = *depth;
        if (Upper(Token(cursor_)) != "BEGIN") cursor_.Fail(TMessage::MifNoBegin);
    }

    // Entries "address : value value ... ;" or "[first..last] : value ... ;" up to "END;".
    void ReadContent() {
        // Each turn reads one entry up to its ';'. The address part only yields first and last;
        // ReadValues stores the data.
        for (;;) {
            SkipSpace(cursor_);
            std::size_t first = 0, last = 0;
            bool range = false;
            if (cursor_.Take('[')) {
                first = Address(Token(cursor_));
                SkipSpace(cursor_);
                if (!cursor_.Take("..")) cursor_.Fail(TMessage::MifRangeWithoutDots);
                last = Address(Token(cursor_));
                Expect(cursor_, ']');
                // Also keeps last - first + 1 in ReadValues from wrapping around.
                if (last < first) cursor_.Fail(TMessage::MifBackwardRange);
                range = true;
            } else {
                const std::string_view word = Token(cursor_);
                // END can't be mistaken for an address, as N is no digit in any radix RadixNamed
                // gives.
                if (Upper(word) == "END") break;
                first = last = Address(word);
            }
            Expect(cursor_, ':');
            ReadValues(first, last, range);
        }
        Expect(cursor_, ';');
    }

    // A range repeats its values over the range; a single address takes them one after another.
    void ReadValues(std::size_t first, std::size_t last, bool range) {
        std::vector<std::uint32_t> values;
        // The largest value of a word, 0xFFFFFF for 24 bits, so the narrowing to 32 bits below
        // loses nothing.
        const std::uint64_t largest = (std::uint64_t{1} << wordBits_) - 1;
        // Space is skipped before each look for ';', so comments may stand between values.
        for (SkipSpace(cursor_); !cursor_.Take(';'); SkipSpace(cursor_)) {
            if (cursor_.AtEnd()) cursor_.Fail(TMessage::MifEntryNotEnded);
            values.push_back(static_cast<std::uint32_t>(
                NumberOf(Token(cursor_), dataRadix_, largest, kValueFaults, cursor_)));
        }
        // Must come before the lines below: an empty list would wrap size() - 1 and make the
        // modulo divide by zero.
        if (values.empty()) cursor_.Fail(TMessage::MifEntryWithoutValue);
        // Three values at address 4 end at 4 + 3 - 1 = 6.
        if (!range) last = first + values.size() - 1;
        if (last >= depth_) cursor_.Fail(TMessage::MifEntryBeyondDepth, {std::to_string(depth_)});
        const std::size_t wordBytes = WordBytes();
        const std::size_t words = last - first + 1;
        // Repeated values are charged before memory is built for them: [0..FF] with one 8-bit
        // value charges 255 bytes.
        if (words > values.size()) budget_.Spend((words - values.size()) * wordBytes, cursor_);
        budget_.Grow(bytes_, first * wordBytes, (last + 1) * wordBytes, cursor_);
        // [0..5] with values 1 2 stores 1 2 1 2 1 2. Within a word the high byte goes first:
        // 0x1234 gives 0x12 at k = 0 (shift 8), then 0x34 (shift 0).
        for (std::size_t address = first; address <= last; ++address)
            for (std::size_t k = 0; k < wordBytes; ++k)
                bytes_[address * wordBytes + k] = static_cast<std::uint8_t>(
                    values[(address - first) % values.size()] >> (8 * (wordBytes - 1 - k)));
    }

    // Relies on a width that is a multiple of 8.
    std::size_t WordBytes() const { return static_cast<std::size_t>(wordBits_ / 8); }

    // Bounds the number only by the largest memory, which keeps later sums small; ReadValues
    // checks it against the depth.
    std::size_t Address(std::string_view word) {
        return NumberOf(word, addressRadix_, kLargestMemory, kAddressFaults, cursor_);
    }

    TTextCursor cursor_;
    int wordBits_;
    // Both radixes stay hex when the header doesn't set them.
    int addressRadix_ = 16;
    int dataRadix_ = 16;
    // In words, not bytes; multiply by WordBytes() for a place in bytes_.
    std::size_t depth_ = 0;
    std::vector<std::uint8_t> bytes_;
    // One budget for the whole file, shared by repeated values, gaps and the tail.
    TValuelessBudget budget_;
};

// Counts the hex digits of the highest address, with at least four: a depth of 256 gives 4, 65537
// (highest 0x10000) gives 5.
int AddressDigits(std::size_t depth) {
    int digits = 1;
    for (std::size_t largest = depth - 1; largest >= 16; largest /= 16) ++digits;
    return digits < 4 ? 4 : digits;
}

// The header and content of a memory of wider words, the values in upper-case hex as for bytes.
std::string MifWordsText(std::span<const std::uint32_t> words, int wordBits,
                         const TMemoryShape& shape) {
    std::string text = "WIDTH=" + std::to_string(wordBits) +
                       ";\nDEPTH=" + std::to_string(words.size()) +
                       ";\n\nADDRESS_RADIX=HEX;\nDATA_RADIX=HEX;\n\nCONTENT BEGIN\n";
    const int digits = AddressDigits(words.size());
    constexpr char kDigits[] = "0123456789ABCDEF";
    for (std::size_t n = 0; n < words.size(); ++n) {
        // Goes ahead of the value's line, so a frame's delay comment never splits an entry.
        AppendFrameDelay(text, shape, n, words.size(), "-- ");
        text += '\t';
        for (int digit = digits - 1; digit >= 0; --digit) text += kDigits[(n >> (4 * digit)) & 0xF];
        text += " : ";
        // From the top four bits down, so leading zeros stay: 0x0A5F in 16 bits uses shifts 12, 8,
        // 4, 0 and gives 0A5F.
        for (int shift = wordBits - 4; shift >= 0; shift -= 4)
            text += kDigits[(words[n] >> shift) & 0xF];
        text += ";\n";
    }
    return text + "END;\n";
}

}  // namespace

// The name and layout go into a "--" comment, so neither may hold a line break, or the rest would
// be read as MIF. The same holds for the words a note returns.
std::string MifText(std::span<const std::uint8_t> bytes, const TMemoryShape& shape) {
    std::string text = "-- " + shape.name + ": " + std::to_string(shape.width) + "x" +
                       std::to_string(shape.height) + ", " + std::to_string(shape.frames) +
                       (shape.frames == 1 ? " frame; " : " frames; ") + shape.layout + "\n";
    if (shape.wordBits > 8)
        return text + MifWordsText(WordsOf(bytes, shape.wordBits), shape.wordBits, shape);
    text += "WIDTH=8;\nDEPTH=" + std::to_string(bytes.size()) +
            ";\n\nADDRESS_RADIX=HEX;\nDATA_RADIX=HEX;\n\nCONTENT BEGIN\n";
    const int digits = AddressDigits(bytes.size());
    // A line is a tab, the address digits, " : ", two value digits and ";\n", hence digits + 8;
    // the 6 covers "END;\n". Delay and note comments aren't counted and may make the string grow.
    text.reserve(text.size() + bytes.size() * (static_cast<std::size_t>(digits) + 8) + 6);
    constexpr char kDigits[] = "0123456789ABCDEF";
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        AppendFrameDelay(text, shape, n, bytes.size(), "-- ");
        if (shape.note) {
            const std::string words = shape.note(n);
            if (!words.empty()) text.append("-- ").append(words).append("\n");
        }
        text += '\t';
        for (int digit = digits - 1; digit >= 0; --digit) text += kDigits[(n >> (4 * digit)) & 0xF];
        text += " : ";
        text += kDigits[bytes[n] >> 4];
        text += kDigits[bytes[n] & 0xF];
        text += ";\n";
    }
    text += "END;\n";
    return text;
}

std::vector<std::uint8_t> MifBytes(std::string_view text, int wordBits) {
    return TMifReader(text, wordBits).Read();
}
