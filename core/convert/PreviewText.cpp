/*
 * Turns panel frames into terminal text, folding two pixel rows into each line of characters.
 * FramesText picks the path: mono ink grids go straight to PreviewText, while grey or colour
 * memory is first lit from its bytes and then drawn in shades or in 24-bit colour. The three
 * renderers walk the rows in the same steps of two, and a last row without a partner is paired
 * with blank or black.
 */
#include "core/convert/PreviewText.h"

#include <optional>
#include <string_view>

#include "core/convert/Engine.h"
#include "core/text/Translation.h"

namespace {

constexpr std::string_view kNoInk = " ";

std::string_view CellOf(const TPreviewCells& cells, int upper, int lower) {
    if (upper && lower) return cells.both;
    if (upper) return cells.upper;
    return lower ? cells.lower : kNoInk;
}

// A lit pixel's brightness, 0 to 255000, as the ink previews judge it.
int Brightness(TRgb colour) { return 299 * colour.red + 587 * colour.green + 114 * colour.blue; }

constexpr int kHalf = 127500;

std::string_view ShadeOf(const TPreviewCells& cells, int brightness) {
    const std::string_view shades[] = {kNoInk, cells.light, cells.medium, cells.dark, cells.both};
    // Rounds to the nearest quarter, which keeps the index within 0 to 4: 31874 is still blank,
    // 31875 is light, 100000 gives 527500 / 255000 = 2, medium, and 255000 gives 4.
    return shades[(brightness * 4 + 127500) / 255000];
}

// `ground` says what takes the colour: "38;2" the character, "48;2" the cell behind it. Pure red
// on the character ends as 38;2;255;0;0m after the escape.
void AppendColour(std::string& text, std::string_view ground, TRgb colour) {
    text.append("\x1b[").append(ground);
    for (const int channel : {colour.red, colour.green, colour.blue})
        text.append(";").append(std::to_string(channel));
    text += 'm';
}

}  // namespace

std::string PreviewText(const TInkGrid& panel, const TPreviewCells& cells) {
    std::string text;
    // Counts each cell at the size of a full block: 128 x 64 in UTF-8 blocks reserves 32 * (128 *
    // 3 + 1) = 12320 bytes. An odd height writes one line more, for which the string may grow.
    text.reserve(static_cast<std::size_t>(panel.Height() / 2) *
                 (static_cast<std::size_t>(panel.Width()) * cells.both.size() + 1));
    for (int y = 0; y < panel.Height(); y += 2) {
        for (int x = 0; x < panel.Width(); ++x)
            text += CellOf(cells, panel.At(x, y), y + 1 < panel.Height() && panel.At(x, y + 1));
        text += '\n';
    }
    return text;
}

std::string LitPreviewText(const TLitFrame& frame, const TPreviewCells& cells) {
    std::string text;
    for (int y = 0; y < frame.height; y += 2) {
        for (int x = 0; x < frame.width; ++x) {
            const int upper = Brightness(frame.At(x, y));
            const int lower = y + 1 < frame.height ? Brightness(frame.At(x, y + 1)) : 0;
            // Only a pair on opposite sides of the half keeps its edge. 127000 over 0 is no such
            // pair, so it becomes the shade of the mean 63500, light.
            if ((upper >= kHalf) != (lower >= kHalf)) {
                text += upper >= kHalf ? cells.upper : cells.lower;
            } else {
                text += ShadeOf(cells, (upper + lower) / 2);
            }
        }
        text += '\n';
    }
    return text;
}

std::string TrueColourPreviewText(const TLitFrame& frame) {
    std::string text;
    for (int y = 0; y < frame.height; y += 2) {
        // Each colour said where it changes along the line.
        std::optional<TRgb> upperShown, lowerShown;
        for (int x = 0; x < frame.width; ++x) {
            const TRgb upper = frame.At(x, y);
            const TRgb lower = y + 1 < frame.height ? frame.At(x, y + 1) : TRgb{0, 0, 0};
            // An empty optional differs from any colour, so a line's first cell writes both.
            if (upper != upperShown) AppendColour(text, "38;2", upper);
            if (lower != lowerShown) AppendColour(text, "48;2", lower);
            upperShown = upper;
            lowerShown = lower;
            text += kBlockCells.upper;
        }
        // The reset drops both colours, which is why the optionals must start empty on the next
        // line.
        text += "\x1b[0m\n";
    }
    return text;
}

std::string FramesText(const std::vector<TInkGrid>& frames, std::span<const std::uint8_t> bytes,
                       const TConvertOptions& options, const TPreviewCells& cells,
                       bool trueColour) {
    const bool mono = options.packing.pixel == TPixelFormat::Mono;
    TConvertOptions levels = options;
    if (!trueColour) levels.panelColour = TRgb{};  // a shade is the level, whatever the colour
    const std::vector<TLitFrame> lit = mono ? std::vector<TLitFrame>{} : LitFramesOf(bytes, levels);
    // `frames` counts only for mono; otherwise the number of frames comes from what the bytes
    // held.
    const std::size_t count = mono ? frames.size() : lit.size();
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (count > 1) text += std::string(Tr("frame")) + " " + std::to_string(i) + ":\n";
        text += mono         ? PreviewText(frames[i], cells)
                : trueColour ? TrueColourPreviewText(lit[i])
                             : LitPreviewText(lit[i], cells);
    }
    return text;
}
