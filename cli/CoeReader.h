#pragma once

#include <string>
#include <string_view>

#include "core/Exception.h"
#include "core/MonoFrame.h"

// A COE text that is not a memory image of this display. Line() is the line of the text where the
// fault is (1 for the first); the message says what is wrong there and quotes the value.
class ECoeFormatError : public Exception {
public:
    ECoeFormatError(int line, const std::string& message) : Exception(message), line_(line) {}
    int Line() const { return line_; }

private:
    int line_;
};

// Reads a COE memory-initialisation text as any tool may write it, and gives the 512 band bytes
// it holds. What is accepted:
// - statements "keyword = value ;" where the keywords memory_initialization_radix and
//   memory_initialization_vector are matched in any case, the radix first, the vector last;
//   any other keyword is refused;
// - whitespace (spaces, tabs, line ends of LF, CR LF or CR) anywhere between the parts;
// - comments: everything after a statement's ';' to the end of its line, and lines whose first
//   non-blank character is ';'. The ';' that ends the vector also ends its values, so there is
//   no comment inside the value list;
// - a leading UTF-8 byte order mark;
// - radix 16 only, and exactly 512 values of one or two hex digits in either case, separated by
//   a comma, by whitespace, or by a comma with whitespace around it.
// Throws ECoeFormatError at the first fault.
TBandBytes ReadCoeText(std::string_view text);
