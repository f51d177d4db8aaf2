#pragma once

#include <optional>
#include <string>
#include <vector>

#include <functional>

#include "core/InkGrid.h"
#include "platform/fonts/Text.h"
#include "platform/input/Input.h"

// What the command line asks of text and glyphs: a string for the panel (--text, drawn over a
// picture at --text-at), or a glyph memory (--glyphs into cells of --cell).
struct TTextArguments {
    std::optional<std::string> text;    // as given: "\n" between lines, "\\" a backslash
    std::optional<std::string> glyphs;  // ranges, or a file of the characters
    std::string font;                   // --font: a name or a file
    std::optional<int> fontSize;
    TAlign align = TAlign::Left;
    std::optional<int> lineSpacing;
    std::optional<std::pair<int, int>> textAt;  // with a picture: the text's top-left
    std::optional<std::pair<int, int>> cell;    // W x H
    std::optional<int> baseline;
    bool strict = false;  // refuse clipped glyphs instead of warning

    bool Any() const {
        return text || glyphs || !font.empty() || fontSize || lineSpacing || textAt || cell ||
               baseline || strict || align != TAlign::Left;
    }
};

// The text with its escapes read: "\n" a line end, "\\" a backslash.
std::string UnescapedText(const std::string& text);

// One warning line in the locale's language, without the program's name in front.
using TWarnLine = std::function<void(const std::string& line)>;

// The panel-sized ink of the text alone (an empty picture), or of each frame of the picture with
// the text drawn over it. Warns of what the picture's rule is likely to get wrong and of
// characters no installed font has. Failures are exceptions of the family.
std::vector<TInkGrid> TextGridsOf(const std::string& picture, TPanelSize panel,
                                  const TInkOptions& ink, const TTextArguments& text,
                                  bool allFrames, const TWarnLine& warn,
                                  std::uint64_t maxPixels = kDefaultMaxPixels,
                                  bool exifOrientation = false);
