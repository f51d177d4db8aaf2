#pragma once

#include <map>
#include <string>
#include <vector>

// A BDF font read the simple way, line by line, to check the font room's glyphs against the
// file's own BITMAP lines; and tiny BDF fonts written for a test.
struct TBdfGlyph {
    int width = 0, height = 0, xOffset = 0, yOffset = 0;  // BBX
    int advance = 0;                                      // DWIDTH
    std::vector<std::vector<bool>> rows;                  // BITMAP, top row first
};

struct TBdfFont {
    int ascent = 0;
    int descent = 0;
    std::map<char32_t, TBdfGlyph> glyphs;
};

TBdfFont ParsedBdf(const std::string& text);

// A font of the given glyphs (each row a string of '#' and '.'), cell-spaced unless the
// advances differ.
struct TTinyGlyph {
    char32_t code;
    int xOffset, yOffset, advance;
    std::vector<std::string> rows;
};
// The codes are the font's own, in the character set its registry and encoding name.
std::string TinyBdf(int ascent, int descent, const std::vector<TTinyGlyph>& glyphs,
                    const std::string& registry = "ISO10646", const std::string& encoding = "1");
