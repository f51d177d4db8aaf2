#pragma once

#include <cstdint>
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

// --glyphs as a value: the memory file's text under the arguments, what is to be warned of (codes
// the font lacks, glyphs the cell cuts off; nothing under --quiet) in the locale's language, and
// the cells with their codes as --preview prints them. Reads the font and a file of characters,
// writes nothing. Throws the family's exceptions (--strict: for a glyph the cell cuts off).
struct TGlyphMemory {
    std::string text;
    std::vector<std::string> warnings;
    std::vector<TInkGrid> cells;
    std::u32string codes;
};
TGlyphMemory GlyphMemoryOf(const TArguments& arguments);

// --show --cell: the cells of a glyph memory's text (read from `path`) as --show prints them, each
// with its code from --glyphs or else from the memory's comments.
std::string ShownGlyphMemory(const std::string& text, const std::string& path,
                             const TArguments& arguments);
