#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/Input.h"
#include "core/InkGrid.h"
#include "platform/fonts/FontError.h"
#include "platform/fonts/Text.h"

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

// The panel-sized ink of the text alone (no picture), or of each frame of the picture with the
// text drawn over it. Warns of characters no installed font has.
std::vector<TInkGrid> TextGridsOf(const std::string& picture, TPanelSize panel,
                                  const TInkOptions& ink, const TTextArguments& text,
                                  bool allFrames, const TWarn& warn);

// A font failure as an exception of the family with the user's text in the locale's language.
[[noreturn]] void ThrowShown(const EFontError& error);
