#pragma once

#include <functional>
#include <string>
#include <string_view>

struct TArguments;
using TPrint = std::function<void(std::string_view text)>;
// One warning line in the locale's language, without the program's name in front.
using TWarnLine = std::function<void(const std::string& line)>;

// --glyphs: the glyph memory made, its warnings through `warn`, then written to -o (whose path
// is printed) or printed for -o -; with --preview, its cells printed too. Throws the family's
// exceptions, and then writes nothing.
void WriteGlyphMemory(const TArguments& arguments, const TWarnLine& warn, const TPrint& print);

// --show --cell: the cells of the glyph memory in the file (or standard input for "-").
void ShowGlyphMemory(const std::string& path, const TArguments& arguments, const TPrint& print);
