// Each preset against the bytes its controller or library documents, and a drawing made with it
// shown upright by a small model of how that controller or library addresses its pixels.
#include "core/Presets.h"

#include <gtest/gtest.h>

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
    };
    ASSERT_EQ(std::size(rows), Presets().size());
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
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name));
        const TPacking packing = PackingFor(Preset(row.name));
        const TInkGrid drawing = Drawing(packing.width, packing.height);
        EXPECT_EQ(row.controller.Glass(FrameBytesOf(drawing, packing)), drawing);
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

TEST(Presets, NamesAreOneEach) {
    for (const TPreset& preset : Presets()) {
        EXPECT_EQ(PresetNamed(preset.name), &preset);
        EXPECT_NE(preset.name, "list");
    }
    EXPECT_EQ(PresetNamed("SSD1306-128x32"), nullptr);
}

}  // namespace
