/*
 * Holds a fixed table of ready-made settings for display controllers and for image formats of
 * graphics libraries, and applies one of them to a packing. A caller lists the table with Presets
 * or finds a row with PresetNamed, then passes that row to PackingOfPreset, which overwrites the
 * packing's geometry and bit layout. The output format, C style, threshold, upright init and
 * set-up text are not part of that step and have to be read from the row itself. The table is
 * constant, so the rows handed out stay valid for the whole run.
 */
#include "core/Presets.h"

namespace {

// Width comes first, then height. The rows below use designated initialisers, so a new row must
// name its fields in the order TPreset declares them, and a field left out keeps TPreset's
// default.
constexpr TPanelSize k128x32{128, 32};
constexpr TPanelSize k128x64{128, 64};

// The page controllers are set up with segment remap 0xA1 and COM scan 0xC8 (most example
// inits), under which a module whose glass starts at SEG0 and COM0 shows memory column 0, row 0
// at its top left: no turn. The window's own panel is left in its reset scan state.
constexpr TPreset kPresets[] = {
    {.name = "window",
     .size = k128x32,
     .turn = 180,
     .format = "coe",
     .setUp = "the window program's 512 bytes; reset scan state (A0 C0)"},
    {.name = "ssd1306-128x32",
     .size = k128x32,
     .setUp = "A1 C8, horizontal addressing (20 00), DA 02"},
    {.name = "ssd1306-128x64",
     .size = k128x64,
     .setUp = "A1 C8, horizontal addressing (20 00), DA 12"},
    {.name = "sh1106",
     .size = k128x64,
     .memoryWidth = 132,
     .columnOffset = 2,
     .setUp = "A1 C8; each page (B0+page, 00 10) takes 132 bytes, the glass from column 2"},
    {.name = "sh1107",
     .size = TPanelSize{128, 128},
     .setUp = "A1 C8, page addressing (20); each page (B0+page, 00 10) takes 128 bytes"},
    {.name = "ssd1309", .size = k128x64, .setUp = "A1 C8, horizontal addressing (20 00)"},
    {.name = "st7565",
     .size = k128x64,
     .setUp = "ADC normal A0, COM reverse C8, display start 40; a page at a time (B0+page, 10 00)",
     .upright = TPanelInit::A0C8},
    // The modules whose glass starts at SEG4 (EA DOGM128, LM6063).
    {.name = "st7565-seg4",
     .size = k128x64,
     .memoryWidth = 132,
     .columnOffset = 4,
     .setUp = "ADC normal A0, COM reverse C8, display start 40; each page (B0+page, 10 00) takes "
              "132 bytes, the glass from column 4",
     .upright = TPanelInit::A0C8},
    {.name = "uc1701",
     .size = k128x64,
     .setUp = "SEG normal A0, COM reverse C8, start line 40; a page at a time (B0+page, 10 00)",
     .upright = TPanelInit::A0C8},
    {.name = "ssd1322",
     .size = TPanelSize{256, 64},
     .layout = TLayout::Rows,
     .bitOrder = TBitOrder::Msb,
     .pixel = TPixelFormat::Grey4,
     .setUp = "remap A0 14 11 (the left pixel in a byte's high nibble), columns 15 1C 5B, rows "
              "75 00 3F, write 5C"},
    {.name = "ssd1327",
     .size = TPanelSize{128, 128},
     .layout = TLayout::Rows,
     .bitOrder = TBitOrder::Msb,
     .pixel = TPixelFormat::Grey4,
     .setUp = "remap A0 51 (the left pixel in a byte's high nibble), columns 15 00 3F, rows "
              "75 00 7F"},
    {.name = "ssd1351",
     .size = TPanelSize{128, 128},
     .layout = TLayout::Rows,
     .bitOrder = TBitOrder::Msb,
     .pixel = TPixelFormat::Rgb565,
     .setUp = "remap A0 74 (65k colours), columns 15 00 7F, rows 75 00 7F, write 5C; each pixel "
              "high byte first"},
    {.name = "st7735",
     .size = TPanelSize{160, 128},
     .layout = TLayout::Rows,
     .bitOrder = TBitOrder::Msb,
     .pixel = TPixelFormat::Rgb565,
     .setUp = "COLMOD 3A 05, MADCTL 36 with MV (landscape), CASET 2A 0-159, RASET 2B 0-127, "
              "RAMWR 2C; each pixel high byte first"},
    {.name = "st7789-240x240",
     .size = TPanelSize{240, 240},
     .layout = TLayout::Rows,
     .bitOrder = TBitOrder::Msb,
     .pixel = TPixelFormat::Rgb565,
     .setUp = "COLMOD 3A 55, MADCTL 36 00, CASET 2A 0-239, RASET 2B 0-239, RAMWR 2C; each pixel "
              "high byte first"},
    {.name = "st7789-240x320",
     .size = TPanelSize{240, 320},
     .layout = TLayout::Rows,
     .bitOrder = TBitOrder::Msb,
     .pixel = TPixelFormat::Rgb565,
     .setUp = "COLMOD 3A 55, MADCTL 36 00, CASET 2A 0-239, RASET 2B 0-319, RAMWR 2C; each pixel "
              "high byte first"},
    {.name = "st7789-135x240",
     .size = TPanelSize{135, 240},
     .layout = TLayout::Rows,
     .bitOrder = TBitOrder::Msb,
     .pixel = TPixelFormat::Rgb565,
     .setUp = "COLMOD 3A 55, MADCTL 36 00, the glass at column 52, row 40: CASET 2A 52-186, "
              "RASET 2B 40-279, RAMWR 2C; each pixel high byte first"},
    {.name = "ili9341",
     .size = TPanelSize{320, 240},
     .layout = TLayout::Rows,
     .bitOrder = TBitOrder::Msb,
     .pixel = TPixelFormat::Rgb565,
     .setUp = "COLMOD 3A 55, MADCTL 36 28 (landscape), CASET 2A 0-319, PASET 2B 0-239, RAMWR 2C; "
              "each pixel high byte first"},
    {.name = "xbm",
     .layout = TLayout::Rows,
     .format = "xbm",
     .setUp = "u8g2: u8g2.drawXBM(x, y, NAME_width, NAME_height, NAME_bits)",
     .threshold = 128},
    {.name = "adafruit-gfx",
     .layout = TLayout::Rows,
     .bitOrder = TBitOrder::Msb,
     .format = "c",
     .cStyle = "arduino",
     .setUp = "Adafruit GFX: display.drawBitmap(x, y, NAME, NAME_WIDTH, NAME_HEIGHT, WHITE)",
     .threshold = 128},
    {.name = "lvgl",
     .layout = TLayout::Rows,
     .bitOrder = TBitOrder::Msb,
     .format = "c",
     .cStyle = "lvgl",
     .setUp = "LVGL 9: lv_image_set_src(lv_image_create(lv_screen_active()), &NAME)",
     .threshold = 128},
};

}  // namespace

