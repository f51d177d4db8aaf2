#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Exception.h"

// A bounded walk through a memory file's text that counts lines (LF, CR LF or a lone CR end one)
// so that every fault names its line.
class TTextCursor {
public:
    explicit TTextCursor(std::string_view text) : text_(text) {}

    bool AtEnd() const { return at_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
    bool LooksAt(std::string_view word) const { return text_.substr(at_).starts_with(word); }
    int Line() const { return line_; }

    bool Take(char c);
    bool Take(std::string_view word);
    void SkipBlanks();
    // Skips to the end of the line, or past `close`; a block left open fails.
    void SkipLine();
    void SkipPast(std::string_view close);
    // Letters, digits and '_'.
    std::string_view Word();
    // The rest of the line, cut short, for a message.
    std::string Shown() const;

    [[noreturn]] void Fail(const std::string& message) const;

private:
    void Advance();

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
};

// A word of a file for a message: in quotes, cut short.
std::string Quoted(std::string_view word);

// A number of the given radix (2, 8, 10 or 16, '_' allowed between digits) that fits in
// `largest`; `what` names it in the message when it isn't one.
std::uint64_t NumberOf(std::string_view word, int radix, std::uint64_t largest,
                       const std::string& what, const TTextCursor& cursor);

// Two lowercase hex digits.
void AppendHexByte(std::string& text, std::uint8_t value);
