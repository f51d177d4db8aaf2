// The command line's text and glyph options: what they fill in, the mode they make, and the
// escapes of --text.
#include <gtest/gtest.h>

#include "core/convert/Arguments.h"
#include "core/convert/Engine.h"

namespace {

// Copies the braced words into a vector, the form ParseArguments is given throughout these tests.
// The views point at string literals, so they stay valid after the vector is gone.
TArguments Parsed(std::initializer_list<std::string_view> words) {
    const std::vector<std::string_view> list(words);
    return ParseArguments(list);
}

TEST(TextArguments, FillInTheTextAndItsFont) {
    // Both spellings, --name=value and --name value, are mixed on purpose. The value -3,40 starts
    // with a dash and must still be taken as the place, not as another option.
    const TArguments arguments =
        Parsed({"--text=Hi\\nthere", "--font", "IPAGothic", "--font-size", "12", "--align",
                "center", "--line-spacing=14", "--text-at", "-3,40", "-o", "t.coe", "p.bmp"});
    EXPECT_EQ(arguments.mode, TMode::Convert);
    // The literal holds a backslash and an n, not a line end: parsing keeps the escape as typed,
    // and turning it into a line end is left to UnescapedText.
    EXPECT_EQ(arguments.fonts.text, "Hi\\nthere");
    EXPECT_EQ(arguments.fonts.font, "IPAGothic");
    EXPECT_EQ(arguments.fonts.fontSize, 12);
    EXPECT_EQ(arguments.fonts.align, TAlign::Centre);
    EXPECT_EQ(arguments.fonts.lineSpacing, 14);
    EXPECT_EQ(arguments.fonts.textAt, (std::pair{-3, 40}));
    EXPECT_EQ(arguments.operands, std::vector<std::string>{"p.bmp"});
}

TEST(TextArguments, TextAloneStandsForAnEmptyPicture) {
    // The operand list holds one empty name rather than being empty, and t.coe belongs to -o.
    EXPECT_EQ(Parsed({"--text", "Hi", "-o", "t.coe"}).operands, std::vector<std::string>{""});
}

TEST(TextArguments, GlyphsMakeAMemoryUnlessShowReadsOne) {
    const TArguments made = Parsed({"--cell", "5x7", "--glyphs", "0x20-0x7E", "--font", "f.bdf",
                                    "--baseline", "6", "--strict", "-o", "f.mem"});
    EXPECT_EQ(made.mode, TMode::Glyphs);
    EXPECT_EQ(made.fonts.cell, (std::pair{5, 7}));
    EXPECT_EQ(made.fonts.baseline, 6);
    EXPECT_TRUE(made.fonts.strict);
    // The same words with --show after and before --glyphs: the mode must not depend on which
    // comes first.
    for (const auto& words :
         {std::vector<std::string_view>{"--glyphs", "0x41", "--show", "--cell", "8x8", "f.bin"},
          std::vector<std::string_view>{"--show", "--glyphs", "0x41", "--cell", "8x8", "f.bin"}}) {
        const TArguments shown = ParseArguments(words);
        EXPECT_EQ(shown.mode, TMode::Show);
        EXPECT_EQ(shown.fonts.glyphs, "0x41");
    }
}

TEST(TextArguments, RefuseWhatCantWork) {
    // A row needs at least two words, because the failure message reads words[1].
    const std::vector<std::vector<std::string_view>> cases = {
        {"--text", "a", "--font-size", "0", "-o", "x"},
        {"--text", "a", "--text-at", "3", "-o", "x"},
        {"--text", "a", "--align", "justify", "-o", "x"},
        {"--text", "a", "--line-spacing", "x", "-o", "x"},
        {"--text", "a", "--font", "", "-o", "x"},
        {"--text", "a", "-o", "x", "p.bmp", "q.bmp"},
        {"--text", "a", "--frames", "-o", "x"},
        {"--font-size", "9", "p.bmp"},
        {"--strict", "p.bmp"},
        {"--glyphs", "0x41", "--font", "f", "--cell", "257x8", "-o", "x"},
        {"--glyphs", "0x41", "--font", "f", "--cell", "8x8", "--text", "a", "-o", "x"},
        {"--glyphs", "0x41", "--font", "f", "--cell", "8x8", "-o", "x", "p.bmp"},
        {"--glyphs", "0x41", "--font", "f", "--cell", "8x8", "-o", "-", "--preview"},
        {"--glyphs", "0x41", "--show", "f.bin"},
        {"--show", "--cell", "8x8", "--font", "f", "f.bin"},
    };
    for (const auto& words : cases) {
        EXPECT_THROW(ParseArguments(words), EUsageError) << words.front() << " " << words[1];
    }
}

TEST(TextEscapes, LineEndsAndBackslashes) {
    EXPECT_EQ(UnescapedText("a\\nb"), "a\nb");
    // The input is a, two backslashes, n, b. The pair becomes one backslash and uses both up, so
    // the n after it stays a letter.
    EXPECT_EQ(UnescapedText("a\\\\nb"), "a\\nb");
    // A backslash before t, or one that ends the text, is no escape and is kept.
    EXPECT_EQ(UnescapedText("C:\\temp\\"), "C:\\temp\\");
}

}  // namespace
