#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "core/Packing.h"
#include "core/PanelPicture.h"

// A controller's or a drawing library's conventions in one word: the panel's size where the
// controller fixes it, the turn and mirror that show a picture upright under the init sequence
// it is named with, the layout, bit order and pixel format, and the memory format and C header
// style its users paste. Options given beside a preset win over its own, but for the size.
struct TPreset {
    std::string_view name;
    std::optional<TPanelSize> size{};  // none: the --size given, or the default
    int turn = 0;
    bool mirror = false;
    TLayout layout = TLayout::Pages;
    TBitOrder bitOrder = TBitOrder::Lsb;
    TPixelFormat pixel = TPixelFormat::Mono;
    int memoryWidth = 0;  // the controller's columns, where wider than the glass
    int columnOffset = 0;
    std::string_view format{};  // a --format word; empty: by -o's extension
    std::string_view cStyle{};  // a --c-style word; empty: the plain header
    std::string_view setUp{};   // the init commands it assumes, or the call that draws the result
    // The ink rule its users expect: a drawing library's users judge by brightness, with blank
    // beyond the picture's edges, not by the window's rule. None: the window's rule.
    std::optional<int> threshold{};
    TByteOrder byteOrder = TByteOrder::Big;  // of a 16- or 24-bit pixel
    // The init under which the module shows memory column 0, row 0 at its top left, for the
    // previews' --scan: most page controllers' modules are upright under A1 C8, the ST7565's and
    // UC1701's under A0 C8.
    TPanelInit upright = TPanelInit::A1C8;
};

std::span<const TPreset> Presets();
const TPreset* PresetNamed(std::string_view name);

// The packing a preset gives, over a packing of the defaults.
TPacking PackingOfPreset(const TPreset& preset, TPacking packing = {});
