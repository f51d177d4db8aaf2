#pragma once

#include <cstddef>
#include <string_view>

// The code page that paths are spelled in, as far as the path rules care: which bytes begin a
// double-byte character. In a double-byte code page the second byte of a character may have the
// value of a backslash (Shift-JIS 0x83 0x5C is a katakana letter), and such a byte must not be
// taken for a delimiter. UTF-8 and the single-byte code pages never put an ASCII value inside a
// multi-byte character, so for them nothing is a lead byte.
enum class TCodePage {
    SingleByte,  // also UTF-8 and the EUC family
    ShiftJis,    // 932
    Gbk,         // 936
    Uhc,         // 949
    Big5,        // 950
};

bool IsLeadByte(TCodePage codePage, unsigned char byte);

// True when the byte at `index` is the second byte of a double-byte character: the run of lead
// bytes just before it has odd length.
bool IsTrailByte(std::string_view text, std::size_t index, TCodePage codePage);

// The code page of a locale's character set name as nl_langinfo(CODESET) spells it.
TCodePage CodePageOfCharset(std::string_view charsetName);

// The locale a category gets from the environment, as setlocale(category, "") would name it:
// LC_ALL, then the category's own variable, then LANG, else "C".
std::string_view LocaleNameFromEnvironment(const char* category);

// The code page of the user's locale (LC_CTYPE from the environment), looked up once.
TCodePage SystemCodePage();
