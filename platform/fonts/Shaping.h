#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/fonts/Font.h"

// One glyph of a shaped line: which font of the chain draws it, the glyph, and where its pen
// stands on the baseline (1/64 pixels from the line's start).
struct TPlacedGlyph {
    std::size_t font = 0;
    unsigned glyph = 0;
    long x = 0;
    long y = 0;  // up from the baseline
};

// The chosen font and, behind it, the installed fonts that draw what it lacks (found through
// fontconfig on the first character that needs one, all at the chosen font's size).
class TFontChain {
public:
    // Crisp: glyphs with monochrome hinting, else anti-aliased ones (their advances differ).
    TFontChain(TFont primary, int pixelSize, bool crisp);
    bool Crisp() const { return crisp_; }
    // Every font of the chain at another size, the fonts and what the shaper read of them kept.
    void SetPixelSize(int pixelSize);
    ~TFontChain();
    TFontChain(TFontChain&&) noexcept;

    TFont& Font(std::size_t index) { return *fonts_[index]; }
    const TFont& Font(std::size_t index) const { return *fonts_[index]; }
    std::size_t Count() const { return fonts_.size(); }
    // The font that draws `code`: the first of the chain with its glyph, or a newly found one;
    // none when no installed font has it.
    std::optional<std::size_t> FontFor(char32_t code);

    // One line (no line ends) shaped by HarfBuzz in runs of one font, script and direction, the
    // runs in visual order by the bidirectional algorithm (so "abc" and an Arabic word after it
    // stand left to right, the word's letters joined and from the right); a code no font has
    // goes to the chosen font's missing-glyph box and into `missing`.
    std::vector<TPlacedGlyph> ShapeLine(std::u32string_view line, std::u32string& missing);

private:
    struct TShaperFont;
    // A newly found font for a code the chain lacks.
    std::optional<std::size_t> Fallback(char32_t code);
    std::vector<std::unique_ptr<TFont>> fonts_;
    std::vector<std::unique_ptr<TShaperFont>> shaperFonts_;
    std::vector<std::string> triedFiles_;
    // Codes no font of the chain or beyond draws, each asked about once.
    std::unordered_set<char32_t> lacking_;
    int pixelSize_;
    bool crisp_;
};
