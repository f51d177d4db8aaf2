#include "platform/fonts/Glyphs.h"

#include <algorithm>

#include "core/Exception.h"
#include "platform/fonts/Font.h"

namespace {

// With a threshold of 100, coverage 156 leaves 99 and is ink, while 155 leaves 100 and is not.
bool Ink(std::uint8_t coverage, const TCellStyle& style) {
    if (!style.threshold) return coverage >= 128;
    return 255 - coverage < *style.threshold;
}

// The glyph into its cell with the pen at the cell's left edge on the baseline; true when some
// of its ink falls outside.
bool Stamped(const TRenderedGlyph& glyph, int baseline, const TCellStyle& style, TInkGrid& cell) {
    bool clipped = false;
    // With the baseline at 12 and a glyph reaching 9 rows above it, the first row drawn is 3.
    const int top = baseline - glyph.top;
    for (int y = 0; y < glyph.rows; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            const std::size_t at =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(glyph.width) +
                static_cast<std::size_t>(x);
            // Blank pixels are passed over before the bounds are tested, so an empty margin
            // outside the cell isn't clipping.
            if (!Ink(glyph.coverage[at], style)) continue;
            const int cellX = glyph.left + x, cellY = top + y;
            if (cellX < 0 || cellY < 0 || cellX >= cell.Width() || cellY >= cell.Height()) {
                clipped = true;
            } else {
                cell.Set(cellX, cellY, true);
            }
        }
    }
    return clipped;
}

// A full-width character (East Asian wide: CJK ideographs, kana, hangul, full-width forms),
// drawn in a square em box rather than between a Latin font's ascender and descender.
bool IsFullWidth(char32_t code) {
    return (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0x303E) ||
           (code >= 0x3041 && code <= 0x33FF) || (code >= 0x3400 && code <= 0x4DBF) ||
           (code >= 0x4E00 && code <= 0x9FFF) || (code >= 0xA000 && code <= 0xA4CF) ||
           (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
           (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
           (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x20000 && code <= 0x3FFFD);
}

bool MostlyFullWidth(const std::u32string& codes) {
    const auto wide = std::count_if(codes.begin(), codes.end(), IsFullWidth);
    return !codes.empty() && static_cast<std::size_t>(wide) * 2 > codes.size();
}

}  // namespace

TGlyphSet GlyphCells(const std::string& fontName, const std::u32string& codes,
                     const TCellStyle& style) {
    // Every cell is kept until the memory is written: their pixels are bounded, not the range.
    constexpr std::uint64_t kMostPixels = std::uint64_t{1} << 26;
    const std::uint64_t pixels = static_cast<std::uint64_t>(codes.size()) *
                                 static_cast<std::uint64_t>(std::max(style.width, 0)) *
                                 static_cast<std::uint64_t>(std::max(style.height, 0));
    if (pixels > kMostPixels) {
        throw Exception(TMessage::TooManyGlyphs,
                        {std::to_string(codes.size()),
                         std::to_string(style.width) + "x" + std::to_string(style.height)});
    }
    TFont font = TFont::Open(fontName, codes);
    std::optional<int> emBoxBaseline;
    if (style.pixelSize) {
        font.SetPixelSize(*style.pixelSize);
    } else if (font.Scalable() && MostlyFullWidth(codes)) {
        // Kanji, kana and hangul fill their cell as a ROM's do: the em box, as wide as the cell
        // allows, stands in it, centred where the cell is taller.
        const int em = std::max(1, std::min(style.width, style.height));
        emBoxBaseline = font.SetEmBox(em) + (style.height - em) / 2;
    } else {
        font.SetCellHeight(style.height);
    }
    TGlyphSet set;
    set.baseline = style.baseline.value_or(emBoxBaseline.value_or(font.Ascender()));
    const bool crisp = !style.threshold;
    std::optional<int> firstAdvance;
    for (const char32_t code : codes) {
        TGlyphCell cell;
        cell.code = code;
        cell.ink = TInkGrid(style.width, style.height);
        const unsigned glyph = font.GlyphIndex(code);
        cell.present = glyph != 0;
        if (cell.present) {
            const TRenderedGlyph& rendered = font.Render(glyph, crisp);
            cell.advance = static_cast<int>((rendered.advance + 32) >> 6);
            cell.clipped = Stamped(rendered, set.baseline, style, cell.ink);
            if (!firstAdvance) firstAdvance = cell.advance;
            if (cell.advance != *firstAdvance) set.proportional = true;
        }
        set.cells.push_back(std::move(cell));
    }
    return set;
}
