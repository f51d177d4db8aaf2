#include "platform/fonts/Glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/fonts/Codes.h"
#include "platform/fonts/FontError.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/fonts/BdfFont.h"

namespace {

// Bitmap fonts in other character sets: each code found as Unicode through the set's own code,
// and a code the set has no place for not at all.
TEST(Glyphs, BitmapFontsInOtherCharsetsMapTheirCodesToUnicode) {
    const TTempDir folder;
    const struct {
        const char* registry;
        const char* encoding;
        char32_t native, unicode, absent;
    } cases[] = {
        {"KOI8", "R", 0xE1, U'\u0410', U'\u00E9'},           // KOI8-R: А
        {"ISO8859", "5", 0xB0, U'\u0410', U'\u00E9'},        // Cyrillic
        {"ISO8859", "7", 0xE1, U'\u03B1', U'\u0410'},        // Greek: α
        {"JISX0208.1983", "0", 0x2422, U'\u3042', U'A'},     // row 4, cell 2: あ
        {"JISX0201.1976", "0", 0xB1, U'\uFF71', U'\u3042'},  // half-width ｱ
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.registry) + "-" + c.encoding);
        const std::string path = folder / (std::string(c.registry) + c.encoding + ".bdf");
        WriteText(path, TinyBdf(6, 2, {{c.native, 0, 0, 5, {"####", "#..#", "####"}}}, c.registry,
                                c.encoding));
        TCellStyle style;
        style.width = 5;
        style.height = 8;
        const TGlyphSet set = GlyphCells(path, {c.unicode, c.absent}, style);
        ASSERT_EQ(set.cells.size(), 2u);
        EXPECT_TRUE(set.cells[0].present);
        EXPECT_FALSE(set.cells[1].present);
        int ink = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 5; ++x) ink += set.cells[0].ink.At(x, y);
        EXPECT_EQ(ink, 10);
    }
}

// The cell a BDF glyph makes when its origin sits at the cell's left edge on the baseline.
TInkGrid ExpectedCell(const TBdfGlyph& glyph, int baseline, int width, int height) {
    TInkGrid cell(width, height);
    // The BDF offset measures up from the baseline to the bitmap's bottom edge, while cell rows
    // count down. With baseline 6, the five-row g at offset -2 gets top 6 - (-2 + 5) = 3 and fills
    // rows 3 to 7.
    const int top = baseline - (glyph.yOffset + glyph.height);
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            const int cellX = glyph.xOffset + x, cellY = top + y;
            if (glyph.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] &&
                cellX >= 0 && cellY >= 0 && cellX < width && cellY < height)
                cell.Set(cellX, cellY, true);
        }
    }
    return cell;
}

// One character per pixel and a line end per row, so a mismatch prints both glyphs as pictures and
// grids of different heights differ too.
std::string Drawn(const TInkGrid& grid) {
    std::string text;
    for (int y = 0; y < grid.Height(); ++y) {
        for (int x = 0; x < grid.Width(); ++x) text += grid.At(x, y) ? '#' : '.';
        text += '\n';
    }
    return text;
}

void ExpectCellsMatch(const TBdfFont& bdf, const TGlyphSet& set, int width, int height) {
    for (const TGlyphCell& cell : set.cells) {
        const auto found = bdf.glyphs.find(cell.code);
        EXPECT_EQ(cell.present, found != bdf.glyphs.end()) << CodeName(cell.code);
        if (found == bdf.glyphs.end()) continue;
        EXPECT_EQ(cell.advance, found->second.advance) << CodeName(cell.code);
        EXPECT_EQ(Drawn(cell.ink), Drawn(ExpectedCell(found->second, bdf.ascent, width, height)))
            << CodeName(cell.code);
    }
}

// Code, left offset, bottom offset, advance, then rows from the top. The g starts one column in
// and reaches two rows below the baseline, and the unequal advances make the font proportional.
const std::vector<TTinyGlyph> kTinyGlyphs = {
    {U'A', 0, 0, 6, {".##.", "#..#", "####", "#..#", "#..#"}},
    {U'g', 1, -2, 5, {".###", "#..#", ".###", "...#", "###."}},
    {U'i', 2, 0, 3, {"#", ".", "#", "#", "#"}},
    {U'\u00E9', 0, 0, 6, {"..#..", ".#...", "#####", "#....", ".####"}},
};

