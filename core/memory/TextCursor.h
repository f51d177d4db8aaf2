#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Exception.h"

// The one scanner of every memory file's text (COE, MIF, $readmemh, Intel HEX, C): a bounded walk
// that counts lines (LF, CR LF or a lone CR end one) so that every fault names its line.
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
    // Everything up to the next blank or one of `stops`.
    std::string_view Token(std::string_view stops);
    // The rest of the line, quoted and cut short, for a message.
    std::string Shown() const;

    [[noreturn]] void Fail(TMessage id, std::vector<std::string> arguments = {}) const;

private:
    void Advance();

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
};

// A word of a file for a message: in quotes, cut short, so that a file without any separators
// can't make a message of megabytes.
std::string Quoted(std::string_view word);

// True when every character of `word` (not empty) is a digit of the radix (2, 8, 10 or 16; hex
// digits in either case).
bool AllDigits(std::string_view word, int radix);

// What a number that is no number, or too large, is called in a message: each takes the word,
// quoted.
struct TNumberFaults {
    TMessage notNumber;
    TMessage tooLarge;
};
inline constexpr TNumberFaults kValueFaults = {TMessage::ValueNotNumber, TMessage::ValueTooLarge};
inline constexpr TNumberFaults kAddressFaults = {TMessage::AddressNotNumber,
                                                 TMessage::AddressTooLarge};

// A number of the radix ('_' allowed between digits, not first) read digit by digit into `value`:
// the first fault met is the one told.
enum class TNumberRead { Number, NotNumber, TooLarge };
TNumberRead ReadNumber(std::string_view word, int radix, std::uint64_t largest,
                       std::uint64_t& value);

// ReadNumber's number, or its fault raised with the word quoted.
std::uint64_t NumberOf(std::string_view word, int radix, std::uint64_t largest,
                       TNumberFaults faults, const TTextCursor& cursor);

// Two lowercase hex digits.
void AppendHexByte(std::string& text, std::uint8_t value);
