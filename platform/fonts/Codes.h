#pragma once

#include <string>
#include <string_view>
#include <vector>

// Unicode code points: decoding the UTF-8 the command line and files hold, naming them for
// messages, and the character ranges of a glyph memory.

// The code points of UTF-8 text. Throws EFontError (BadText) for bytes that are not UTF-8.
std::u32string CodesOfUtf8(std::string_view text);
// One code point as UTF-8.
std::string Utf8Of(char32_t code);
// "U+3042 'あ'" for messages; a control character without its quoted form.
std::string CodeName(char32_t code);

// The codes of "0x20-0x7E,0xA5" (hex with 0x, or decimal; a single code or first-last), in the
// order given, each once. Throws EFontError: BadRange for a word that is no range, EmptyRange
// when nothing is left.
std::u32string CodesOfRanges(std::string_view ranges);
// The distinct characters of a UTF-8 text, in the order they first appear; line ends and a
// byte-order mark don't count. Throws EFontError (BadText, EmptyRange).
std::u32string CodesOfCharacters(std::string_view text, std::string_view shownAs);

// The characters at the positions of a ROM's order, in the positions' order: "cp437" (the IBM
// PC's set, its control positions as the PC draws them), "jisx0201" (Roman and half-width
// katakana; 0x80-0xA0 and 0xE0-0xFF hold nothing) or `orderText`, the characters one position
// each. Throws EFontError (BadRange) for a position the order has no character for.
std::u32string CodesInOrder(const std::u32string& positions, std::string_view order,
                            std::string_view orderText = {});
