// Each preset against the bytes its controller or library documents, and a drawing made with it
// shown upright by a small model of how that controller or library addresses its pixels.
#include "core/Presets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// An asymmetric drawing: an F near the top left, a dot at the bottom right corner and one at the
// top right, so that any turn, mirror, swapped bit or shifted column shows.
TInkGrid Drawing(int width, int height) {
    TInkGrid grid(width, height);
    for (int y = 1; y < height - 1; ++y) grid.Set(1, y, true);
    for (int x = 1; x < width / 2; ++x) grid.Set(x, 1, true);
    for (int x = 1; x < width / 3; ++x) grid.Set(x, height / 2, true);
    grid.Set(width - 1, height - 1, true);
    grid.Set(width - 1, 0, true);
    grid.Set(width - 2, 0, true);
    return grid;
}

const TPreset& Preset(std::string_view name) {
    const TPreset* preset = PresetNamed(name);
    if (!preset) throw std::runtime_error("no preset " + std::string(name));
    return *preset;
}

// The size a test draws at: the preset's own, or one whose rows end in a part byte.
TPanelSize SizeOf(const TPreset& preset) { return preset.size.value_or(TPanelSize{20, 12}); }

TPacking PackingFor(const TPreset& preset) {
    TPacking packing = PackingOfPreset(preset);
    const TPanelSize size = SizeOf(preset);
    packing.width = size.width;
    packing.height = size.height;
    return packing;
}

// ---- The bytes as each controller's or library's documentation describes them, pixel (x, y) of
// the upright drawing of width w at a time.
using TBitAt = std::function<std::pair<std::size_t, int>(int x, int y, int w, int h)>;

// Page controllers (SSD1306, SSD1309, ST7565, UC1701): page p holds rows 8p to 8p+7, one byte a
// column, D0 the page's top row; under the preset's init, column 0 and row 0 are the top left.
std::pair<std::size_t, int> PageByte(int x, int y, int w, int) {
    return {static_cast<std::size_t>(y / 8 * w + x), y % 8};
}
// SH1106: 132 columns a page, the glass on columns 2 to 129.
std::pair<std::size_t, int> Sh1106Byte(int x, int y, int, int) {
    return {static_cast<std::size_t>(y / 8 * 132 + x + 2), y % 8};
}
// The ST7565 modules whose glass starts at SEG4: 132 columns a page, the glass from column 4.
std::pair<std::size_t, int> Seg4Byte(int x, int y, int, int) {
    return {static_cast<std::size_t>(y / 8 * 132 + x + 4), y % 8};
}
// The window's panel, left in the reset scan state: what is at the top left of the glass is the
// last column of the last page, D7.
std::pair<std::size_t, int> WindowByte(int x, int y, int w, int h) {
    return PageByte(w - 1 - x, h - 1 - y, w, h);
}
// XBM rows (u8g2's drawXBM): (w + 7) / 8 bytes a row, the leftmost pixel in the lowest bit.
std::pair<std::size_t, int> XbmByte(int x, int y, int w, int) {
    return {static_cast<std::size_t>(y * ((w + 7) / 8) + x / 8), x % 8};
}
// Adafruit GFX drawBitmap and LVGL 1-bit images: byteWidth = (w + 7) / 8, bit 0x80 >> (x & 7).
std::pair<std::size_t, int> MsbRowByte(int x, int y, int w, int) {
    return {static_cast<std::size_t>(y * ((w + 7) / 8) + x / 8), 7 - x % 8};
}

TEST(Presets, EachPacksTheBytesItsControllerOrLibraryDocuments) {
    const struct {
        std::string_view name;
        TBitAt place;
        std::size_t frameBytes;
    } rows[] = {
        {"window", WindowByte, 512},        {"ssd1306-128x32", PageByte, 512},
        {"ssd1306-128x64", PageByte, 1024}, {"sh1106", Sh1106Byte, 1056},
        {"ssd1309", PageByte, 1024},        {"st7565", PageByte, 1024},
        {"uc1701", PageByte, 1024},         {"xbm", XbmByte, 36},
        {"adafruit-gfx", MsbRowByte, 36},   {"lvgl", MsbRowByte, 36},
        {"sh1107", PageByte, 2048},         {"st7565-seg4", Seg4Byte, 1056},
    };
    const auto mono = std::count_if(Presets().begin(), Presets().end(), [](const TPreset& preset) {
        return preset.pixel == TPixelFormat::Mono;
    });
    ASSERT_EQ(static_cast<std::ptrdiff_t>(std::size(rows)), mono);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name));
        const TPacking packing = PackingFor(Preset(row.name));
        const TInkGrid drawing = Drawing(packing.width, packing.height);
        std::vector<std::uint8_t> expected(row.frameBytes);
        for (int y = 0; y < packing.height; ++y)
            for (int x = 0; x < packing.width; ++x)
                if (drawing.At(x, y)) {
                    const auto [byte, bit] = row.place(x, y, packing.width, packing.height);
                    expected.at(byte) = static_cast<std::uint8_t>(expected[byte] | 1 << bit);
                }
        EXPECT_EQ(packing.FrameBytes(), row.frameBytes);
        EXPECT_EQ(FrameBytesOf(drawing, packing), expected);
    }
}

