/*
 * Turns a memory into C source, as a header with a value array or as an XBM picture, and reads
 * such an array back into bytes. Both writers build one string from front to back: the shape gives
 * the names, sizes and element type, the bytes give the values. A header may carry a palette and
 * frame times as further arrays. The reader moves a single cursor through the text, first to an
 * initialiser's opening brace, then value by value, and reports faults through that cursor. Words
 * of 16 bits are split and joined high byte first.
 */
#include <algorithm>

#include "core/memory/Formats.h"
#include "core/memory/TextCursor.h"

namespace {

// Blanks and comments can alternate, so this loops until neither comes next. The caller's next
// Take then sees a real token or the end of the text.
void SkipSpace(TTextCursor& cursor) {
    for (;;) {
        cursor.SkipBlanks();
        if (cursor.Take("//")) {
            cursor.SkipLine();
        } else if (cursor.Take("/*")) {
            cursor.SkipPast("*/");
        } else {
            return;
        }
    }
}

std::uint64_t ValueOf(std::string_view word, std::uint64_t largest, const TTextCursor& cursor) {
    // The prefixes are C's: "0x1F" is 31, "010" is 8 and "10" is 10. The length tests send a lone
    // "0" to the decimal branch, since the octal one would be left with no digits.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'))
        return NumberOf(word.substr(2), 16, largest, kValueFaults, cursor);
    if (word.size() > 1 && word[0] == '0')
        return NumberOf(word.substr(1), 8, largest, kValueFaults, cursor);
    return NumberOf(word, 10, largest, kValueFaults, cursor);
}

}  // namespace

namespace {

// On targets other than those named, PROGMEM ends up defined as nothing, so the same array also
// compiles where there is no separate flash space.
constexpr std::string_view kProgmemGuard =
    "#if defined(__AVR__)\n#include <avr/pgmspace.h>\n#elif defined(ESP8266) || defined(ESP32)\n"
    "#include <pgmspace.h>\n#endif\n#ifndef PROGMEM\n#define PROGMEM\n#endif\n";

std::string ElementType(const TMemoryShape& shape) {
    // Words of 16 bits need a 16-bit element, so this comes before a type named in the options,
    // which in turn comes before the style's default.
    if (shape.wordBits == 16) return "uint16_t";
    if (!shape.c.type.empty()) return shape.c.type;
    return shape.c.style == TCStyle::Plain ? "unsigned char" : "uint8_t";
}

// The array's values, `valuesALine` to a line; a char array's as character literals, which fit
// it whatever its signedness.
void AppendValues(std::string& text, std::span<const std::uint32_t> values, int bits,
                  bool characters, std::size_t valuesALine) {
    constexpr char kDigits[] = "0123456789abcdef";
    for (std::size_t n = 0; n < values.size(); ++n) {
        text += n % valuesALine == 0 ? "    " : " ";
        if (characters) {
            text += "'\\x";
            AppendHexByte(text, static_cast<std::uint8_t>(values[n]));
            text += '\'';
        } else {
            text += "0x";
            // Goes from the highest digit down and writes bits / 4 digits, leading zeros included:
            // a 24-bit colour starts at shift 20, so 0x00FF80 becomes 0x00ff80.
            for (int shift = bits - 4; shift >= 0; shift -= 4)
                text += kDigits[(values[n] >> shift) & 0xF];
        }
        if (n + 1 < values.size()) text += ',';
        // One condition covers both a full line and the last value, so a last line that is also
        // full gets a single line end.
        if (n % valuesALine == valuesALine - 1 || n + 1 == values.size()) text += '\n';
    }
}

}  // namespace

std::string CHeaderText(std::span<const std::uint8_t> bytes, const TMemoryShape& shape) {
    const std::string& name = shape.name;
    const TCHeaderOptions& c = shape.c;
    const std::string type = ElementType(shape);
    // The Arduino style implies flash placement even when the progmem flag is off.
    const bool progmem = c.progmem || c.style == TCStyle::Arduino;
    // The frame size is the byte count shared among the frames, 512 bytes in 2 frames giving 256.
    // Taking at least 1 frame avoids a division by zero.
    std::string text = "/* " + name + ": " + std::to_string(shape.width) + " x " +
                       std::to_string(shape.height) + " pixels, " + std::to_string(shape.frames) +
                       (shape.frames == 1 ? " frame" : " frames") + " of " +
                       std::to_string(bytes.size() / std::max<std::size_t>(shape.frames, 1)) +
                       " bytes.\n   " + shape.layout + " */\n#pragma once\n\n";
    // The palette is written as uint32_t, so it needs stdint.h even when the main array is of a
    // plain C type.
    const bool fixedWidth =
        type.starts_with("uint") || type.starts_with("int") || !shape.palette.empty();
    if (fixedWidth) text += "#include <stdint.h>\n";
    if (progmem) text += kProgmemGuard;
    if (progmem || fixedWidth) text += "\n";
    text += "#define " + name + "_WIDTH " + std::to_string(shape.width) + "\n";
    text += "#define " + name + "_HEIGHT " + std::to_string(shape.height) + "\n";
    text += "#define " + name + "_FRAMES " + std::to_string(shape.frames) + "\n\n";
    std::vector<std::uint32_t> values;
    // Here two bytes make one value, so the array's length is half the byte count; otherwise each
    // byte is a value.
    if (shape.wordBits == 16) {
        values = WordsOf(bytes, 16);
    } else {
        values.assign(bytes.begin(), bytes.end());
    }
    const std::string& array = name;
    text += "static const " + type + " " + array + "[" + std::to_string(values.size()) + "]" +
            (progmem ? " PROGMEM" : "") + " = {\n";
    text.reserve(text.size() + values.size() * 7 + 8);
    // AppendValues takes the index modulo the line length, so a count of zero or less is raised to
    // 1.
    AppendValues(text, values, shape.wordBits == 16 ? 16 : 8, type == "char",
                 static_cast<std::size_t>(std::max(c.valuesALine, 1)));
    text += "};\n";
    if (!shape.palette.empty()) {
        text += "\n/* The colour of each index, 0xRRGGBB. */\nstatic const uint32_t " + name +
                "_palette[" + std::to_string(shape.palette.size()) + "]" +
                (progmem ? " PROGMEM" : "") + " = {\n";
        const std::vector<std::uint32_t> colours(shape.palette.begin(), shape.palette.end());
        AppendValues(text, colours, 24, false, 8);
        text += "};\n";
    }
    if (!shape.delays.empty()) {
        text += "\n/* Each frame's time, in milliseconds. */\nstatic const unsigned short " + name +
                "_delays[" + std::to_string(shape.delays.size()) + "] = {";
        for (std::size_t n = 0; n < shape.delays.size(); ++n)
            text += (n ? ", " : "") + std::to_string(shape.delays[n]);
        text += "};\n";
    }
    return text;
}

