/*
 * Holds a constant table of panel and library conventions and turns an entry into a packing.
 * PresetNamed finds an entry by its word, and PackingOfPreset writes its size, orientation, layout
 * and pixel settings over a packing the caller passes. The format, cStyle and setUp words are not
 * copied there, so a caller has to read them from the preset itself.
 */
#include "core/Presets.h"

namespace {

constexpr TPanelSize k128x32{128, 32};
constexpr TPanelSize k128x64{128, 64};

// The page controllers are set up with segment remap 0xA1 and COM scan 0xC8 (most example
// inits), under which a module whose glass starts at SEG0 and COM0 shows memory column 0, row 0
// at its top left: no turn. The window's own panel is left in its reset scan state.
constexpr TPreset kPresets[] = {
    {"window",
     k128x32,
     180,
     false,
     TLayout::Pages,
     TBitOrder::Lsb,
     TPixelFormat::Mono,
     0,
     0,
     "coe",
     {},
     "the window program's 512 bytes; reset scan state (A0 C0)"},
    {"ssd1306-128x32",
     k128x32,
     0,
     false,
     TLayout::Pages,
     TBitOrder::Lsb,
     TPixelFormat::Mono,
     0,
     0,
     {},
     {},
     "A1 C8, horizontal addressing (20 00), DA 02"},
    {"ssd1306-128x64",
     k128x64,
     0,
     false,
     TLayout::Pages,
     TBitOrder::Lsb,
     TPixelFormat::Mono,
     0,
     0,
     {},
     {},
     "A1 C8, horizontal addressing (20 00), DA 12"},
    {"sh1106",
     k128x64,
     0,
     false,
     TLayout::Pages,
     TBitOrder::Lsb,
     TPixelFormat::Mono,
     132,
     2,
     {},
     {},
     "A1 C8; 132 columns a page, the glass from column 2 (B0+page, 02 10)"},
    {"ssd1309",
     k128x64,
     0,
     false,
     TLayout::Pages,
     TBitOrder::Lsb,
     TPixelFormat::Mono,
     0,
     0,
     {},
     {},
     "A1 C8, horizontal addressing (20 00)"},
    {"st7565",
     k128x64,
     0,
     false,
     TLayout::Pages,
     TBitOrder::Lsb,
     TPixelFormat::Mono,
     0,
     0,
     {},
     {},
     "ADC normal A0, COM reverse C8, display start 40; a page at a time (B0+page, 10 00)"},
    {"uc1701",
     k128x64,
     0,
     false,
     TLayout::Pages,
     TBitOrder::Lsb,
     TPixelFormat::Mono,
     0,
     0,
     {},
     {},
     "SEG normal A0, COM reverse C8, start line 40; a page at a time (B0+page, 10 00)"},
    {"xbm",
     {},
     0,
     false,
     TLayout::Rows,
     TBitOrder::Lsb,
     TPixelFormat::Mono,
     0,
     0,
     "xbm",
     {},
     "u8g2: u8g2.drawXBM(x, y, NAME_width, NAME_height, NAME_bits)"},
    {"adafruit-gfx",
     {},
     0,
     false,
     TLayout::Rows,
     TBitOrder::Msb,
     TPixelFormat::Mono,
     0,
     0,
     "c",
     "arduino",
     "Adafruit GFX: display.drawBitmap(x, y, NAME, NAME_WIDTH, NAME_HEIGHT, WHITE)"},
    {"lvgl",
     {},
     0,
     false,
     TLayout::Rows,
     TBitOrder::Msb,
     TPixelFormat::Mono,
     0,
     0,
     "c",
     "lvgl",
     "LVGL: lv_img_set_src(lv_img_create(lv_scr_act()), &NAME)"},
};

}  // namespace

// The span, like the pointer PresetNamed returns, refers to the constant table and stays valid for
// the whole run.
std::span<const TPreset> Presets() { return kPresets; }

const TPreset* PresetNamed(std::string_view name) {
    // The match is exact, case included; an unknown word gives null, which a caller must check
    // before passing the preset on by reference.
    for (const TPreset& preset : kPresets)
        if (preset.name == name) return &preset;
    return nullptr;
}

TPacking PackingOfPreset(const TPreset& preset, TPacking packing) {
    // An entry without a size, such as xbm, keeps the width and height of the packing passed in.
    if (preset.size) {
        packing.width = preset.size->width;
        packing.height = preset.size->height;
    }
    // From here on the fields are overwritten even by zeros and defaults, so settings meant to win
    // over the preset must be applied to the returned packing.
    packing.turn = preset.turn;
    packing.mirror = preset.mirror;
    packing.layout = preset.layout;
    packing.bitOrder = preset.bitOrder;
    packing.pixel = preset.pixel;
    // For sh1106 these are 132 and 2: the 128 columns of glass sit at memory columns 2 to 129,
    // with two left over on either side.
    packing.memoryWidth = preset.memoryWidth;
    packing.columnOffset = preset.columnOffset;
    return packing;
}
