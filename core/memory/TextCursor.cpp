/*
 * Walks through a memory file's text and reads numbers from its words, keeping the current line
 * for error messages. Moves that may cross a line end go through Advance, which counts lines;
 * Word, Token and SkipLine stop before one and so move the position directly. NumberOf turns the
 * result of ReadNumber into a value or a throw, with the messages its caller chose.
 */
#include "core/memory/TextCursor.h"

#include <cctype>
#include <utility>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

int DigitOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Larger than any radix in use, so one comparison with the radix refuses both foreign
    // characters and digits too high for it.
    return 99;
}

}  // namespace

bool TTextCursor::Take(char c) {
    if (Peek() != c) return false;
    Advance();
    return true;
}

// All or nothing: on a mismatch the position stays where it was, so callers can try one word after
// another.
bool TTextCursor::Take(std::string_view word) {
    if (!LooksAt(word)) return false;
    for (std::size_t i = 0; i < word.size(); ++i) Advance();
    return true;
}

void TTextCursor::SkipBlanks() {
    while (!AtEnd() && IsBlank(text_[at_])) Advance();
}

// Leaves the line end in place for a later Advance to count.
void TTextCursor::SkipLine() {
    while (!AtEnd() && text_[at_] != '\n' && text_[at_] != '\r') ++at_;
}

void TTextCursor::SkipPast(std::string_view close) {
    // Kept so that the error names the line where the comment opened, not the end of the text.
    const int opened = line_;
    while (!AtEnd() && !LooksAt(close)) Advance();
    if (!Take(close)) throw ECoeFormatError(opened, TMessage::CommentNotClosed, {Quoted(close)});
}

std::string_view TTextCursor::Word() {
    const std::size_t start = at_;
    while (!AtEnd() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_'))
        ++at_;
    return text_.substr(start, at_ - start);
}

std::string_view TTextCursor::Token(std::string_view stops) {
    const std::size_t start = at_;
    while (!AtEnd() && !IsBlank(text_[at_]) && stops.find(text_[at_]) == std::string_view::npos)
        ++at_;
    return text_.substr(start, at_ - start);
}

// What is left of the current line, shortened by Quoted; at the end of the text this is ''.
std::string TTextCursor::Shown() const {
    const std::string_view rest = text_.substr(at_);
    return Quoted(rest.substr(0, rest.find_first_of("\r\n")));
}

void TTextCursor::Fail(TMessage id, std::vector<std::string> arguments) const {
    throw ECoeFormatError(line_, id, std::move(arguments));
}

void TTextCursor::Advance() {
    const char c = text_[at_++];
    // CR LF counts as one line, at its LF; a CR alone counts by itself.
    if (c == '\n' || (c == '\r' && Peek() != '\n')) ++line_;
}

std::string Quoted(std::string_view word) {
    constexpr std::size_t kShown = 40;
    // A word of 41 characters is cut to 40 and gets "..." before the closing quote.
    return "'" + std::string(word.substr(0, kShown)) + (word.size() > kShown ? "...'" : "'");
}

bool AllDigits(std::string_view word, int radix) {
    if (word.empty()) return false;
    for (const char c : word)
        if (DigitOf(c) >= radix) return false;
    return true;
}

TNumberRead ReadNumber(std::string_view word, int radix, std::uint64_t largest,
                       std::uint64_t& value) {
    value = 0;
    // An '_' may separate digits but not lead them: in hex "1_0" is 0x10 and "_10" is no number.
    if (word.empty() || word.front() == '_') return TNumberRead::NotNumber;
    for (const char c : word) {
        if (c == '_') continue;
        const int digit = DigitOf(c);
        if (digit >= radix) return TNumberRead::NotNumber;
        value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
        // Testing after each digit keeps the value small enough for the next multiplication: "1FF"
        // with a largest of 0xFF goes 1, 0x1F, 0x1FF and stops there. `value` is meant for use
        // only when the result is Number.
        if (value > largest) return TNumberRead::TooLarge;
    }
    return TNumberRead::Number;
}

std::uint64_t NumberOf(std::string_view word, int radix, std::uint64_t largest,
                       TNumberFaults faults, const TTextCursor& cursor) {
    std::uint64_t value = 0;
    switch (ReadNumber(word, radix, largest, value)) {
        case TNumberRead::Number:
            return value;
        case TNumberRead::NotNumber:
            // Fail throws, so this case doesn't run on into the next.
            cursor.Fail(faults.notNumber, {Quoted(word)});
        case TNumberRead::TooLarge:
            cursor.Fail(faults.tooLarge, {Quoted(word)});
    }
    return value;
}

// Two digits always, in lower case, where the MIF writer uses its own upper-case ones.
void AppendHexByte(std::string& text, std::uint8_t value) {
    constexpr char kDigits[] = "0123456789abcdef";
    text += kDigits[value >> 4];
    text += kDigits[value & 0x0F];
}
