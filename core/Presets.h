#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "core/Packing.h"

// A controller's or a drawing library's conventions in one word: the panel's size where the
// controller fixes it, the turn and mirror that show a picture upright under the init sequence
// it is named with, the layout, bit order and pixel format, and the memory format and C header
// style its users paste. Options given beside a preset win over its own, but for the size.
struct TPreset {
    std::string_view name;
    std::optional<TPanelSize> size;  // none: the --size given, or the default
    int turn = 0;
    bool mirror = false;
    TLayout layout = TLayout::Pages;
    TBitOrder bitOrder = TBitOrder::Lsb;
    TPixelFormat pixel = TPixelFormat::Mono;
    int memoryWidth = 0;  // the controller's columns, where wider than the glass
    int columnOffset = 0;
    std::string_view format;  // a --format word; empty: by -o's extension
    std::string_view cStyle;  // a --c-style word; empty: the plain header
    std::string_view setUp;   // the init commands it assumes, or the call that draws the result
};

std::span<const TPreset> Presets();
const TPreset* PresetNamed(std::string_view name);

// The packing a preset gives, over a packing of the defaults.
TPacking PackingOfPreset(const TPreset& preset, TPacking packing = {});
