/*
 * Turns memory bytes into $readmemh text and reads such text back. Writing puts one hex value on
 * each line, with the bytes first grouped into words when a word is wider than 8 bits. Reading
 * walks the text with one cursor, while a running word address decides where each value's bytes
 * land.
 */
#include "core/memory/Formats.h"
#include "core/memory/TextCursor.h"

// One value a line and nothing else, which every $readmemh reads: it starts at the memory's first
// word.
std::string VerilogMemText(std::span<const std::uint8_t> bytes, const TMemoryShape& shape) {
    std::string text;
    if (shape.wordBits > 8) {
        const std::vector<std::uint32_t> words = WordsOf(bytes, shape.wordBits);
        text.reserve(words.size() * static_cast<std::size_t>(shape.wordBits / 4 + 1));
        for (std::size_t n = 0; n < words.size(); ++n) {
            AppendFrameDelay(text, shape, n, words.size(), "// ");
            AppendHexWord(text, words[n], shape.wordBits);
            text += '\n';
        }
        return text;
    }
    text.reserve(bytes.size() * 3);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        AppendFrameDelay(text, shape, n, bytes.size(), "// ");
        AppendHexByte(text, bytes[n]);
        text += '\n';
    }
    return text;
}

// $readmemh text: hex values and "@address" words between blanks and // or /* */ comments.
// Words of 16 or 24 bits come out as their bytes, high byte first.
std::vector<std::uint8_t> VerilogMemBytes(std::string_view text, int wordBits) {
    const std::size_t wordBytes = static_cast<std::size_t>(wordBits / 8);
    const std::uint64_t largest = (std::uint64_t{1} << wordBits) - 1;
    TTextCursor cursor(text);
    std::vector<std::uint8_t> bytes;
    TValuelessBudget budget;
    std::size_t address = 0;
    for (;;) {
        cursor.SkipBlanks();
        if (cursor.AtEnd()) break;
        if (cursor.Take("//")) {
            cursor.SkipLine();
        } else if (cursor.Take("/*")) {
            cursor.SkipPast("*/");
        } else if (cursor.Take('@')) {
            // The address counts words, not bytes: with 16-bit words, @10 is word 16, so the next
            // value fills bytes 32 and 33.
            address = NumberOf(cursor.Word(), 16, kLargestMemory - 1, kAddressFaults, cursor);
        } else {
            const std::string_view word = cursor.Word();
            if (word.empty()) cursor.Fail(TMessage::MemUnexpected, {cursor.Shown()});
            const auto value = NumberOf(word, 16, largest, kValueFaults, cursor);
            // Checked before the memory grows, so that the word's last byte stays within
            // kLargestMemory; the limit on an @address counts words and isn't enough for words of
            // several bytes.
            if (address >= kLargestMemory / wordBytes) cursor.Fail(TMessage::MoreValuesThanRead);
            budget.Grow(bytes, address * wordBytes, (address + 1) * wordBytes, cursor);
            // With 16-bit words, 1234 is shifted by 8 for the byte 12, then by 0 for 34.
            for (std::size_t k = 0; k < wordBytes; ++k)
                bytes[address * wordBytes + k] =
                    static_cast<std::uint8_t>(value >> (8 * (wordBytes - 1 - k)));
            ++address;
        }
    }
    // Comments and addresses alone store no bytes, so a text of nothing else fails here.
    if (bytes.empty()) cursor.Fail(TMessage::MemNoValues);
    return bytes;
}
