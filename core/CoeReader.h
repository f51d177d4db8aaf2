#pragma once

#include <string>
#include <string_view>

#include "core/Exception.h"
#include "core/MonoFrame.h"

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

// The frame whose BandBytes() are `bytes`: what a COE file holds, in the orientation it is shown.
TMonoFrame FrameOfBandBytes(const TBandBytes& bytes);
