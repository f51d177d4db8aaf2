#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/InkGrid.h"
#include "core/text/TextAlign.h"

// How a text is set. The defaults: the sans-serif font fontconfig picks, lines filling the
// height between them, left aligned, crisp glyphs.
struct TTextStyle {
    std::string font;                // a font name or file; empty: sans-serif
    std::optional<int> pixelSize;    // the em in pixels; none: the height / the lines
    TAlign align = TAlign::Left;     // within the grid's width right of the text's left
    std::optional<int> lineSpacing;  // baseline to baseline in pixels; none: the font's
    // Anti-aliased glyphs under a picture's rule for black text on white: ink where
    // 255 - coverage < threshold. None: crisp glyphs, FreeType's monochrome hinting.
    std::optional<int> threshold;
};

// What drawing a text found: the characters no installed font has, in order of appearance.
struct TTextReport {
    std::u32string missing;
    bool cut = false;  // some of the text's ink fell beyond the grid's edges
};

// Draws the lines of `text` (UTF-8, '\n' between lines) as ink into `grid`, the first line's
// box from (left, top): shaped by HarfBuzz, drawn by FreeType, from the chosen font and, for
// what it lacks, the installed fonts fontconfig offers. Ink outside the grid is cut off. Throws
// EFontError for a font that can't be had or text that is not UTF-8.
TTextReport DrawText(TInkGrid& grid, std::string_view text, const TTextStyle& style, int left = 0,
                     int top = 0);

// A new grid of the text alone.
TInkGrid TextInkGrid(std::string_view text, const TTextStyle& style, int width, int height,
                     TTextReport* report = nullptr);
