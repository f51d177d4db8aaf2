// The font formats of Adafruit GFX and u8g2, each drawn by a model of that library's text loop
// (GFX's write() and drawChar(), u8g2's glyph lookup and run-length decoder), compiled by gcc and
// by avr-gcc: a line of text comes out as the cells put side by side at their advances.
#include "core/memory/GlyphFonts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "tests/fixtures/TestSupport.h"

namespace {

std::string Output(const std::string& command) {
    std::string out;
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "can't run " << command;
        return out;
    }
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
    EXPECT_EQ(pclose(pipe), 0) << command << "\n" << out;
    return out;
}

constexpr int kCellWidth = 9, kCellHeight = 10, kBaseline = 7;

TFontGlyph Glyph(char32_t code, int advance, const std::vector<std::string>& rows) {
    TFontGlyph glyph{code, TInkGrid(kCellWidth, kCellHeight), advance};
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            glyph.ink.Set(static_cast<int>(x), static_cast<int>(y), rows[y][x] == '#');
    return glyph;
}

// A blank space, a letter on the baseline, one below it, one to the cell's right edge, a full
// block (runs longer than any run field), and an empty-looking glyph of one dot.
TGlyphFont Font() {
    const std::vector<std::string> block(kCellHeight, std::string(kCellWidth, '#'));
    return {"test_font",
            kCellHeight,
            kBaseline,
            {
                Glyph(' ', 4, {}),
                Glyph('.', 2, {"", "", "", "", "", "", "#"}),
                Glyph('A', 6, {"", "..#", ".#.#", "#...#", "#####", "#...#", "#...#"}),
                Glyph('B', 9, block),
                Glyph('a', 5, {"", "", ".##", "...#", ".###", "#..#", ".###"}),
                Glyph('g', 5, {"", "", "", ".###", "#..#", "#..#", ".###", "...#", "###"}),
                Glyph('j', 9, {"", "", "", "", "", "......#.#", "...#####", "....#...#"}),
            }};
}

// The line the models draw: every glyph's ink at the pen, the pen moved on by its advance; the
// baseline a row below the canvas's top plus the cell's.
constexpr int kCanvasWidth = 64, kCanvasHeight = kCellHeight + 2;

std::string Drawn(const TGlyphFont& font, const std::u32string& text) {
    std::vector<std::string> canvas(kCanvasHeight, std::string(kCanvasWidth, '.'));
    int pen = 1;
    for (const char32_t code : text) {
        for (const TFontGlyph& glyph : font.glyphs) {
            if (glyph.code != code) continue;
            for (int y = 0; y < kCellHeight; ++y)
                for (int x = 0; x < kCellWidth; ++x)
                    if (glyph.ink.At(x, y) && pen + x < kCanvasWidth)
                        canvas[static_cast<std::size_t>(1 + y)][static_cast<std::size_t>(pen + x)] =
                            '#';
            pen += glyph.advance;
        }
    }
    std::string out;
    for (const std::string& row : canvas) out += row + "\n";
    return out;
}

std::string Codes(const std::u32string& text) {
    std::string list;
    for (const char32_t code : text) list += std::to_string(code) + ", ";
    return list + "0";
}

// The canvas both models share, and their text.
std::string Canvas() {
    return "#include <stdio.h>\n#include <stdint.h>\n"
           "static char canvas[" +
           std::to_string(kCanvasHeight) + "][" + std::to_string(kCanvasWidth) +
           "];\n"
           "static void Pixel(int x, int y) {\n"
           "    if (x >= 0 && x < " +
           std::to_string(kCanvasWidth) + " && y >= 0 && y < " + std::to_string(kCanvasHeight) +
           ") canvas[y][x] = 1;\n}\n"
           "static void Print(void) {\n    int x, y;\n    for (y = 0; y < " +
           std::to_string(kCanvasHeight) + "; ++y) {\n        for (x = 0; x < " +
           std::to_string(kCanvasWidth) +
           "; ++x) putchar(canvas[y][x] ? '#' : '.');\n        putchar('\\n');\n    }\n}\n";
}

