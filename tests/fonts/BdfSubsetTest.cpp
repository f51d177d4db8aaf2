/*
 * Checks that BdfSubset() cuts a BDF text down to the wanted characters, and gives nothing for
 * text it can't follow. The fonts come from TinyBdf(); results are read back with ParsedBdf(), or
 * opened by TFont and by FreeType itself.
 */
#include "platform/fonts/BdfSubset.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <random>

#include "platform/fonts/Font.h"
#include "tests/fixtures/TestSupport.h"

#include "tests/fonts/BdfFont.h"

namespace {

// The last glyph alone has offsets, so losing them would show.
const std::vector<TTinyGlyph> kGlyphs = {
    {U'A', 0, 0, 4, {"###", "#.#"}},
    {U'B', 0, 0, 4, {"##.", "###"}},
    {U'\u3042', 1, -1, 4, {"#.#", ".#."}},
};

TEST(BdfSubset, KeepsTheWantedGlyphsAsTheyAreAndCountsThem) {
    const std::string text = TinyBdf(2, 1, kGlyphs);
    // Three characters are asked for, but U+00E9 isn't in the font, so two remain and the CHARS
    // line must change from 3 to 2.
    const auto subset = BdfSubset(text, U"\u3042A\u00E9");
    ASSERT_TRUE(subset);
    const TBdfFont whole = ParsedBdf(text), part = ParsedBdf(*subset);
    EXPECT_EQ(part.ascent, whole.ascent);
    ASSERT_EQ(part.glyphs.size(), 2u);
    for (const char32_t code : {U'A', U'\u3042'}) {
        EXPECT_EQ(part.glyphs.at(code).rows, whole.glyphs.at(code).rows);
        EXPECT_EQ(part.glyphs.at(code).xOffset, whole.glyphs.at(code).xOffset);
    }
    EXPECT_NE(subset->find("\nCHARS 2\n"), std::string::npos);
    EXPECT_TRUE(subset->ends_with("ENDFONT\n"));
}

// A Unicode font too large to be worth reading whole is opened for the glyphs asked for alone.
TEST(BdfSubset, ALargeUnicodeFontIsOpenedForTheAskedGlyphsAlone) {
    const TTempDir folder;
    std::vector<TTinyGlyph> glyphs;
    for (char32_t code = 0x4E00; code < 0x4E00 + 3000; ++code)
        glyphs.push_back({code, 0, 0, 4, {"###", "#.#"}});
    const std::string path = folder / "large.bdf";
    WriteText(path, TinyBdf(2, 1, glyphs));
    // A glyph takes 89 bytes here, so 3000 of them make about 267,000, well past this size.
    ASSERT_GE(std::filesystem::file_size(path), 64u * 1024);
    const TFont font = TFont::Open(path, U"\u4E00\u4E01");
    // The two asked for, with room for one more; read whole, the font would have at least 3000.
    EXPECT_LE(font.Face()->num_glyphs, 3);
    EXPECT_TRUE(font.HasGlyph(U'\u4E01'));
    EXPECT_FALSE(font.HasGlyph(U'\u4E02'));
}

TEST(BdfSubset, LeavesWhatItDoesntUnderstandToFreeType) {
    const std::string text = TinyBdf(2, 1, kGlyphs);
    // Removes the first occurrence only, so one glyph loses its ENDCHAR. The text must occur, or
    // erase() throws.
    const auto cut = [&text](std::string_view what) {
        std::string changed = text;
        changed.erase(changed.find(what), what.size());
        return changed;
    };
    EXPECT_FALSE(BdfSubset(cut("ENDFONT\n"), U"A"));
    EXPECT_FALSE(BdfSubset(cut("ENDCHAR\n"), U"A"));
    EXPECT_FALSE(BdfSubset(cut("STARTFONT 2.1\n"), U"A"));
    EXPECT_FALSE(BdfSubset(cut("CHARS 3\n"), U"A"));
    EXPECT_FALSE(BdfSubset("not a font", U"A"));
}

}  // namespace

namespace {

// Bytes changed, cut or repeated anywhere: the subset is a BDF text FreeType reads, or none.
TEST(BdfSubset, DamagedTextNeverGivesWhatFreeTypeCantRead) {
    const std::string text = TinyBdf(2, 1, kGlyphs);
    // A fixed seed damages the same bytes in every run, so the round printed on a failure is
    // enough to find the case again.
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        std::string damaged = text;
        const std::size_t at = random() % damaged.size();
        switch (round % 3) {
            case 0:
                damaged[at] = static_cast<char>(random());
                break;
            case 1:
                damaged.erase(at, 1 + random() % 16);
                break;
            default:
                damaged.insert(at, damaged.substr(at, 1 + random() % 24));
                break;
        }
        const auto subset = BdfSubset(damaged, U"AB\u3042");
        if (!subset) continue;
        ASSERT_TRUE(subset->ends_with("ENDFONT\n")) << round;
        // FreeType may refuse it, as it would the damaged file; it never reads beyond it.
        FT_Library library = nullptr;
        ASSERT_EQ(FT_Init_FreeType(&library), 0);
        FT_Face face = nullptr;
        // FreeType reads from this memory without copying it, so `subset` must outlive the face.
        if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(subset->data()),
                               static_cast<FT_Long>(subset->size()), 0, &face) == 0) {
            // Rendering makes FreeType go through every bitmap; its errors are ignored, as only a
            // read out of bounds matters.
            for (FT_UInt glyph = 0; glyph < static_cast<FT_UInt>(face->num_glyphs); ++glyph)
                FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
    }
}

}  // namespace
