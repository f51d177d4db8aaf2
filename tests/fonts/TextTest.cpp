/*
 * Draws text into ink grids and checks the pixels against references worked out apart from the
 * drawing code. For an outline font the reference is FreeType called directly; for positions it is
 * a bitmap font of 4-pixel squares. Where exact pixels would say too much, the tests bound the box
 * around the ink or read the report of missing characters and cut lines. Most of them set up a
 * style, draw, and then reduce the grid to a string, a box or a count.
 */
#include "platform/fonts/Text.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/fonts/FontError.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/fonts/BdfFont.h"

namespace {

// Equal strings mean equal pixels, and a failed comparison prints both pictures. The line end
// after each row also tells apart grids of different widths.
std::string Drawn(const TInkGrid& grid) {
    std::string text;
    for (int y = 0; y < grid.Height(); ++y) {
        for (int x = 0; x < grid.Width(); ++x) text += grid.At(x, y) ? '#' : '.';
        text += '\n';
    }
    return text;
}

// FreeType's own monochrome bitmap of the character, its pen at x = 0 on the size's ascender.
TInkGrid FreeTypeMono(const char* file, int pixels, char32_t code, int width, int height) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    EXPECT_EQ(FT_New_Face(library, file, 0, &face), 0);
    // A width of 0 tells FreeType to use the height for both.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
    // The mono target selects hinting for one-bit output as well as the one-bit rendering; grey
    // hinting could put stems on other pixels.
    EXPECT_EQ(FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    EXPECT_EQ(bitmap.pixel_mode, FT_PIXEL_MODE_MONO);
    // FreeType's metrics are in 1/64 pixels, so adding 32 before the shift rounds to the nearest
    // pixel: 1187 (18.55 pixels) gives 19, where the shift alone would give 18.
    const int baseline = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
    TInkGrid grid(width, height);
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        for (unsigned x = 0; x < bitmap.width; ++x) {
            // Eight pixels share a byte, the leftmost in the highest bit: x = 10 is bit 5 of the
            // row's second byte. Rows are pitch bytes apart, which can be more than the width
            // needs.
            const unsigned char byte = bitmap.buffer[static_cast<int>(y) * bitmap.pitch + x / 8];
            const int gridX = face->glyph->bitmap_left + static_cast<int>(x);
            // bitmap_top counts upwards from the baseline while grid rows count downwards, hence
            // the subtraction: baseline 19 and top 15 start the glyph at row 4.
            const int gridY = baseline - face->glyph->bitmap_top + static_cast<int>(y);
            if ((byte >> (7 - x % 8)) & 1 && gridX >= 0 && gridY >= 0 && gridX < width &&
                gridY < height)
                grid.Set(gridX, gridY, true);
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return grid;
}

TEST(Text, OneTrueTypeGlyphIsFreeTypesMonochromeBitmap) {
    for (const char32_t code : {U'A', U'g', U'@', U'&'}) {
        // One char is a whole UTF-8 string only because these codes are all ASCII.
        const std::string utf8(1, static_cast<char>(code));
        TTextStyle style;
        style.font = OLED_DEJAVU_SANS;
        style.pixelSize = 20;
        EXPECT_EQ(Drawn(TextInkGrid(utf8, style, 40, 32)),
                  Drawn(FreeTypeMono(OLED_DEJAVU_SANS, 20, code, 40, 32)))
            << utf8;
    }
}

// The largest em whose line height FreeType gives as at most `room` pixels.
int LargestFitting(const char* file, int room) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Init_FreeType(&library);
    FT_New_Face(library, file, 0, &face);
    // Also the answer when nothing fits: a room of 4, from two lines in 8 rows, never enters the
    // loop and gives 6.
    int best = 6;
    for (int size = 6; size <= room; ++size) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
        if (((face->size->metrics.height + 32) >> 6) <= room) best = size;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return best;
}

TEST(Text, WithoutASizeTheLargestWhoseLinesFit) {
    for (const int height : {8, 13, 16, 24, 32, 64}) {
        for (const char* text : {"H", "H\nH"}) {
            // For "H" the second char is the terminating zero, for "H\nH" it is the line end.
            const int lines = text[1] ? 2 : 1;
            TTextStyle style;
            style.font = OLED_DEJAVU_SANS;
            const int size = LargestFitting(OLED_DEJAVU_SANS, height / lines);
            const TInkGrid grid = TextInkGrid(text, style, 40, height);
            TInkGrid firstLine(40, height);
            const TInkGrid expected = FreeTypeMono(OLED_DEJAVU_SANS, size, U'H', 40, height);
            // Keeps only the ink both grids share, so a second line drops out and the comparison
            // asks that all the expected ink is there.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < 40; ++x)
                    firstLine.Set(x, y, grid.At(x, y) && expected.At(x, y));
            EXPECT_EQ(Drawn(firstLine), Drawn(expected)) << height << " " << lines << " " << size;
        }
    }
}

// The columns and rows that hold ink: left, right (past the last), top, bottom (past the last).
struct TBox {
    // The starting values lie beyond these grids, so the first inked pixel replaces all four. A
    // grid without ink keeps them, and its width and height come out negative.
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
};
TBox InkBox(const TInkGrid& grid) {
    TBox box;
    for (int y = 0; y < grid.Height(); ++y) {
        for (int x = 0; x < grid.Width(); ++x) {
            if (!grid.At(x, y)) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x + 1);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y + 1);
        }
    }
    return box;
}