// GFX's structures (gfxfont.h) and the custom-font paths of Adafruit_GFX::write() and
// drawChar(): glyph = first..last, its bitmap's bits from bit 7 on, rows not padded, at the
// cursor (the baseline) plus the offsets.
std::string GfxModel(const std::u32string& text) {
    return Canvas() +
           "#define PROGMEM\n"
           "#define pgm_read_byte(a) (*(const uint8_t*)(a))\n"
           "typedef struct { uint16_t bitmapOffset; uint8_t width; uint8_t height; uint8_t "
           "xAdvance; int8_t xOffset; int8_t yOffset; } GFXglyph;\n"
           "typedef struct { uint8_t* bitmap; GFXglyph* glyph; uint16_t first; uint16_t last; "
           "uint8_t yAdvance; } GFXfont;\n"
           "#include \"font.h\"\n"
           "int main(void) {\n"
           "    static const uint16_t text[] = {" +
           Codes(text) +
           "};\n"
           "    const GFXfont* font = &test_font;\n"
           "    int cursor_x = 1, cursor_y = " +
           std::to_string(1 + kBaseline) +
           ", n;\n"
           "    for (n = 0; text[n]; ++n) {\n"
           "        uint8_t c = (uint8_t)text[n], first = (uint8_t)font->first;\n"
           "        if (c >= first && c <= (uint8_t)font->last) {\n"
           "            const GFXglyph* glyph = &font->glyph[c - first];\n"
           "            uint8_t w = glyph->width, h = glyph->height, xx, yy, bits = 0, bit = 0;\n"
           "            uint16_t bo = glyph->bitmapOffset;\n"
           "            int8_t xo = glyph->xOffset, yo = glyph->yOffset;\n"
           "            if (w > 0 && h > 0)\n"
           "                for (yy = 0; yy < h; yy++)\n"
           "                    for (xx = 0; xx < w; xx++) {\n"
           "                        if (!(bit++ & 7)) bits = pgm_read_byte(&font->bitmap[bo++]);\n"
           "                        if (bits & 0x80) Pixel(cursor_x + xo + xx, cursor_y + yo + "
           "yy);\n"
           "                        bits = (uint8_t)(bits << 1);\n"
           "                    }\n"
           "            cursor_x += glyph->xAdvance;\n"
           "        }\n"
           "    }\n"
           "    Print();\n"
           "    return 0;\n"
           "}\n";
}

// u8g2's font reading (u8g2_font.c): the header's field sizes, bits taken from a byte's low end,
// signed fields biased by half their range, the glyph found from the start of 'A' or 'a' or
// through the wide codes' lookup table, then runs of blank and ink pixels wrapped at the glyph's
// width, a 1 bit repeating the last pair, drawn from the baseline less the glyph's height and y.
std::string U8g2Model(const std::u32string& text) {
    return Canvas() + R"(#define U8G2_FONT_SECTION(name)
#include "font.h"
static const uint8_t* font = test_font;
static const uint8_t* ptr;
static unsigned bitPos, glyphWidth, lx, ly;
static int targetX, targetY;

static unsigned Bits(unsigned cnt) {
    unsigned val = *ptr >> bitPos, next = bitPos + cnt;
    if (next >= 8) {
        ++ptr;
        val |= (unsigned)*ptr << (8 - bitPos);
        next -= 8;
    }
    bitPos = next;
    return val & ((1u << cnt) - 1);
}

static int Signed(unsigned cnt) { return (int)Bits(cnt) - (1 << (cnt - 1)); }

static unsigned Word(const uint8_t* at) { return (unsigned)at[0] << 8 | at[1]; }

static const uint8_t* GlyphData(unsigned encoding) {
    const uint8_t* at = font + 23;
    if (encoding <= 255) {
        if (encoding >= 'a') at += Word(font + 19);
        else if (encoding >= 'A') at += Word(font + 17);
        for (; at[1] != 0; at += at[1])
            if (at[0] == encoding) return at + 2;
    } else {
        const uint8_t* table;
        unsigned e;
        at += Word(font + 21);
        table = at;
        do {
            at += Word(table);
            e = Word(table + 2);
            table += 4;
        } while (e < encoding);
        for (; (e = Word(at)) != 0; at += at[2])
            if (e == encoding) return at + 3;
    }
    return 0;
}

static void Run(unsigned len, int ink) {
    unsigned cnt = len;
    for (;;) {
        unsigned rem = glyphWidth - lx, current = cnt < rem ? cnt : rem, n;
        if (ink)
            for (n = 0; n < current; ++n) Pixel(targetX + (int)(lx + n), targetY + (int)ly);
        if (cnt < rem) break;
        cnt -= rem;
        lx = 0;
        ly++;
    }
    lx += cnt;
}

static int DrawGlyph(unsigned encoding) {
    const uint8_t* data = GlyphData(encoding);
    unsigned h, a, b;
    int x, y, d;
    if (!data) return 0;
    ptr = data;
    bitPos = 0;
    glyphWidth = Bits(font[4]);
    h = Bits(font[5]);
    x = Signed(font[6]);
    y = Signed(font[7]);
    d = Signed(font[8]);
    if (glyphWidth > 0) {
        targetX += x;
        targetY -= (int)h + y;
        lx = ly = 0;
        for (;;) {
            a = Bits(font[2]);
            b = Bits(font[3]);
            do {
                Run(a, 0);
                Run(b, 1);
            } while (Bits(1) != 0);
            if (ly >= h) break;
        }
    }
    return d;
}

int main(void) {
    static const unsigned text[] = {)" +
           Codes(text) + R"(};
    int pen = 1, n;
    for (n = 0; text[n]; ++n) {
        targetX = pen;
        targetY = )" +
           std::to_string(1 + kBaseline) + R"(;
        pen += DrawGlyph(text[n]);
    }
    Print();
    return 0;
}
)";
}

