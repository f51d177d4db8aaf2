#include "platform/fonts/Text.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/fonts/Codes.h"
#include "platform/fonts/Font.h"
#include "platform/fonts/Shaping.h"

namespace {

constexpr const char* kDefaultFont = "sans-serif";
constexpr int kLargestPixelSize = 4096;

// Starts with one empty line, so empty text still counts as a line and the height can be divided
// by the count. "a\n" gives two lines, the second empty. Every '\r' is dropped, which makes "\r\n"
// a single line end.
std::vector<std::u32string> LinesOf(const std::u32string& codes) {
    std::vector<std::u32string> lines(1);
    for (const char32_t code : codes) {
        if (code == U'\n') {
            lines.emplace_back();
        } else if (code != U'\r') {
            lines.back().push_back(code);
        }
    }
    return lines;
}

// With a threshold of 128, coverage 128 is ink (127 < 128) and coverage 127 is not (128 < 128
// fails).
bool Ink(std::uint8_t coverage, const TTextStyle& style) {
    if (!style.threshold) return coverage >= 128;
    return 255 - coverage < *style.threshold;
}

void Stamp(TInkGrid& grid, const TRenderedGlyph& glyph, int penX, int baseline,
           const TTextStyle& style, bool& cut) {
    const int left = penX + glyph.left;
    const int top = baseline - glyph.top;
    for (int y = 0; y < glyph.rows; ++y) {
        const int gridY = top + y;
        const std::uint8_t* row = glyph.coverage.data() + static_cast<std::size_t>(y) *
                                                              static_cast<std::size_t>(glyph.width);
        const bool rowOutside = gridY < 0 || gridY >= grid.Height();
        for (int x = 0; x < glyph.width; ++x) {
            const int gridX = left + x;
            if (!Ink(row[x], style)) continue;
            if (rowOutside || gridX < 0 || gridX >= grid.Width()) {
                cut = true;
                continue;
            }
            grid.Set(gridX, gridY, true);
        }
    }
}

// 1/64 pixels to whole ones, halves upwards: 32 gives 1, 31 gives 0, -33 gives -1.
long Rounded26(long value) { return (value + 32) >> 6; }

// The largest em at which the lines fit the height (at the line spacing asked for, or the
// font's own): a bitmap font's sizes are what they are.
int FittingSize(TFont& font, int height, int lines, const TTextStyle& style) {
    constexpr int kSmallest = 6;
    const int room = std::min(style.lineSpacing ? *style.lineSpacing : std::max(1, height / lines),
                              kLargestPixelSize);
    if (!font.Scalable()) return std::max(room, 1);
    // Also guarantees the clamp below a lower bound that is not above its upper one. Text this
    // small may overflow its height.
    if (room <= kSmallest) return kSmallest;
    // From the size the font's own line height gives, then a step at a time: a size costs the
    // font's hinting program a run.
    int size = std::clamp(font.SizeForLineHeight(room), kSmallest, room);
    font.SetPixelSize(size);
    while (size > kSmallest && font.LineHeight() > room) font.SetPixelSize(--size);
    // The size never passes `room`, even for a font whose line height is smaller than its em.
    while (size < room) {
        font.SetPixelSize(size + 1);
        if (font.LineHeight() > room) break;
        ++size;
    }
    // The probe that ended the loop may have left the font one size too large.
    font.SetPixelSize(size);
    return size;
}

// The widest line's width in whole pixels, as the chain sets it: to its last ink, so that a
// glyph's advance beyond its ink costs no size.
int WidestLine(TFontChain& chain, const std::vector<std::u32string>& lines) {
    int widest = 0;
    std::u32string missing;
    for (const std::u32string& line : lines)
        for (const TPlacedGlyph& glyph : chain.ShapeLine(line, missing)) {
            const TRenderedGlyph& rendered =
                chain.Font(glyph.font).Render(glyph.glyph, chain.Crisp());
            if (rendered.width > 0)
                widest = std::max(
                    widest, static_cast<int>(Rounded26(glyph.x)) + rendered.left + rendered.width);
        }
    return widest;
}

}  // namespace

TTextReport DrawText(TInkGrid& grid, std::string_view text, const TTextStyle& style, int left,
                     int top) {
    TTextReport report;
    const std::u32string codes = CodesOfUtf8(text);
    const std::vector<std::u32string> lines = LinesOf(codes);
    const int lineCount = static_cast<int>(lines.size());
    const std::string fontName = style.font.empty() ? kDefaultFont : style.font;
    TFont font = TFont::Open(fontName, codes);
    const bool scalable = font.Scalable();
    int pixelSize = style.pixelSize ? std::clamp(*style.pixelSize, 1, kLargestPixelSize)
                                    : FittingSize(font, grid.Height() - top, lineCount, style);
    TFontChain chain(std::move(font), pixelSize, !style.threshold);
    // Without a size given, a scalable font's lines fit the width too: the size shrinks until
    // the widest line does (a bitmap font's sizes are what they are).
    constexpr int kSmallest = 6;
    const int room = grid.Width() - left;
    for (int widest = WidestLine(chain, lines);
         !style.pixelSize && scalable && widest > room && pixelSize > kSmallest;
         widest = WidestLine(chain, lines)) {
        pixelSize = std::clamp(pixelSize * room / std::max(widest, 1), kSmallest, pixelSize - 1);
        chain.SetPixelSize(pixelSize);
    }
    const TFont& primary = chain.Font(0);
    const int pitch = style.lineSpacing.value_or(primary.LineHeight());
    int baseline = top + primary.Ascender();
    for (const std::u32string& line : lines) {
        const std::vector<TPlacedGlyph> placed = chain.ShapeLine(line, report.missing);
        // The line's width: from its start to the pen after the last glyph, or the last ink.
        long width = 0;
        std::vector<const TRenderedGlyph*> rendered;
        rendered.reserve(placed.size());
        for (const TPlacedGlyph& glyph : placed) {
            rendered.push_back(&chain.Font(glyph.font).Render(glyph.glyph, chain.Crisp()));
            width = std::max(width, glyph.x + rendered.back()->advance);
        }
        const int lineWidth = static_cast<int>(Rounded26(width));
        const int start = style.align == TAlign::Left     ? left
                          : style.align == TAlign::Centre ? left + (room - lineWidth) / 2
                                                          : left + room - lineWidth;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            Stamp(grid, *rendered[i], start + static_cast<int>(Rounded26(placed[i].x)),
                  baseline - static_cast<int>(Rounded26(placed[i].y)), style, report.cut);
        }
        baseline += pitch;
    }
    return report;
}

TInkGrid TextInkGrid(std::string_view text, const TTextStyle& style, int width, int height,
                     TTextReport* report) {
    TInkGrid grid(width, height);
    TTextReport drawn = DrawText(grid, text, style);
    if (report) *report = std::move(drawn);
    return grid;
}