// A tiny font of squares, so that the expected positions are plain arithmetic.
std::string SquaresFont(const TTempDir& folder) {
    // A square is 4 pixels wide with an advance of 5, which leaves a blank column after it. It
    // stands on the baseline, so with an ascent of 6 it fills rows 2 to 5.
    const std::vector<TTinyGlyph> glyphs = {
        {U'#', 0, 0, 5, {"####", "####", "####", "####"}},
        {U' ', 0, 0, 5, {}},
    };
    const std::string path = folder / "squares.bdf";
    WriteText(path, TinyBdf(6, 2, glyphs));
    return path;
}

TEST(Text, AlignsEachLineAndSpacesThem) {
    TTempDir folder;
    TTextStyle style;
    style.font = SquaresFont(folder);
    struct TCase {
        TAlign align;
        int left;  // of the one-square line
    };
    // Lines of 3 squares (15 pixels of advance) and of 1 (5) in a 40-pixel width.
    for (const TCase c :
         {TCase{TAlign::Left, 0}, TCase{TAlign::Centre, (40 - 5) / 2}, TCase{TAlign::Right, 35}}) {
        style.align = c.align;
        style.lineSpacing = 10;
        TInkGrid grid = TextInkGrid("###\n#", style, 40, 32);
        TInkGrid second(40, 32);
        // The first line's squares end at row 5, so starting at row 10 leaves the second line
        // alone.
        for (int y = 10; y < 32; ++y)
            for (int x = 0; x < 40; ++x) second.Set(x, y, grid.At(x, y));
        const TBox box = InkBox(second);
        // Alignment goes by the advance of 5, not the 4 inked columns: centred ink starts at 17
        // and right-aligned ink at 35, with column 39 blank.
        EXPECT_EQ(box.left, c.left);
        EXPECT_EQ(box.top, 10 + 6 - 4);  // the second baseline 10 below the first, at 6
    }
}

TEST(Text, DrawsOverAGridAtItsPlace) {
    TTempDir folder;
    TTextStyle style;
    style.font = SquaresFont(folder);
    TInkGrid grid(20, 20);
    grid.Set(0, 0, true);
    // The place is the top left corner of the text, not its baseline: the square covers columns 7
    // to 10 and rows 5 to 8, and the pixel set before must survive.
    DrawText(grid, "#", style, 7, 3);
    const TBox box = InkBox(grid);
    EXPECT_TRUE(grid.At(0, 0));
    EXPECT_TRUE(grid.At(7, 3 + 6 - 4));
    EXPECT_TRUE(grid.At(10, 3 + 6 - 1));
    EXPECT_EQ(box.right, 11);
    EXPECT_EQ(box.bottom, 9);
}

TEST(Text, ThresholdTakesMoreOrLessOfTheCoverage) {
    TTextStyle style;
    style.font = OLED_DEJAVU_SANS;
    style.pixelSize = 24;
    // Changes the shared style on each call, so only the threshold differs between the counts. Ink
    // grows with the threshold and 0 gives none, so it is not a least coverage that a pixel must
    // reach.
    const auto inkCount = [&](std::optional<int> threshold) {
        style.threshold = threshold;
        const TInkGrid grid = TextInkGrid("Ow", style, 64, 32);
        int count = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) count += grid.At(x, y);
        return count;
    };
    const int light = inkCount(32), middle = inkCount(128), heavy = inkCount(250);
    EXPECT_LT(light, middle);
    EXPECT_LT(middle, heavy);
    EXPECT_EQ(inkCount(0), 0);
}

