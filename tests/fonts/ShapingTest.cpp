/*
 * Compares line shaping by TFontChain with HarfBuzz called directly, and checks which font of the
 * chain draws each character. The tests open a chain on one font and call ShapeLine, which returns
 * placed glyphs and adds to missing the characters no font could draw. A placed glyph's font
 * number counts along the chain: 0 is the font it was opened with, and higher numbers are
 * fallbacks found while shaping.
 */
#include "platform/fonts/Shaping.h"

#include <gtest/gtest.h>
#include <hb.h>

#include "platform/fonts/Codes.h"

namespace {

struct TShaped {
    unsigned glyph;
    long x;
    bool operator==(const TShaped&) const = default;
};

// HarfBuzz's own glyph list for the text in one font, called directly.
std::vector<unsigned> HarfBuzzGlyphs(const char* file, const std::u32string& text) {
    hb_blob_t* blob = hb_blob_create_from_file(file);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()),
                        static_cast<int>(text.size()), 0, -1);
    // Sets script, direction and language from the text itself; hb_shape needs them, and the
    // direction makes Arabic run right to left.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    std::vector<unsigned> glyphs;
    // After shaping, codepoint holds a glyph index in this font, no longer a character. The array
    // belongs to the buffer, so the indices are copied before the buffer is destroyed.
    for (unsigned i = 0; i < count; ++i) glyphs.push_back(infos[i].codepoint);
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return glyphs;
}

std::vector<unsigned> ChainGlyphs(const std::vector<TPlacedGlyph>& placed) {
    std::vector<unsigned> glyphs;
    for (const TPlacedGlyph& glyph : placed) glyphs.push_back(glyph.glyph);
    return glyphs;
}

struct TShapingCase {
    const char* font;
    const char* text;  // UTF-8
};

class ShapingScripts : public testing::TestWithParam<TShapingCase> {};

TEST_P(ShapingScripts, GivesHarfBuzzsGlyphsInOrderAlongTheLine) {
    const std::u32string text = CodesOfUtf8(GetParam().text);
    TFontChain chain(TFont::OpenFile({GetParam().font, 0}), 16, true);
    std::u32string missing;
    const std::vector<TPlacedGlyph> placed = chain.ShapeLine(text, missing);
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(chain.Count(), 1u);
    EXPECT_EQ(ChainGlyphs(placed), HarfBuzzGlyphs(GetParam().font, text));
    // Glyphs come in visual order, left to right even for Arabic. Equal positions are allowed
    // because a mark can sit on its letter.
    for (std::size_t i = 1; i < placed.size(); ++i) EXPECT_GE(placed[i].x, placed[i - 1].x);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ShapingScripts,
                         testing::Values(
                             // Japanese: kana, kanji and full-width punctuation in IPA Gothic.
                             TShapingCase{OLED_IPA_GOTHIC,
                                          "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83"
                                          "\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88\xE3\x80\x82"},
                             // Arabic joins: HarfBuzz picks each letter's joining form.
                             TShapingCase{OLED_DEJAVU_SANS, "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"},
                             // A combining accent placed over its letter.
                             TShapingCase{OLED_DEJAVU_SANS, "e\xCC\x81t\xC3\xA9"}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(Shaping, JapaneseFallsBackThroughFontconfig) {
    // こんにちは after Latin letters in a font without kana.
    const std::u32string text = CodesOfUtf8(
        "OLED \xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1"
        "\xE3\x81\xAF");
    TFontChain chain(TFont::OpenFile({OLED_DEJAVU_SANS, 0}), 16, true);
    std::u32string missing;
    const std::vector<TPlacedGlyph> placed = chain.ShapeLine(text, missing);
    EXPECT_TRUE(missing.empty());
    // One glyph per character is what lets the loops below use the same index for text and glyphs:
    // 0 to 4 are the Latin letters and the space, 5 to 9 the kana.
    ASSERT_EQ(placed.size(), text.size());
    ASSERT_GE(chain.Count(), 2u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(placed[i].font, 0u);
    const std::size_t fallback = placed[5].font;
    EXPECT_NE(fallback, 0u);
    for (std::size_t i = 5; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].font, fallback);
        EXPECT_EQ(placed[i].glyph, chain.Font(fallback).GlyphIndex(text[i]));
        // At i = 5 this also compares across the change of font, so the pen position must carry on
        // from the Latin part.
        EXPECT_GT(placed[i].x, placed[i - 1].x);
    }
}

TEST(Shaping, ACharacterNoFontHasIsReportedOnce) {
    TFontChain chain(TFont::OpenFile({OLED_DEJAVU_SANS, 0}), 16, true);
    std::u32string missing;
    chain.ShapeLine(U"x\U0010FFFDy\U0010FFFD", missing);
    EXPECT_EQ(missing, U"\U0010FFFD");
}

}  // namespace

namespace {

TEST(Shaping, AMarkStaysWithTheFallbackFontOfItsLetter) {
    // か and a combining voiced mark after Latin letters in a font without kana.
    const std::u32string text = U"ab\u304B\u3099";
    TFontChain chain(TFont::OpenFile({OLED_DEJAVU_SANS, 0}), 16, true);
    std::u32string missing;
    const std::vector<TPlacedGlyph> placed = chain.ShapeLine(text, missing);
    EXPECT_TRUE(missing.empty());
    // The fallback font may join the letter and its mark into one glyph, so three glyphs are as
    // good as four; the loop below holds whatever follows index 2 to the same font.
    ASSERT_GE(placed.size(), 3u);
    EXPECT_EQ(placed[0].font, 0u);
    EXPECT_NE(placed[2].font, 0u);
    for (std::size_t i = 2; i < placed.size(); ++i) EXPECT_EQ(placed[i].font, placed[2].font);
}

}  // namespace