TEST(BdfGlyphs, ComeOutExactlyAsTheFileDrawsThem) {
    TTempDir folder;
    const std::string bdfText = TinyBdf(6, 2, kTinyGlyphs);
    WriteText(folder / "tiny.bdf", bdfText);
    const TGlyphSet set = GlyphCells(folder / "tiny.bdf", U"Agi\u00E9", {8, 8, {}, {}, {}});
    const TBdfFont bdf = ParsedBdf(bdfText);
    // No baseline was asked for, so it is the font's ascent: 6 rows above and 2 below fill the
    // 8-row cell exactly.
    EXPECT_EQ(set.baseline, 6);
    EXPECT_TRUE(set.proportional);
    ExpectCellsMatch(bdf, set, 8, 8);
    for (const TGlyphCell& cell : set.cells) EXPECT_FALSE(cell.clipped) << CodeName(cell.code);
}

TEST(BdfGlyphs, ACellTooSmallClipsAndSaysWhich) {
    TTempDir folder;
    WriteText(folder / "tiny.bdf", TinyBdf(6, 2, kTinyGlyphs));
    // Four columns and six rows: the e-acute's fifth column and g's descender fall outside.
    const TGlyphSet set = GlyphCells(folder / "tiny.bdf", U"Agi\u00E9", {4, 6, {}, {}, {}});
    std::u32string clipped;
    for (const TGlyphCell& cell : set.cells)
        if (cell.clipped) clipped += cell.code;
    EXPECT_EQ(clipped, U"g\u00E9");
}

TEST(BdfGlyphs, ABaselineMovesEveryGlyph) {
    TTempDir folder;
    const std::string bdfText = TinyBdf(6, 2, kTinyGlyphs);
    WriteText(folder / "tiny.bdf", bdfText);
    // The third value asks for baseline 8 in place of the font's 6, so A's five rows move from
    // rows 1-5 to rows 3-7.
    const TGlyphSet set = GlyphCells(folder / "tiny.bdf", U"A", {8, 10, 8, {}, {}});
    EXPECT_EQ(Drawn(set.cells[0].ink),
              Drawn(ExpectedCell(ParsedBdf(bdfText).glyphs.at(U'A'), 8, 8, 10)));
}

TEST(BdfGlyphs, CodesTheFontLacksAreBlank) {
    TTempDir folder;
    WriteText(folder / "tiny.bdf", TinyBdf(6, 2, kTinyGlyphs));
    const TGlyphSet set = GlyphCells(folder / "tiny.bdf", U"AZ", {8, 8, {}, {}, {}});
    EXPECT_TRUE(set.cells[0].present);
    // Z keeps its place in the list as a blank cell, so cell positions still follow the codes
    // asked for.
    EXPECT_FALSE(set.cells[1].present);
    EXPECT_EQ(set.cells[1].ink, TInkGrid(8, 8));
}

// Debian's fixed fonts (xfonts-base) as PCF, against pcf2bdf's BDF text of the same file.
class DebianBitmapFont : public testing::TestWithParam<const char*> {};