// Where an AVR build keeps a symbol: its section in the symbol table.
std::string SectionOf(const std::string& elf, const std::string& symbol) {
    const std::string table = Output("avr-objdump -t '" + elf + "'");
    const std::size_t at = table.find(" " + symbol + "\n");
    if (at == std::string::npos) return "none";
    const std::size_t start = table.rfind('\n', at) + 1;
    const std::string line = table.substr(start, at - start);
    return line.find(" .text") != std::string::npos ? "flash" : line;
}

TEST(GlyphFonts, AdafruitGfxDrawsTheLineAsTheCellsShowIt) {
    const TTempDir dir;
    const TGlyphFont font = Font();
    const std::u32string text = U"Aa gj.B.A";
    const std::string header = GfxFontText(font);
    // Codes between those given have empty glyphs that don't move the pen.
    EXPECT_NE(header.find("    {0, 0, 0, 0, 0, 0},  /* 0x21 '!' */\n"), std::string::npos)
        << header;
    WriteText(dir / "font.h", header);
    WriteText(dir / "model.c", GfxModel(text));
    const std::string flags = " -std=c99 -Wall -Wextra -Werror -I'" + dir.Path().string() + "' '";
    Output("gcc" + flags + dir / "model.c" + "' -o '" + dir / "model" + "'");
    EXPECT_EQ(Output("'" + dir / "model" + "'"), Drawn(font, text));
    // On an AVR the tables stay in flash.
    WriteText(dir / "avr.c",
              "#include \"gfxfont.h\"\n#include \"font.h\"\nconst void* Font(void);\n"
              "const void* Font(void) { return &test_font; }\nint main(void) { return Font() == 0; "
              "}\n");
    WriteText(dir / "gfxfont.h",
              "#include <stdint.h>\ntypedef struct { uint16_t bitmapOffset; uint8_t width, height, "
              "xAdvance; int8_t xOffset, yOffset; } GFXglyph;\ntypedef struct { uint8_t* bitmap; "
              "GFXglyph* glyph; uint16_t first, last; uint8_t yAdvance; } GFXfont;\n");
    Output("avr-gcc -mmcu=atmega328p -Os" + flags + dir / "avr.c" + "' -o '" + dir / "avr.elf" +
           "'");
    for (const char* table : {"test_fontBitmaps", "test_fontGlyphs", "test_font"})
        EXPECT_EQ(SectionOf(dir / "avr.elf", table), "flash") << table;
}

TEST(GlyphFonts, U8g2DrawsTheLineAsTheCellsShowIt) {
    const TTempDir dir;
    TGlyphFont font = Font();
    // A wide code goes into the second list, after the lookup table.
    TFontGlyph wide =
        Glyph(0x3042, 8, {"", "..#", "#####", "..#.#", ".####", "#.#.#", "#.#.#", ".#.#"});
    font.glyphs.push_back(wide);
    const std::u32string text = U"Aa gj.B\u3042A";
    WriteText(dir / "font.h", U8g2FontText(font));
    WriteText(dir / "model.c", U8g2Model(text));
    const std::string flags = " -std=c99 -Wall -Wextra -Werror -I'" + dir.Path().string() + "' '";
    Output("gcc" + flags + dir / "model.c" + "' -o '" + dir / "model" + "'");
    EXPECT_EQ(Output("'" + dir / "model" + "'"), Drawn(font, text));
    const std::vector<std::uint8_t> bytes = U8g2FontBytes(font);
    ASSERT_GT(bytes.size(), 23u);
    EXPECT_EQ(bytes[0], font.glyphs.size());
    EXPECT_EQ(bytes[13], 6) << "the ascent of A";
    EXPECT_EQ(bytes[14], 256 - 2) << "the descent of g";
    // u8g2 on an AVR puts its fonts in flash through U8G2_FONT_SECTION.
    WriteText(dir / "avr.c",
              "#define U8G2_FONT_SECTION(name) __attribute__((section(\".progmem.\" name)))\n"
              "#include \"font.h\"\nconst void* Font(void);\n"
              "const void* Font(void) { return test_font; }\nint main(void) { return Font() == 0; "
              "}\n");
    Output("avr-gcc -mmcu=atmega328p -Os" + flags + dir / "avr.c" + "' -o '" + dir / "avr.elf" +
           "'");
    EXPECT_EQ(SectionOf(dir / "avr.elf", "test_font"), "flash");
}

TEST(GlyphFonts, RefusesWhatTheFormatCantHold) {
    TGlyphFont font = Font();
    font.glyphs.push_back(Glyph(0x100, 5, {"#"}));
    try {
        (void)GfxFontText(font);
        ADD_FAILURE() << "a gfxfont took the code 0x100";
    } catch (const EInvalidOperation& refusal) {
        EXPECT_STREQ(refusal.what(), "a gfxfont holds the codes up to 0xFF, not 0x0100");
    }
    // A glyph whose runs code to more than a record's 255 bytes.
    TGlyphFont noisy{"noisy", 64, 60, {{'x', TInkGrid(64, 64), 64}}};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            noisy.glyphs[0].ink.Set(x, y, (x * x * 31 + y * 17 + x * y) % 7 < 3);
    EXPECT_THROW((void)U8g2FontText(noisy), EInvalidOperation);
}

}  // namespace
