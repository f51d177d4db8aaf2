#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Exception.h"
#include "core/MonoFrame.h"

// Reads a COE memory-initialisation text as any tool may write it, and gives the values it holds
// (for the display, its 512 band bytes). What is accepted:
// - statements "keyword = value ;" where the keywords memory_initialization_radix and
//   memory_initialization_vector are matched in any case, the radix first, the vector last;
//   any other keyword is refused;
// - whitespace (spaces, tabs, line ends of LF, CR LF or CR) anywhere between the parts;
// - comments: everything after a statement's ';' to the end of its line, and lines whose first
//   non-blank character is ';'. The ';' that ends the vector also ends its values, so there is
//   no comment inside the value list;
// - a leading UTF-8 byte order mark;
// - radix 2, 10 or 16, and values of any number of digits (hex digits in either case) up to the
//   memory's width of 8 bits, separated by a comma, by whitespace, or by a comma with whitespace
//   around it.
// Throws ECoeFormatError at the first fault.

// Exactly the display's 512 values.
TBandBytes ReadCoeText(std::string_view text);

// Any number of values (at least one): a memory of any depth; of words of 16 or 24 bits as their
// bytes, high byte first.
std::vector<std::uint8_t> ReadCoeValues(std::string_view text, int wordBits = 8);
