/*
 * Reads BDF text into glyph rows of bits, and writes small BDF fonts from rows of '#' and '.'. The
 * reader goes by the keyword of each line until BITMAP, then takes lines as hex rows until ENDCHAR
 * stores the glyph under its code. The writer pads rows on the right to whole bytes and the reader
 * counts from the left, so a row comes back as it was written.
 */
#include "tests/fonts/BdfFont.h"

#include <sstream>

TBdfFont ParsedBdf(const std::string& text) {
    TBdfFont font;
    std::istringstream lines(text);
    std::string line;
    TBdfGlyph glyph;
    long code = -1;
    bool inBitmap = false;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (inBitmap) {
            if (keyword == "ENDCHAR") {
                inBitmap = false;
                // A glyph without an ENCODING, or with a negative one, is dropped; a repeated code
                // replaces the earlier glyph.
                if (code >= 0) font.glyphs[static_cast<char32_t>(code)] = glyph;
                continue;
            }
            const unsigned long bits = std::stoul(keyword, nullptr, 16);
            const int digits = static_cast<int>(keyword.size());
            std::vector<bool> row;
            // The leftmost pixel is the top bit of the digits: "A0" has two, so x = 0 reads bit 7,
            // and width 3 gives 1, 0, 1. Padding is never looked at.
            for (int x = 0; x < glyph.width; ++x) row.push_back((bits >> (4 * digits - 1 - x)) & 1);
            glyph.rows.push_back(row);
        } else if (keyword == "FONT_ASCENT") {
            words >> font.ascent;
        } else if (keyword == "FONT_DESCENT") {
            words >> font.descent;
        } else if (keyword == "STARTCHAR") {
            // Otherwise rows would pile up from glyph to glyph.
            glyph = {};
            code = -1;
        } else if (keyword == "ENCODING") {
            words >> code;
        } else if (keyword == "DWIDTH") {
            words >> glyph.advance;
        } else if (keyword == "BBX") {
            words >> glyph.width >> glyph.height >> glyph.xOffset >> glyph.yOffset;
        } else if (keyword == "BITMAP") {
            inBitmap = true;
        }
    }
    return font;
}

std::string TinyBdf(int ascent, int descent, const std::vector<TTinyGlyph>& glyphs,
                    const std::string& registry, const std::string& encoding) {
    int widest = 1;
    for (const auto& glyph : glyphs) widest = std::max(widest, glyph.advance);
    const int size = ascent + descent;
    std::ostringstream out;
    out << "STARTFONT 2.1\nFONT -test-tiny-medium-r-normal--" << size << "-" << size * 10
        << "-75-75-c-" << widest * 10 << "-" << registry << "-" << encoding << "\nSIZE " << size
        << " 75 75\n"
        << "FONTBOUNDINGBOX " << widest << " " << size << " 0 " << -descent << "\n"
        << "STARTPROPERTIES 4\nFONT_ASCENT " << ascent << "\nFONT_DESCENT " << descent
        << "\nCHARSET_REGISTRY \"" << registry << "\"\nCHARSET_ENCODING \"" << encoding
        << "\"\nENDPROPERTIES\n"
        << "CHARS " << glyphs.size() << "\n";
    for (const auto& glyph : glyphs) {
        // The first row sets the width, so the others must be at least as long.
        const int width = glyph.rows.empty() ? 0 : static_cast<int>(glyph.rows.front().size());
        out << "STARTCHAR U" << static_cast<unsigned long>(glyph.code) << "\nENCODING "
            << static_cast<unsigned long>(glyph.code) << "\nSWIDTH " << glyph.advance * 100
            << " 0\nDWIDTH " << glyph.advance << " 0\nBBX " << width << " " << glyph.rows.size()
            << " " << glyph.xOffset << " " << glyph.yOffset << "\nBITMAP\n";
        for (const std::string& row : glyph.rows) {
            unsigned long bits = 0;
            const int bytes = (width + 7) / 8;
            // "#.#" takes one byte and sets bits 7 and 5, giving A0.
            for (int x = 0; x < width; ++x)
                if (row[static_cast<std::size_t>(x)] == '#') bits |= 1ul << (8 * bytes - 1 - x);
            char hex[32];
            // Leading zeros matter, since the reader places the bits by the number of digits:
            // width 9 needs four.
            std::snprintf(hex, sizeof hex, "%0*lX", 2 * bytes, bits);
            out << hex << "\n";
        }
        out << "ENDCHAR\n";
    }
    out << "ENDFONT\n";
    return out.str();
}
