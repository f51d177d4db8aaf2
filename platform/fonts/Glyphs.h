#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/InkGrid.h"

// The cell every glyph of a glyph memory is drawn into.
struct TCellStyle {
    int width = 8;
    int height = 8;
    // Rows from the cell's top to the baseline; none: the font's ascender at the size.
    std::optional<int> baseline;
    // The em in pixels (or a bitmap font's size nearest to it); none: the cell's height holds
    // the font's ascender to descender (a bitmap font: its largest size that fits).
    std::optional<int> pixelSize;
    // As for text: none is crisp glyphs; else ink where 255 - coverage < threshold.
    std::optional<int> threshold;
};

// One glyph as its cell holds it: ink from the cell's top-left, the pen's advance in whole
// pixels, and whether the font has the glyph at all and whether it reaches beyond the cell.
struct TGlyphCell {
    char32_t code = 0;
    TInkGrid ink;
    int advance = 0;
    bool present = false;
    bool clipped = false;
};

struct TGlyphSet {
    std::vector<TGlyphCell> cells;  // in the order of the codes asked for
    int baseline = 0;
    bool proportional = false;  // the present glyphs' advances differ
};

// The glyphs of `codes` from the font (a name or a file) one cell each: a bitmap font's glyphs
// exactly as drawn, a scalable one rendered at the cell's size. Codes the font lacks come out
// blank. Throws EFontError, and Exception (TooManyGlyphs) for more cells than 64 Mi pixels.
TGlyphSet GlyphCells(const std::string& font, const std::u32string& codes, const TCellStyle& style);