// ---- Models: the bytes sent as the controller takes them, into its memory, onto the glass.

// A page controller's display memory and scan: `columns` a page, the host writing page after page
// from column 0 (horizontal addressing, or a page at a time from column 0). Segment remap (A1)
// drives SEG(columns - 1 - c) from column c, COM scan reverse (C8) COM(mux - 1 - r) from row r.
// The module's glass shows `glassWidth` segments from `firstSegment`, its left edge at the
// segment given, and its top row at COM0 or at the last COM.
struct TPageController {
    int columns;
    int mux;
    bool segmentRemap;
    bool comReverse;
    int firstSegment;
    int glassWidth;
    bool glassLeftAtLastSegment;
    bool glassTopAtLastCom;

    TInkGrid Glass(const std::vector<std::uint8_t>& sent) const {
        TInkGrid glass(glassWidth, mux);
        for (std::size_t i = 0; i < sent.size(); ++i) {
            const int page = static_cast<int>(i) / columns, column = static_cast<int>(i) % columns;
            for (int bit = 0; bit < 8; ++bit) {
                if (!(sent[i] >> bit & 1)) continue;
                const int row = page * 8 + bit;
                const int segment = segmentRemap ? columns - 1 - column : column;
                const int com = comReverse ? mux - 1 - row : row;
                const int lastSegment = firstSegment + glassWidth - 1;
                if (segment < firstSegment || segment > lastSegment) continue;
                const int x =
                    glassLeftAtLastSegment ? lastSegment - segment : segment - firstSegment;
                const int y = glassTopAtLastCom ? mux - 1 - com : com;
                glass.Set(x, y, true);
            }
        }
        return glass;
    }
};

// A drawing library's loop over a 1-bit bitmap of w x h: which bit of which byte each pixel reads.
struct TLibraryLoop {
    int width, height;
    bool lowBitFirst;

    TInkGrid Drawn(const std::vector<std::uint8_t>& bitmap) const {
        TInkGrid screen(width, height);
        const int byteWidth = (width + 7) / 8;
        for (int j = 0; j < height; ++j) {
            std::uint8_t byte = 0;
            for (int i = 0; i < width; ++i) {
                if (i & 7) {
                    byte = static_cast<std::uint8_t>(lowBitFirst ? byte >> 1 : byte << 1);
                } else {
                    byte = bitmap.at(static_cast<std::size_t>(j * byteWidth + i / 8));
                }
                if (byte & (lowBitFirst ? 0x01 : 0x80)) screen.Set(i, j, true);
            }
        }
        return screen;
    }
};

TEST(Presets, ADrawingShowsUprightOnEachControllerAsItIsSetUp) {
    // SSD1306 modules: SEG0 at the glass's right edge, COM0 at its bottom, so that A1 C8 shows
    // memory column 0 and row 0 at the top left and the reset state (A0 C0) shows them turned.
    const struct {
        std::string_view name;
        TPageController controller;
    } rows[] = {
        {"window", {128, 32, false, false, 0, 128, true, true}},
        {"ssd1306-128x32", {128, 32, true, true, 0, 128, true, true}},
        {"ssd1306-128x64", {128, 64, true, true, 0, 128, true, true}},
        {"ssd1309", {128, 64, true, true, 0, 128, true, true}},
        // SH1106: 132 segments, the glass on SEG2 to SEG129.
        {"sh1106", {132, 64, true, true, 2, 128, true, true}},
        // ST7565 and UC1701 modules: SEG0 at the left, COM0 at the bottom; ADC (SEG direction)
        // normal and COM reverse.
        {"st7565", {128, 64, false, true, 0, 128, false, true}},
        {"uc1701", {128, 64, false, true, 0, 128, false, true}},
        // EA DOGM128, LM6063: the glass on SEG4 to SEG131.
        {"st7565-seg4", {132, 64, false, true, 4, 128, false, true}},
        {"sh1107", {128, 128, true, true, 0, 128, true, true}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name));
        const TPreset& preset = Preset(row.name);
        const TPacking packing = PackingFor(preset);
        const TInkGrid drawing = Drawing(packing.width, packing.height);
        EXPECT_EQ(row.controller.Glass(FrameBytesOf(drawing, packing)), drawing);
        // The init --scan takes as upright for the preset is the one the module is set up with.
        if (preset.turn != 0) continue;
        EXPECT_EQ(FlipsColumns(preset.upright), !row.controller.segmentRemap);
        EXPECT_EQ(FlipsRows(preset.upright), !row.controller.comReverse);
    }
    // And the window's bytes on a module set up with A1 C8 are upside down: the model tells.
    const TPacking window = PackingFor(Preset("window"));
    const TInkGrid drawing = Drawing(128, 32);
    const TPageController usual{128, 32, true, true, 0, 128, true, true};
    EXPECT_NE(usual.Glass(FrameBytesOf(drawing, window)), drawing);
}