TEST(Text, ReportsCharactersNoFontHas) {
    TTextStyle style;
    style.font = OLED_DEJAVU_SANS;
    TTextReport report;
    // \U takes exactly eight digits, so the b after it is a letter of the text. The character
    // comes twice and is reported once.
    TextInkGrid("a\U0010FFFDb\U0010FFFD", style, 128, 32, &report);
    EXPECT_EQ(report.missing, U"\U0010FFFD");
}

// Without a size, a line too long for the width is drawn smaller until it fits; with a size, it
// is cut at the edge and the report says so.
TEST(Text, ALongLineFitsTheWidthOrIsReportedCut) {
    TTextStyle style;
    style.font = OLED_DEJAVU_SANS;
    TTextReport fitted;
    const TInkGrid whole = TextInkGrid("A very long status line", style, 128, 32, &fitted);
    EXPECT_FALSE(fitted.cut);
    const TBox box = InkBox(whole);
    // The two bounds work together: the upper one alone would also pass for a line shrunk far more
    // than the width asks.
    EXPECT_GE(box.right, 100) << "the line is not drawn needlessly small";
    EXPECT_LE(box.right, 128);
    // What fits the height alone (one short word) keeps the height's size.
    TTextReport word;
    const TBox high = InkBox(TextInkGrid("H", style, 128, 32, &word));
    // One letter and two must come out equally tall, since neither is wide enough for the width to
    // limit the size.
    const TBox tall = InkBox(TextInkGrid("HH", style, 128, 32));
    EXPECT_EQ(high.bottom - high.top, tall.bottom - tall.top);
    EXPECT_FALSE(word.cut);
    style.pixelSize = 16;
    TTextReport cut;
    TextInkGrid("A very long status line", style, 128, 32, &cut);
    EXPECT_TRUE(cut.cut);
    TTextReport low;
    TInkGrid grid(128, 32);
    // The style still asks for 16 pixels, and starting at row 24 of 32 leaves only 8 rows.
    low = DrawText(grid, "Hg", style, 0, 24);
    EXPECT_TRUE(low.cut) << "below the bottom edge";
}

// What a bitmap font lacks is drawn at the bitmap font's size, not at the panel's height.
TEST(Text, ABitmapFontsFallbackGlyphsTakeItsSize) {
    const TTempDir folder;
    TTextStyle style;
    style.font = SquaresFont(folder);
    TTextReport report;
    const TInkGrid grid = TextInkGrid("#H", style, 128, 32, &report);
    EXPECT_TRUE(report.missing.empty());
    TInkGrid fallback(128, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 6; x < 128; ++x) fallback.Set(x, y, grid.At(x, y));
    const TBox box = InkBox(fallback);
    EXPECT_GT(box.bottom, box.top) << "the H is drawn";
    // 8 rows are the bitmap font's ascent of 6 and descent of 2; an H sized for the 32-row panel
    // would be taller.
    EXPECT_LE(box.bottom - box.top, 8) << Drawn(grid);
}

// An emoji the chosen font lacks comes from the colour emoji font at the text's size, not at
// that font's one 109-pixel strike.
TEST(Text, AColourEmojiFallbackIsScaledToTheTextsSize) {
    TTextStyle style;
    style.font = OLED_DEJAVU_SANS;
    style.pixelSize = 16;
    TTextReport report;
    const TInkGrid grid = TextInkGrid("A\xF0\x9F\x92\x94", style, 128, 32, &report);
    EXPECT_TRUE(report.missing.empty());
    EXPECT_FALSE(report.cut) << Drawn(grid);
    const TBox box = InkBox(grid);
    // The box spans the letter and the emoji together, so these limits hold for both; a glyph left
    // at 109 pixels would run past them.
    EXPECT_LE(box.bottom - box.top, 17) << Drawn(grid);
    EXPECT_LE(box.right, 40) << Drawn(grid);
}

TEST(Text, RefusesTextThatIsNotUtf8) {
    TTextStyle style;
    style.font = OLED_DEJAVU_SANS;
    // The byte 0xFF occurs nowhere in valid UTF-8. The whole text is refused, even though its
    // first letter could be drawn.
    EXPECT_THROW(TextInkGrid("a\xFF", style, 128, 32), EFontError);
}

}  // namespace
