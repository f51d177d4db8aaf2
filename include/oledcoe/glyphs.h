// Glyph memories (a character ROM): one cell a character of a font, in code order, as oled2coe
// --glyphs makes them, as a value.
//
//   oledcoe::GlyphRomOptions rom;
//   rom.font = "DejaVu Sans Mono";   // a font file or a name
//   rom.codes = "0x20-0x7E";         // ranges, or a file of the characters
//   rom.cellWidth = 8, rom.cellHeight = 16;
//   rom.format = oledcoe::Format::Mem;
//   const oledcoe::GlyphRom made = oledcoe::MakeGlyphRom(rom);   // made.file: the memory's text
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "oledcoe/oledcoe.h"

OLEDCOE_BEGIN_NAMESPACE

// Font formats for a drawing library, in place of a memory format.
enum class FontFormat { None, AdafruitGfx, U8g2 };

struct GlyphRomOptions {
    std::string font;   // a font file (TrueType, OpenType, BDF, PCF) or a name
    std::string codes;  // ranges such as "0x20-0x7E,0xA0-0xFF", or a file of the characters
    // The cells in a ROM's order: "cp437", "jisx0201" or a file of the characters in order;
    // `codes` then names positions, not characters.
    std::optional<std::string> order;
    int cellWidth = 8;
    int cellHeight = 16;  // pages pad a cell to whole bands of 8 rows
    Layout layout = Layout::Pages;
    BitOrder bitOrder = BitOrder::Lsb;
    std::optional<int> baseline;   // rows below the cell's top; none: the font's ascender
    std::optional<int> pixelSize;  // none: the font fills the cell's height
    std::optional<int> threshold;  // anti-aliased glyphs, ink where 255 - coverage < threshold;
                                   // none: crisp glyphs
    bool strict = false;           // refuse glyphs the cell cuts off instead of warning
    bool invert = false;
    Format format = Format::Coe;
    FontFormat fontFormat = FontFormat::None;  // when not None, instead of `format`
    std::string name;  // the C array's or font's name; empty: from the font's file name
    bool warnings = true;
};

struct GlyphRom {
    std::string file;                   // the memory file's exact text
    std::vector<std::string> warnings;  // codes the font lacks, glyphs the cell cuts off
    std::vector<InkGrid> cells;         // each cell upright, cellWidth x cellHeight
    std::u32string codes;               // each cell's character
};

// Throws Error: ErrorCode::Font for a font that can't be had, bad codes or (strict) a glyph the
// cell cuts off; ErrorCode::Usage for options oled2coe would refuse.
OLEDCOE_API GlyphRom MakeGlyphRom(const GlyphRomOptions& options);

OLEDCOE_END_NAMESPACE
