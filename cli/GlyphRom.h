#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/Packing.h"
#include "core/memory/MemoryFormat.h"
#include "platform/fonts/Glyphs.h"

// A glyph memory: one cell after another in code order, each cell packed upright in the
// layout and bit order asked for (pages pad a cell's height to whole bands of 8 rows).

// How one cell lies in memory.
TPacking CellPacking(int width, int height, TLayout layout, TBitOrder bitOrder);

// The codes the --glyphs argument names: a file of characters when one has that name, else
// ranges; in code order. Throws the family's exceptions.
std::u32string GlyphCodesOf(const std::string& argument);

// The memory file's text: the format's own, and for COE and MIF a comment line per glyph with
// its code and character; the C header adds the code-to-cell table and, for a proportional
// font, every glyph's advance.
std::string GlyphRomText(TFormat format, const TGlyphSet& glyphs, const TPacking& cell,
                         const std::string& name);

// The cells of a glyph memory's bytes, and the codes its comments name (none for formats
// without them).
std::vector<TInkGrid> CellsOf(std::span<const std::uint8_t> bytes, const TPacking& cell,
                              int height);
std::u32string CodesNamedIn(std::string_view text);

// The cells as --show prints them: each cell's code and character (or its number when the
// memory doesn't say), then the cell as the preview draws a panel.
std::string ShownCells(const std::vector<TInkGrid>& cells, const std::u32string& codes);

struct TArguments;
using TPrint = std::function<void(std::string_view text)>;
// One warning line in the locale's language, without the program's name in front.
using TWarnLine = std::function<void(const std::string& line)>;

// --glyphs: the glyph memory made, warnings (codes the font lacks, glyphs the cell cuts off)
// through `warn`, then written to -o (whose path is printed) or printed for -o -; with
// --preview, its cells printed too. Throws the family's exceptions, and then writes nothing.
void WriteGlyphMemory(const TArguments& arguments, const TWarnLine& warn, const TPrint& print);

// --show --cell: the cells of the glyph memory in the file (or standard input for "-").
void ShowGlyphMemory(const std::string& path, const TArguments& arguments, const TPrint& print);
