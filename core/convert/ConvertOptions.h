#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/Packing.h"
#include "core/PanelPicture.h"
#include "core/Presets.h"
#include "core/ink/InkOptions.h"
#include "core/memory/MemoryFormat.h"
#include "core/text/TextAlign.h"
#include "platform/graphics/PictureLimits.h"

// The panel's preview pictures: each pixel a zoom x zoom square.
inline constexpr int kDefaultZoom = 4;
inline constexpr int kLargestZoom = 64;

// A text for the panel (drawn over a picture at its top-left, or alone), or a glyph memory (one
// cell a character).
struct TTextOptions {
    std::optional<std::string> text;    // as given: "\n" between lines, "\\" a backslash
    std::optional<std::string> glyphs;  // ranges, or a file of the characters
    std::string font;                   // a name or a file
    std::optional<int> fontSize;
    TAlign align = TAlign::Left;
    std::optional<int> lineSpacing;
    std::optional<std::pair<int, int>> textAt;  // with a picture: the text's top-left
    std::optional<std::pair<int, int>> cell;    // W x H
    std::optional<int> baseline;
    bool strict = false;  // refuse clipped glyphs instead of warning
    // The cells in a code page's order ("cp437", "jisx0201" or a file of the characters in
    // order): --glyphs then names positions, not codes.
    std::optional<std::string> glyphOrder;

    bool Any() const {
        return text || glyphs || !font.empty() || fontSize || lineSpacing || textAt || cell ||
               baseline || strict || align != TAlign::Left;
    }
    friend bool operator==(const TTextOptions&, const TTextOptions&) = default;
};

// Everything a conversion depends on, as oled2coe's options give it: the one options value of
// every front end.
struct TConvertOptions {
    TInkOptions ink;
    // The panel and how its frames lie in memory (the bit order resolved from the layout), after
    // the preset's defaults and the options over them.
    TPacking packing;
    const TPreset* preset = nullptr;
    // The --palette file of an indexed pixel, as given; its colours are the packing's palette.
    std::optional<std::string> palette;
    std::optional<TFormat> format;    // else by the output's extension, else the preset's, else COE
    std::optional<std::string> name;  // the C header's; else from the file's name
    TCHeaderOptions c;
    bool frames = false;  // every picture and frame into one memory
    bool delays = false;  // with frames: the animation's frame times too
    TRgb panelColour;
    int zoom = kDefaultZoom;
    // The dark gap between the PNG's pixel squares; none given: 1, or 0 at zoom 1 (one pixel a
    // pixel).
    std::optional<int> gap;
    int Gap() const { return gap.value_or(zoom == 1 ? 0 : 1); }
    // The previews as a module with that init shows the memory; none: address order.
    std::optional<TPanelInit> scan;
    std::uint64_t maxPixels = kDefaultMaxPixels;  // larger pictures are refused
    int maxFrames = kDefaultMaxFrames;            // with frames: longer animations are refused
    bool exifOrientation = false;                 // JPEGs turned as their EXIF says
    TTextOptions fonts;

    friend bool operator==(const TConvertOptions&, const TConvertOptions&) = default;
};