TEST_P(DebianBitmapFont, PcfGlyphsMatchTheirBdfBitmaps) {
    const std::string pcf = std::string(OLED_X11_MISC_FONTS) + "/" + GetParam() + ".pcf.gz";
    TTempDir folder;
    const std::string command = "gzip -dc '" + pcf + "' > '" + (folder / "font.pcf") + "' && " +
                                OLED_PCF2BDF + " -o '" + (folder / "font.bdf") + "' '" +
                                (folder / "font.pcf") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const TBdfFont bdf = ParsedBdf(ReadText(folder / "font.bdf"));
    // Ascent plus descent is the font's full line, which leaves room for descenders below a
    // baseline at the ascent.
    const int height = bdf.ascent + bdf.descent;
    const std::u32string codes = CodesOfRanges("0x20-0x7E,0xA0-0xFF");
    // The PCF file, and the BDF text of it (large enough to be read for the wanted glyphs only).
    for (const std::string& file : {pcf, folder / "font.bdf"}) {
        const TGlyphSet set = GlyphCells(file, codes, {12, height, {}, {}, {}});
        EXPECT_EQ(set.baseline, bdf.ascent) << file;
        EXPECT_FALSE(set.proportional) << file;
        ExpectCellsMatch(bdf, set, 12, height);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixed, DebianBitmapFont, testing::Values("5x8", "6x13", "7x14B", "9x15"));

TEST(ScalableGlyphs, FillTheCellFromAscenderToDescender) {
    const TGlyphSet set = GlyphCells(OLED_DEJAVU_SANS_MONO, U"Agjy|", {8, 16, {}, {}, {}});
    EXPECT_FALSE(set.proportional);
    for (const TGlyphCell& cell : set.cells) {
        EXPECT_TRUE(cell.present);
        EXPECT_NE(cell.ink, TInkGrid(8, 16)) << CodeName(cell.code);
    }
    // The bar runs from near the top to near the bottom of the cell.
    const TInkGrid& bar = set.cells[4].ink;
    // -1 means no ink yet. The first inked row is kept and the last overwritten; a blank bar
    // leaves both at -1, which passes the first check below but fails the second.
    int firstRow = -1, lastRow = -1;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (!bar.At(x, y)) continue;
            if (firstRow < 0) firstRow = y;
            lastRow = y;
        }
    }
    EXPECT_LE(firstRow, 2);
    EXPECT_GE(lastRow, 13);
}

// The rows and columns a grid's ink spans, first to last (-1 where it has none).
struct TInkSpan {
    int top = -1, bottom = -1, left = -1, right = -1;
};

void AddInk(const TInkGrid& grid, TInkSpan& span) {
    for (int y = 0; y < grid.Height(); ++y) {
        for (int x = 0; x < grid.Width(); ++x) {
            if (!grid.At(x, y)) continue;
            span.top = span.top < 0 ? y : std::min(span.top, y);
            span.bottom = std::max(span.bottom, y);
            span.left = span.left < 0 ? x : std::min(span.left, x);
            span.right = std::max(span.right, x);
        }
    }
}

// Kanji and kana fill a square cell as a ROM's do: the em box stands in the cell, so the
// full-width glyphs reach its edges and none is cut (between the ascender and the descender they
// came out smaller and a kanji's foot was cut off).
TEST(ScalableGlyphs, FullWidthCharactersFillTheirCellByTheEmBox) {
    for (const int side : {12, 16, 24}) {
        SCOPED_TRACE(side);
        const TGlyphSet set =
            GlyphCells(OLED_IPA_GOTHIC, U"\u6F22\u5B57\u56FD\u3042", {side, side, {}, {}, {}});
        TInkSpan span;
        for (const TGlyphCell& cell : set.cells) {
            EXPECT_TRUE(cell.present) << CodeName(cell.code);
            EXPECT_FALSE(cell.clipped) << CodeName(cell.code) << "\n" << Drawn(cell.ink);
            AddInk(cell.ink, span);
        }
        EXPECT_LE(span.top, 1);
        EXPECT_GE(span.bottom, side - 2);
        EXPECT_LE(span.left, 1);
        EXPECT_GE(span.right, side - 2);
    }
}

// A colour emoji font has one strike of 109 pixels: its glyphs are scaled into the cell, and
// their dark colours are ink as a picture's are (a red heart is, a yellow face is not).
TEST(ColourGlyphs, AreScaledFromTheStrikeIntoTheCell) {
    for (const int side : {16, 32}) {
        SCOPED_TRACE(side);
        const TGlyphSet set =
            GlyphCells(OLED_NOTO_COLOR_EMOJI, U"\u2764\U0001F600", {side, side, {}, {}, {}});
        ASSERT_EQ(set.cells.size(), 2u);
        EXPECT_TRUE(set.cells[0].present);
        EXPECT_FALSE(set.cells[0].clipped) << Drawn(set.cells[0].ink);
        TInkSpan heart;
        AddInk(set.cells[0].ink, heart);
        EXPECT_GE(heart.right - heart.left + 1, side * 3 / 4) << Drawn(set.cells[0].ink);
        EXPECT_GE(heart.bottom - heart.top + 1, side / 2) << Drawn(set.cells[0].ink);
        EXPECT_LE(set.cells[0].advance, side + 2);
        // The face's eyes and mouth only.
        int faceInk = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) faceInk += set.cells[1].ink.At(x, y);
        EXPECT_GT(faceInk, 0);
        EXPECT_LT(faceInk, side * side / 4) << Drawn(set.cells[1].ink);
    }
}