TEST(Presets, ADrawingShowsUprightThroughEachLibrarysBitmapLoop) {
    const struct {
        std::string_view name;
        bool lowBitFirst;
    } rows[] = {{"xbm", true}, {"adafruit-gfx", false}, {"lvgl", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name));
        const TPacking packing = PackingFor(Preset(row.name));
        const TInkGrid drawing = Drawing(packing.width, packing.height);
        const TLibraryLoop loop{packing.width, packing.height, row.lowBitFirst};
        EXPECT_EQ(loop.Drawn(FrameBytesOf(drawing, packing)), drawing);
    }
}

// A grey or colour controller's display RAM: the host sets a window on it and sends the pixels
// row after row within it, a 16-bit pixel high byte first (the SPI order its datasheet gives
// for RGB565), two 4-bit pixels a byte, the left one in the high nibble (the remap the preset
// names). The glass shows the window's part of the RAM.
struct TWindowController {
    int ramWidth, ramHeight, bits;
    int left, top, width, height;  // the glass in the RAM: where the window is set

    std::vector<std::uint32_t> Glass(const std::vector<std::uint8_t>& sent) const {
        std::vector<std::uint32_t> ram(static_cast<std::size_t>(ramWidth * ramHeight));
        int x = left, y = top;
        const auto put = [&](std::uint32_t value) {
            ram.at(static_cast<std::size_t>(y * ramWidth + x)) = value;
            if (++x == left + width) x = left, ++y;
        };
        for (std::size_t i = 0; i < sent.size(); ++i) {
            if (bits == 4) {
                put(sent[i] >> 4u), put(sent[i] & 0xFu);
            } else {
                put(std::uint32_t{sent[i]} << 8 | sent.at(i + 1)), ++i;
            }
        }
        std::vector<std::uint32_t> glass;
        for (int gy = top; gy < top + height; ++gy)
            for (int gx = left; gx < left + width; ++gx)
                glass.push_back(ram[static_cast<std::size_t>(gy * ramWidth + gx)]);
        return glass;
    }
};

TEST(Presets, AGreyOrColourPictureShowsOnEachControllersGlass) {
    const struct {
        std::string_view name;
        TWindowController controller;
    } rows[] = {
        // SSD1322: 480 segments of RAM, a 256-pixel glass from column 0x1C (segment 112).
        {"ssd1322", {480, 64, 4, 112, 0, 256, 64}},
        {"ssd1327", {128, 128, 4, 0, 0, 128, 128}},
        {"ssd1351", {128, 128, 16, 0, 0, 128, 128}},
        {"st7735", {160, 128, 16, 0, 0, 160, 128}},
        {"st7789-240x240", {240, 320, 16, 0, 0, 240, 240}},
        {"st7789-240x320", {240, 320, 16, 0, 0, 240, 320}},
        // The 1.14-inch modules: the 135 x 240 glass at column 52, row 40 of the 240 x 320 RAM.
        {"st7789-135x240", {240, 320, 16, 52, 40, 135, 240}},
        {"ili9341", {320, 240, 16, 0, 0, 320, 240}},
    };
    const auto coloured = std::count_if(Presets().begin(), Presets().end(), [](const TPreset& p) {
        return p.pixel != TPixelFormat::Mono;
    });
    ASSERT_EQ(static_cast<std::ptrdiff_t>(std::size(rows)), coloured);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name));
        const TPacking packing = PackingOfPreset(Preset(row.name));
        ASSERT_EQ(packing.width, row.controller.width);
        ASSERT_EQ(packing.height, row.controller.height);
        TPixelGrid picture{packing.width, packing.height, {}};
        std::uint32_t value = 12345;
        const std::uint32_t mask = (1u << BitsPerPixel(packing.pixel)) - 1;
        for (int n = 0; n < packing.width * packing.height; ++n)
            picture.values.push_back((value = value * 1103515245u + 12345u) >> 8 & mask);
        EXPECT_EQ(row.controller.Glass(PixelFrameBytesOf(picture, packing)), picture.values);
    }
}

TEST(Presets, NamesAreOneEach) {
    for (const TPreset& preset : Presets()) {
        EXPECT_EQ(PresetNamed(preset.name), &preset);
        EXPECT_NE(preset.name, "list");
    }
    EXPECT_EQ(PresetNamed("SSD1306-128x32"), nullptr);
}

}  // namespace
