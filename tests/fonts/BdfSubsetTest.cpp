#include "platform/fonts/BdfSubset.h"

#include <gtest/gtest.h>

#include "tests/fonts/BdfFont.h"

namespace {

const std::vector<TTinyGlyph> kGlyphs = {
    {U'A', 0, 0, 4, {"###", "#.#"}},
    {U'B', 0, 0, 4, {"##.", "###"}},
    {U'\u3042', 1, -1, 4, {"#.#", ".#."}},
};

TEST(BdfSubset, KeepsTheWantedGlyphsAsTheyAreAndCountsThem) {
    const std::string text = TinyBdf(2, 1, kGlyphs);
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

TEST(BdfSubset, LeavesWhatItDoesntUnderstandToFreeType) {
    const std::string text = TinyBdf(2, 1, kGlyphs);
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
