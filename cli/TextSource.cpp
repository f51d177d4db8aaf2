/*
 * Draws a string into panel-sized ink grids, either one blank grid or the frames read from a
 * picture. TextGridsOf resolves the escapes and gathers the style before drawing, then hands the
 * characters reported missing to the caller's warning function.
 */
#include "cli/TextSource.h"

#include "cli/Localisation.h"
#include "core/Messages.h"
#include "platform/fonts/Codes.h"

namespace {

TTextStyle StyleOf(const TTextArguments& text, const TInkOptions& ink) {
    TTextStyle style;
    style.font = text.font;
    style.pixelSize = text.fontSize;
    style.align = text.align;
    style.lineSpacing = text.lineSpacing;
    style.threshold = ink.threshold;
    return style;
}

// Works in place and needs cells of exactly 0 or 1, since it flips only the lowest bit.
void Inverted(TInkGrid& grid) {
    for (int y = 0; y < grid.Height(); ++y) {
        std::uint8_t* row = grid.Row(y);
        for (int x = 0; x < grid.Width(); ++x) row[x] ^= 1;
    }
}

void WarnMissing(const TTextReport& report, const TInkOptions& ink, const TWarnLine& warn) {
    if (ink.quiet) return;
    for (const char32_t code : report.missing)
        warn(FormatMessage(Tr("no installed font has the character %s"), CodeName(code)));
}

}  // namespace

std::string UnescapedText(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash before any other character, or at the very end, stays as it is. Skipping the
        // second character keeps an escaped backslash from starting another escape.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
            plain += text[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

std::vector<TInkGrid> TextGridsOf(const std::string& picture, TPanelSize panel,
                                  const TInkOptions& ink, const TTextArguments& text,
                                  bool allFrames, const TWarnLine& warn, std::uint64_t maxPixels,
                                  bool exifOrientation) {
    // The caller must have set text.text.
    const std::string string = UnescapedText(*text.text);
    const TTextStyle style = StyleOf(text, ink);
    const auto [left, top] = text.textAt.value_or(std::pair{0, 0});
    if (picture.empty()) {
        TInkGrid grid(panel.width, panel.height);
        const TTextReport report = DrawText(grid, string, style, left, top);
        WarnMissing(report, ink, warn);
        // Done after drawing, so that text and background flip together.
        if (ink.invert) Inverted(grid);
        return {std::move(grid)};
    }
    std::vector<TInkGrid> frames = InkGridsOf(
        picture, panel, ink, allFrames,
        [&warn](const TWarning& warning) { warn(WarningText(warning)); }, maxPixels,
        exifOrientation);
    TTextReport report;
    // Every frame gets the same string, style and position; only the last report is kept, so
    // warnings come once, not per frame.
    for (TInkGrid& frame : frames) report = DrawText(frame, string, style, left, top);
    WarnMissing(report, ink, warn);
    return frames;
}