std::string XbmText(std::span<const std::uint8_t> bytes, const TMemoryShape& shape) {
    const std::string& name = shape.name;
    // In PROGMEM, for u8g2's drawXBMP: const and in flash, where an AVR has the room. X's own
    // readers take the plain form only.
    const bool progmem = shape.c.progmem;
    std::string text = progmem ? std::string(kProgmemGuard) : std::string();
    // The frames are stacked, so 4 frames of 32 rows give a height of 128. The cast comes before
    // the product so that it is computed in size_t.
    text += "#define " + name + "_width " + std::to_string(shape.width) + "\n#define " + name +
            "_height " + std::to_string(static_cast<std::size_t>(shape.height) * shape.frames) +
            "\nstatic " + (progmem ? "const " : "") + "unsigned char " + name + "_bits[]" +
            (progmem ? " PROGMEM" : "") + " = {\n";
    text.reserve(text.size() + bytes.size() * 6 + 8);
    constexpr std::size_t kValuesALine = 12;
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        text += n % kValuesALine == 0 ? "   0x" : " 0x";
        AppendHexByte(text, bytes[n]);
        // The last value carries the closing brace, which is why an array without values has to be
        // closed separately after the loop.
        text += n + 1 < bytes.size() ? "," : " };";
        if (n % kValuesALine == kValuesALine - 1 || n + 1 == bytes.size()) text += '\n';
    }
    if (bytes.empty()) text += "};\n";
    return text;
}

// The values between the first "= {" and its "}", as a header of ours or a hand-made one holds.
std::vector<std::uint8_t> CHeaderBytes(std::string_view text, int wordBits) {
    // The largest value one word can hold: 255 for 8 bits, 65535 for 16.
    const std::uint64_t largest = (std::uint64_t{1} << wordBits) - 1;
    TTextCursor cursor(text);
    for (;;) {
        SkipSpace(cursor);
        if (cursor.AtEnd()) cursor.Fail(TMessage::CNoInitialiser);
        if (cursor.Take('=')) {
            SkipSpace(cursor);
            // After an '=' without a brace, as in "int n = 3;", the search simply goes on from
            // there, so scalars ahead of the array are passed over.
            if (cursor.Take('{')) break;
        } else if (!cursor.Take('#') && cursor.Word().empty()) {
            // Punctuation is stepped over one character at a time; without this the loop would
            // stay on it for ever.
            cursor.Take(cursor.Peek());
        }
    }
    std::vector<std::uint8_t> bytes;
    for (;;) {
        SkipSpace(cursor);
        // Tested before a value is read, so a comma right before the closing brace is accepted.
        if (cursor.Take('}')) break;
        if (cursor.AtEnd()) cursor.Fail(TMessage::CNotClosed);
        if (bytes.size() == kLargestMemory) cursor.Fail(TMessage::MoreValuesThanRead);
        // A literal adds one byte whatever wordBits is, unlike a number, which adds wordBits / 8.
        if (cursor.Take("'\\x")) {
            // A char array's character literal.
            bytes.push_back(
                static_cast<std::uint8_t>(NumberOf(cursor.Word(), 16, 0xFF, kValueFaults, cursor)));
            if (!cursor.Take('\'')) cursor.Fail(TMessage::CExpectedSeparator, {cursor.Shown()});
        } else {
            const std::string_view word = cursor.Word();
            if (word.empty()) cursor.Fail(TMessage::CExpectedValue, {cursor.Shown()});
            const std::uint64_t value = ValueOf(word, largest, cursor);
            // High byte first: with 16 bits, 0x1234 is stored as 0x12, 0x34.
            for (int shift = wordBits - 8; shift >= 0; shift -= 8)
                bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        }
        SkipSpace(cursor);
        if (cursor.AtEnd()) cursor.Fail(TMessage::CNotClosed);
        // The brace is only peeked at here; the next round takes it and leaves the loop.
        if (!cursor.Take(',') && cursor.Peek() != '}')
            cursor.Fail(TMessage::CExpectedSeparator, {cursor.Shown()});
    }
    if (bytes.empty()) cursor.Fail(TMessage::CNoValues);
    return bytes;
}