// The rows come in the table's order, so moving a row changes what a caller sees when it lists
// them.
std::span<const TPreset> Presets() { return kPresets; }

const TPreset* PresetNamed(std::string_view name) {
    // The whole name must match, case included: "SH1106" does not find "sh1106". The first match
    // wins, so a second row of the same name would never be reached.
    for (const TPreset& preset : kPresets)
        if (preset.name == name) return &preset;
    // An unknown name gives null, which the caller must test for before passing the row on to
    // PackingOfPreset by reference.
    return nullptr;
}

// Works on its own copy of the packing and returns it, so the caller's stays as it was, and fields
// not assigned here come through unchanged.
TPacking PackingOfPreset(const TPreset& preset, TPacking packing) {
    // The rows for xbm, adafruit-gfx and lvgl name no size, as these are image formats and not
    // panels. A 200 x 100 packing keeps its size under "xbm" but becomes 128 x 64 under "sh1106".
    if (preset.size) {
        packing.width = preset.size->width;
        packing.height = preset.size->height;
    }
    // From here on the preset's fields are copied without a test, including those its row leaves
    // at their defaults. Settings that should win over the preset must therefore be applied after
    // this call.
    packing.turn = preset.turn;
    packing.mirror = preset.mirror;
    packing.layout = preset.layout;
    packing.bitOrder = preset.bitOrder;
    packing.pixel = preset.pixel;
    // These two belong together: the offset plus the width has to fit in the memory width. For
    // sh1106, 2 + 128 = 130 of 132 columns; for st7565-seg4, 4 + 128 fills all 132.
    packing.memoryWidth = preset.memoryWidth;
    packing.columnOffset = preset.columnOffset;
    // No row sets the byte order, so this puts in TPreset's default, even over a different order
    // the caller had chosen.
    packing.byteOrder = preset.byteOrder;
    return packing;
}