TEST(FontFailures, SayWhatIsWrong) {
    TTempDir folder;
    WriteText(folder / "notes.ttf", "these are not outlines\n");
    WriteText(folder / "empty.bdf", "");
    struct TCase {
        std::string font;
        TMessage id;
    };
    // Existing files with unusable contents are NotAFont, a missing path or a folder is
    // NoFontFile, and a plain family name that nothing matches is NoFontNamed.
    const TCase cases[] = {
        {folder / "notes.ttf", TMessage::NotAFont},
        {folder / "empty.bdf", TMessage::NotAFont},
        {folder / "absent.ttf", TMessage::NoFontFile},
        {folder.Path().string(), TMessage::NoFontFile},
        {"No Such Font Family Anywhere", TMessage::NoFontNamed},
    };
    for (const TCase& c : cases) {
        try {
            GlyphCells(c.font, U"A", {8, 8, {}, {}, {}});
            // Reached only when nothing was thrown; an exception of another type leaves the try
            // and fails the test itself.
            ADD_FAILURE() << "accepted " << c.font;
        } catch (const EFontError& error) {
            EXPECT_EQ(error.Id(), c.id) << c.font << ": " << error.what();
            EXPECT_EQ(error.Argument(), c.font);
        }
    }
}

TEST(GlyphCells, RefuseMoreCellsThanAMemoryHoldsBeforeDrawingAny) {
    try {
        // The font does not exist, so opening it first would give a different error. Getting
        // TooManyGlyphs shows that the size is checked before the font is looked for: over a
        // million codes at 64 x 64 = 4096 pixels each.
        GlyphCells("no such font anywhere.ttf", CodesOfRanges("0-0x10FFFF"), {64, 64, {}, {}, {}});
        ADD_FAILURE() << "accepted";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Id(), TMessage::TooManyGlyphs) << error.what();
    }
}

// A scalable font's advance is the hinter's, in whole pixels: neither the outline's linear
// advance truncated (6 8 9 6 2 2 3 at 10 pixels) nor rounded (7 9 10 6 3 3 3), and the crisp
// (monochrome) hinting's own where it differs from the grey one's.
TEST(ScalableGlyphs, AdvancesAreTheHintersInWholePixels) {
    const struct {
        int pixelSize;
        std::optional<int> threshold;  // none: crisp
        std::vector<int> advances;     // of "AMWgil."
    } cases[] = {
        {10, std::nullopt, {7, 9, 9, 6, 2, 2, 3}},     {10, 128, {7, 9, 10, 6, 3, 3, 3}},
        {11, std::nullopt, {7, 9, 9, 7, 3, 3, 4}},     {11, 128, {8, 9, 11, 7, 3, 3, 4}},
        {17, std::nullopt, {11, 15, 18, 10, 5, 5, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pixelSize) + (c.threshold ? " grey" : " crisp"));
        TCellStyle style;
        style.width = 24;
        style.height = 24;
        style.pixelSize = c.pixelSize;
        style.threshold = c.threshold;
        const TGlyphSet set = GlyphCells(OLED_DEJAVU_SANS, U"AMWgil.", style);
        std::vector<int> advances;
        for (const TGlyphCell& cell : set.cells) advances.push_back(cell.advance);
        EXPECT_EQ(advances, c.advances);
        EXPECT_TRUE(set.proportional);
    }
}

TEST(FontNames, FindInstalledFontsThroughFontconfig) {
    const TGlyphSet byName = GlyphCells("DejaVu Sans Mono", U"A", {8, 16, {}, {}, {}});
    const TGlyphSet byFile = GlyphCells(OLED_DEJAVU_SANS_MONO, U"A", {8, 16, {}, {}, {}});
    EXPECT_EQ(byName.cells[0].ink, byFile.cells[0].ink);
}

}  // namespace
