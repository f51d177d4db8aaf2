#pragma once

#include <string>
#include <vector>

#include "core/InkGrid.h"

// A font's glyphs as drawing libraries take them, each glyph cut to its ink's box and placed
// by the pen: Adafruit GFX's GFXfont (bitmaps of packed bits, a GFXglyph each) and u8g2's fonts
// (a header and run-length coded glyphs, as its font converter writes them).

struct TFontGlyph {
    char32_t code = 0;
    TInkGrid ink;     // the cell, from its top-left, the pen at its left edge
    int advance = 0;  // pixels from the pen to the next glyph's
};

struct TGlyphFont {
    std::string name;  // a C identifier
    int cellHeight = 0;
    int baseline = 0;                // rows from a cell's top to the baseline
    std::vector<TFontGlyph> glyphs;  // in code order
};

// A header with NAMEBitmaps, NAMEGlyphs and the GFXfont NAME (all const, in PROGMEM where the
// toolchain has it) for setFont(&NAME): every code from the first to the last has its glyph,
// those not given blank and without advance; yAdvance is the cell's height. Throws
// EInvalidOperation (GlyphFontCode) for a code above 0xFF, which GFX's write() can't take.
std::string GfxFontText(const TGlyphFont& font);

// A header with the font NAME as u8g2's setFont takes it (a string constant of its bytes in
// U8G2_FONT_SECTION): glyphs up to 0xFF in the first list, the rest after a lookup table.
// Throws EInvalidOperation (GlyphFontTooLarge) for a glyph of more than 255 bytes coded.
std::string U8g2FontText(const TGlyphFont& font);
// The font's bytes themselves.
std::vector<std::uint8_t> U8g2FontBytes(const TGlyphFont& font);
