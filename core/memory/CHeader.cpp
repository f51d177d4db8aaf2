#include <algorithm>

#include "core/memory/Formats.h"
#include "core/memory/TextCursor.h"

namespace {

constexpr std::size_t kValuesALine = 16;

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

std::uint8_t ValueOf(std::string_view word, const TTextCursor& cursor) {
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'))
        return static_cast<std::uint8_t>(NumberOf(word.substr(2), 16, 0xFF, kValueFaults, cursor));
    if (word.size() > 1 && word[0] == '0')
        return static_cast<std::uint8_t>(NumberOf(word.substr(1), 8, 0xFF, kValueFaults, cursor));
    return static_cast<std::uint8_t>(NumberOf(word, 10, 0xFF, kValueFaults, cursor));
}

}  // namespace

std::string CHeaderText(std::span<const std::uint8_t> bytes, const TMemoryShape& shape) {
    const std::string& name = shape.name;
    std::string text = "/* " + name + ": " + std::to_string(shape.width) + " x " +
                       std::to_string(shape.height) + " pixels, " + std::to_string(shape.frames) +
                       (shape.frames == 1 ? " frame" : " frames") + " of " +
                       std::to_string(bytes.size() / std::max<std::size_t>(shape.frames, 1)) +
                       " bytes.\n   " + shape.layout + " */\n#pragma once\n\n";
    text += "#define " + name + "_WIDTH " + std::to_string(shape.width) + "\n";
    text += "#define " + name + "_HEIGHT " + std::to_string(shape.height) + "\n";
    text += "#define " + name + "_FRAMES " + std::to_string(shape.frames) + "\n\n";
    text += "static const unsigned char " + name + "[" + std::to_string(bytes.size()) + "] = {\n";
    text.reserve(text.size() + bytes.size() * 6 + 8);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        text += n % kValuesALine == 0 ? "    0x" : " 0x";
        AppendHexByte(text, bytes[n]);
        if (n + 1 < bytes.size()) text += ',';
        if (n % kValuesALine == kValuesALine - 1 || n + 1 == bytes.size()) text += '\n';
    }
    text += "};\n";
    return text;
}

// The values between the first "= {" and its "}", as a header of ours or a hand-made one holds.
std::vector<std::uint8_t> CHeaderBytes(std::string_view text) {
    TTextCursor cursor(text);
    for (;;) {
        SkipSpace(cursor);
        if (cursor.AtEnd()) cursor.Fail(TMessage::CNoInitialiser);
        if (cursor.Take('=')) {
            SkipSpace(cursor);
            if (cursor.Take('{')) break;
        } else if (!cursor.Take('#') && cursor.Word().empty()) {
            cursor.Take(cursor.Peek());
        }
    }
    std::vector<std::uint8_t> bytes;
    for (;;) {
        SkipSpace(cursor);
        if (cursor.Take('}')) break;
        if (cursor.AtEnd()) cursor.Fail(TMessage::CNotClosed);
        const std::string_view word = cursor.Word();
        if (word.empty()) cursor.Fail(TMessage::CExpectedValue, {cursor.Shown()});
        if (bytes.size() == kLargestMemory) cursor.Fail(TMessage::MoreValuesThanRead);
        bytes.push_back(ValueOf(word, cursor));
        SkipSpace(cursor);
        if (cursor.AtEnd()) cursor.Fail(TMessage::CNotClosed);
        if (!cursor.Take(',') && cursor.Peek() != '}')
            cursor.Fail(TMessage::CExpectedSeparator, {cursor.Shown()});
    }
    if (bytes.empty()) cursor.Fail(TMessage::CNoValues);
    return bytes;
}
