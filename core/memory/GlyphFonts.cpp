/*
 * Turns a font of ink grids into C source for two display libraries, u8g2 and Adafruit GFX. Both
 * paths first trim a glyph to the box of its ink and place that box relative to the pen and the
 * baseline. For u8g2 the trimmed pixels become run lengths in a bit stream, whose field widths are
 * chosen for the whole font before the records and the offsets to them are laid out. For GFX the
 * pixels are packed unchanged, beside a table with an entry for every code from the first to the
 * last. Glyphs are expected in ascending order of code.
 */
#include "core/memory/GlyphFonts.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/Exception.h"
#include "core/memory/TextCursor.h"

namespace {

constexpr std::string_view kProgmemGuard =
    "#if defined(__AVR__)\n#include <avr/pgmspace.h>\n#elif defined(ESP8266) || defined(ESP32)\n"
    "#include <pgmspace.h>\n#endif\n#ifndef PROGMEM\n#define PROGMEM\n#endif\n";

// The box of a glyph's ink in its cell: columns [left, right), rows [top, bottom); empty when the
// glyph has none.
struct TBox {
    // The right and bottom edges are exclusive, so a single pixel at (3, 5) gives 3, 5, 4, 6 and a
    // width and height of 1.
    int left = 0, top = 0, right = 0, bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Columns alone decide, because a pixel of ink widens the box both ways at once.
    bool Empty() const { return right <= left; }
};

TBox InkBox(const TInkGrid& ink) {
    // Starts inside out, with left and top at the far edges, so that the first ink pixel sets all
    // four sides.
    TBox box{ink.Width(), ink.Height(), 0, 0};
    for (int y = 0; y < ink.Height(); ++y)
        for (int x = 0; x < ink.Width(); ++x)
            if (ink.At(x, y)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    // Without ink the box is still inside out; returning a zeroed one gives callers a width,
    // height and offsets of 0 and loops that don't run.
    return box.Empty() ? TBox{} : box;
}

// The digit count is a minimum: larger values take more digits. The buffer has room for the
// prefix, the 16 digits of a 64-bit value and the final zero.
std::string Hex(unsigned long value, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*lX", digits, value);
    return text;
}

// "0x41 'A'" for a comment: the character itself where it can't end or confuse one.
std::string CodeComment(char32_t code) {
    std::string text = Hex(code, code > 0xFF ? 4 : 2);
    if (code >= 0x20 && code < 0x7F && code != '*' && code != '/' && code != '\\')
        text += std::string(" '") + static_cast<char>(code) + "'";
    return text;
}

[[noreturn]] void TooLarge(char32_t code, std::string_view kind) {
    throw EInvalidOperation(TMessage::GlyphFontTooLarge, {Hex(code, 4), std::string(kind)});
}

// Writes twelve values a line. The comma is left out after the last value, which ends its line
// even when the line is short.
void AppendByteLines(std::string& text, const std::vector<std::uint8_t>& bytes) {
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        text += n % 12 == 0 ? "    0x" : " 0x";
        AppendHexByte(text, bytes[n]);
        if (n + 1 < bytes.size()) text += ',';
        if (n % 12 == 11 || n + 1 == bytes.size()) text += '\n';
    }
}

// ---- u8g2

// Bits from a byte's low end up, as the font decoder reads them.
class TBitStream {
public:
    // Values follow one another without alignment and may cross bytes. Adding 5 in three bits and
    // then 1 in two fills the bits 1, 0, 1, 1, 0 from the low end, which is the byte 0x0D. Bits of
    // the value above `count` are dropped, so the caller has to pick a field wide enough.
    void Add(unsigned count, unsigned value) {
        for (unsigned n = 0; n < count; ++n, ++bits_) {
            if (bits_ % 8 == 0) bytes_.push_back(0);
            bytes_.back() =
                static_cast<std::uint8_t>(bytes_.back() | ((value >> n) & 1u) << (bits_ % 8));
        }
    }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    // Counts bits, not bytes: a new zero byte is appended whenever it reaches a multiple of 8, so
    // unused high bits of the last byte stay 0.
    unsigned bits_ = 0;
};

// A glyph in the converter's terms: its box from the pen, y up from the baseline to its lowest
// row, and its pixels top row first.
struct TCutGlyph {
    char32_t code;
    // A glyph without ink has zero for all of these except the advance, which is taken from the
    // font as it is.
    int width, height, x, y, advance;
    std::vector<bool> pixels;
};

TCutGlyph CutGlyph(const TFontGlyph& glyph, int baseline) {
    const TBox box = InkBox(glyph.ink);
    // Rows count downwards in the cell but y counts upwards, hence the subtraction: with the
    // baseline at 7 and the box ending at row 9, y is -2, two rows below the baseline.
    TCutGlyph cut{
        glyph.code,    box.Width(), box.Height(), box.left, box.Empty() ? 0 : baseline - box.bottom,
        glyph.advance, {}};
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) cut.pixels.push_back(glyph.ink.At(x, y) != 0);
    return cut;
}

// The fewest bits that hold every value unsigned, or with the bias of 2^(bits-1) signed.
int UnsignedBits(int largest) {
    // Never less than one bit, even for 0; 7 needs 3 bits and 8 needs 4.
    int bits = 1;
    while ((1 << bits) <= largest) ++bits;
    return bits;
}

int SignedBits(int least, int most) {
    // Tries the range -2^(bits-1) to 2^(bits-1) - 1 for growing sizes: for -1 to 3, two bits reach
    // only 1, so the answer is 3 bits, covering -4 to 3.
    int bits = 1;
    while (least < -(1 << (bits - 1)) || most > (1 << (bits - 1)) - 1) ++bits;
    return bits;
}

// The size in bits of each field in a glyph's record, shared by the whole font because the font's
// header states them once. The first five must hold every glyph's value; the last two only cap a
// run's length, since longer runs are split.
struct TFieldBits {
    int width, height, x, y, advance, zeros, ones;
};

// Runs of blank then ink pixels, a pair at a time: runs longer than a field holds are split,
// and a pair like the last is a single 1 bit.
class TRunWriter {
public:
    // Both arguments are kept by reference and must outlive the writer. One writer serves one
    // glyph, because a repeat may only refer to a pair of the same glyph.
    TRunWriter(TBitStream& bits, const TFieldBits& fields) : bits_(bits), fields_(fields) {}

    void Pair(unsigned zeros, unsigned ones) {
        // Fields of two bits hold at most 3. Seven blanks and two inks are then written as (3, 0),
        // (3, 0), (1, 2), and one blank with five inks as (1, 3), (0, 2).
        const unsigned mostZeros = (1u << fields_.zeros) - 1, mostOnes = (1u << fields_.ones) - 1;
        for (; zeros > mostZeros; zeros -= mostZeros) Write(mostZeros, 0);
        // The blanks go out with the first piece of a long ink run; clearing them keeps them from
        // being written again with the next piece.
        for (; ones > mostOnes; ones -= mostOnes, zeros = 0) Write(zeros, mostOnes);
        // Only a pair that came in as (0, 0), as from a glyph without pixels, writes nothing.
        if (zeros != 0 || ones != 0) Write(zeros, ones);
    }

private:
    void Write(unsigned zeros, unsigned ones) {
        // A 1 repeats the last pair and a 0 announces a new one. The first pair has no bit before
        // it, as there is nothing to repeat.
        if (!first_ && zeros == lastZeros_ && ones == lastOnes_) return bits_.Add(1, 1);
        if (!first_) bits_.Add(1, 0);
        bits_.Add(static_cast<unsigned>(fields_.zeros), zeros);
        bits_.Add(static_cast<unsigned>(fields_.ones), ones);
        first_ = false;
        lastZeros_ = zeros;
        lastOnes_ = ones;
    }

    TBitStream& bits_;
    const TFieldBits& fields_;
    bool first_ = true;
    unsigned lastZeros_ = 0, lastOnes_ = 0;
};

std::vector<std::uint8_t> GlyphBits(const TCutGlyph& glyph, const TFieldBits& fields) {
    TBitStream bits;
    // Stores signed values unsigned by adding half the field's range: in 3 bits, -1 becomes 3 and
    // -4 becomes 0.
    const auto biased = [](int value, int count) {
        return static_cast<unsigned>(value + (1 << (count - 1)));
    };
    bits.Add(static_cast<unsigned>(fields.width), static_cast<unsigned>(glyph.width));
    bits.Add(static_cast<unsigned>(fields.height), static_cast<unsigned>(glyph.height));
    bits.Add(static_cast<unsigned>(fields.x), biased(glyph.x, fields.x));
    bits.Add(static_cast<unsigned>(fields.y), biased(glyph.y, fields.y));
    bits.Add(static_cast<unsigned>(fields.advance), biased(glyph.advance, fields.advance));
    // Runs alternate from blank, so a glyph that begins with ink keeps a first run of 0. They also
    // go on across row ends: the pixels ink, ink, blank give 0, 2, 1.
    std::vector<unsigned> runs{0};
    bool ink = false;
    for (const bool pixel : glyph.pixels) {
        if (pixel != ink) {
            runs.push_back(0);
            ink = pixel;
        }
        ++runs.back();
    }
    // Runs are written in pairs, so a glyph that ends in blank gets an ink run of 0.
    if (runs.size() % 2 == 1) runs.push_back(0);
    TRunWriter writer(bits, fields);
    for (std::size_t n = 0; n < runs.size(); n += 2) writer.Pair(runs[n], runs[n + 1]);
    bits.Add(1, 0);  // the decoder's loop ends on a 0 after the last pair
    return bits.Bytes();
}

// Each glyph's record: its code (one byte, or two high first above 0xFF), its record's size and
// its bits.
std::vector<std::vector<std::uint8_t>> GlyphRecords(const std::vector<TCutGlyph>& glyphs,
                                                    const TFieldBits& fields) {
    std::vector<std::vector<std::uint8_t>> records;
    for (const TCutGlyph& glyph : glyphs) {
        std::vector<std::uint8_t> record;
        if (glyph.code > 0xFF) record.push_back(static_cast<std::uint8_t>(glyph.code >> 8));
        record.push_back(static_cast<std::uint8_t>(glyph.code));
        const std::vector<std::uint8_t> bits = GlyphBits(glyph, fields);
        // The size goes into a single byte and counts the code, itself and the bits: a one-byte
        // code with 10 bytes of bits gives 12. The decoder steps from record to record by it.
        if (record.size() + 1 + bits.size() > 254) TooLarge(glyph.code, "u8g2");
        record.push_back(static_cast<std::uint8_t>(record.size() + 1 + bits.size()));
        record.insert(record.end(), bits.begin(), bits.end());
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<TCutGlyph> CutGlyphs(const TGlyphFont& font) {
    std::vector<TCutGlyph> glyphs;
    for (const TFontGlyph& glyph : font.glyphs) {
        // A record has at most two bytes for the code.
        if (glyph.code > 0xFFFF) TooLarge(glyph.code, "u8g2");
        glyphs.push_back(CutGlyph(glyph, font.baseline));
    }
    return glyphs;
}

const TCutGlyph* GlyphOf(const std::vector<TCutGlyph>& glyphs, char32_t code) {
    for (const TCutGlyph& glyph : glyphs)
        if (glyph.code == code) return &glyph;
    return nullptr;
}

}  // namespace

std::vector<std::uint8_t> U8g2FontBytes(const TGlyphFont& font) {
    const std::vector<TCutGlyph> glyphs = CutGlyphs(font);
    // The font's box: the union of the glyphs' boxes.
    int largestWidth = 0, largestHeight = 0, left = 0, low = 0, right = 0, high = 0;
    // These ranges start at 0 and so include it, which only matters for field sizes. The font's
    // box must not take in 0 by itself, so it starts from the first glyph with ink, marked by
    // `any`.
    int leastX = 0, mostX = 0, leastY = 0, mostY = 0, leastAdvance = 0, mostAdvance = 0;
    bool any = false;
    for (const TCutGlyph& glyph : glyphs) {
        largestWidth = std::max(largestWidth, glyph.width);
        largestHeight = std::max(largestHeight, glyph.height);
        leastX = std::min(leastX, glyph.x), mostX = std::max(mostX, glyph.x);
        leastY = std::min(leastY, glyph.y), mostY = std::max(mostY, glyph.y);
        leastAdvance = std::min(leastAdvance, glyph.advance);
        mostAdvance = std::max(mostAdvance, glyph.advance);
        // A glyph without ink counts for the field sizes above but has no box to add to the union.
        if (glyph.width == 0) continue;
        left = any ? std::min(left, glyph.x) : glyph.x;
        low = any ? std::min(low, glyph.y) : glyph.y;
        right = any ? std::max(right, glyph.x + glyph.width) : glyph.x + glyph.width;
        high = any ? std::max(high, glyph.y + glyph.height) : glyph.y + glyph.height;
        any = true;
    }
    TFieldBits fields{UnsignedBits(largestWidth),
                      UnsignedBits(largestHeight),
                      SignedBits(leastX, mostX),
                      SignedBits(leastY, mostY),
                      SignedBits(leastAdvance, mostAdvance),
                      2,
                      2};
    // The run fields that code the font smallest, as the converter chooses them.
    std::size_t smallest = std::numeric_limits<std::size_t>::max();
    TFieldBits best = fields;
    // Encodes the whole font for each of the 35 combinations and compares sizes in whole bytes. On
    // a tie the earlier, smaller fields stay. `fields` is the loop's variable and ends past the
    // tried range, so the records must be made from `best`.
    for (fields.zeros = 2; fields.zeros < 9; ++fields.zeros)
        for (fields.ones = 2; fields.ones < 7; ++fields.ones) {
            std::size_t size = 0;
            for (const TCutGlyph& glyph : glyphs) size += GlyphBits(glyph, fields).size();
            if (size < smallest) smallest = size, best = fields;
        }
    const auto records = GlyphRecords(glyphs, best);
    // Rows from the baseline up to the glyph's top: a height of 9 with y at -2 gives 7. A code the
    // font lacks counts as 0.
    const auto ascent = [&](char32_t code) {
        const TCutGlyph* glyph = GlyphOf(glyphs, code);
        return glyph ? glyph->height + glyph->y : 0;
    };
    const auto descent = [&](char32_t code) {
        const TCutGlyph* glyph = GlyphOf(glyphs, code);
        return glyph ? glyph->y : 0;
    };
    // A font without capitals, such as one of digits, takes its height from '1' instead.
    const int ascentA = ascent('A') > 0 ? ascent('A') : ascent('1');
    const bool parenthesis = GlyphOf(glyphs, '(') != nullptr;
    const auto byte = [](int value) { return static_cast<std::uint8_t>(value); };
    std::vector<std::uint8_t> bytes = {
        byte(static_cast<int>(glyphs.size())),
        0,  // each glyph in its own box
        byte(best.zeros),
        byte(best.ones),
        byte(best.width),
        byte(best.height),
        byte(best.x),
        byte(best.y),
        byte(best.advance),
        byte(right - left),
        byte(high - low),
        byte(left),
        byte(low),
        byte(ascentA),
        byte(descent('g')),
        byte(parenthesis ? ascent('(') : ascentA),
        byte(parenthesis ? descent('(') : descent('g')),
    };
    bytes.resize(23);  // the start of 'A', 'a' and the table of the wide codes, below
    constexpr std::size_t kGlyphsStart = 23;
    for (std::size_t n = 0; n < glyphs.size(); ++n) {
        if (glyphs[n].code > 0xFF) continue;
        // Offsets count from the end of the 23-byte header and are stored high byte first: a
        // record at byte 400 has offset 377, stored as 0x01, 0x79. If 'A' or 'a' is absent, its
        // offset stays 0. The decoder uses them as starting points for its search, which relies on
        // ascending codes.
        const std::size_t at = bytes.size() - kGlyphsStart;
        if (glyphs[n].code == 'A')
            bytes[17] = byte(static_cast<int>(at >> 8)), bytes[18] = byte(static_cast<int>(at));
        if (glyphs[n].code == 'a')
            bytes[19] = byte(static_cast<int>(at >> 8)), bytes[20] = byte(static_cast<int>(at));
        bytes.insert(bytes.end(), records[n].begin(), records[n].end());
    }
    // A record size of 0 ends the search through the one-byte codes.
    bytes.insert(bytes.end(), {0, 0});
    const std::size_t table = bytes.size() - kGlyphsStart;
    // The table lies after all the one-byte records, so this one check also covers the offsets of
    // 'A' and 'a'.
    if (table > 0xFFFF) TooLarge(glyphs.back().code, "u8g2");
    bytes[21] = byte(static_cast<int>(table >> 8));
    bytes[22] = byte(static_cast<int>(table));
    // One entry: the wide codes follow it, to be searched from the first.
    bytes.insert(bytes.end(), {0, 4, 0xFF, 0xFF});
    for (std::size_t n = 0; n < glyphs.size(); ++n)
        if (glyphs[n].code > 0xFF) bytes.insert(bytes.end(), records[n].begin(), records[n].end());
    // A code of 0 ends the wide records; it is written even when there are none.
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

std::string U8g2FontText(const TGlyphFont& font) {
    const std::vector<std::uint8_t> bytes = U8g2FontBytes(font);
    const std::string& name = font.name;
    std::string text = "/* " + name + ": " + std::to_string(font.glyphs.size()) +
                       " glyphs in u8g2's font format, for u8g2.setFont(" + name +
                       "); the baseline " + std::to_string(font.baseline) +
                       " rows below a cell's top. */\n#pragma once\n\n#include <stdint.h>\n\n";
    // Lets the header compile without u8g2's own header before it; if that came first, its
    // definition is kept.
    text += "#ifndef U8G2_FONT_SECTION\n#define U8G2_FONT_SECTION(name)\n#endif\n\n";
    text += "static const uint8_t " + name + "[" + std::to_string(bytes.size()) +
            "] U8G2_FONT_SECTION(\"" + name + "\") = {\n";
    AppendByteLines(text, bytes);
    return text + "};\n";
}

std::string GfxFontText(const TGlyphFont& font) {
    const std::string& name = font.name;
    if (font.glyphs.empty()) TooLarge(0, "gfxfont");
    const char32_t first = font.glyphs.front().code, last = font.glyphs.back().code;
    if (last > 0xFF) throw EInvalidOperation(TMessage::GlyphFontCode, {Hex(last, 4)});
    std::vector<std::uint8_t> bitmaps;
    std::string glyphs;
    std::size_t next = 0;
    // The library finds a glyph at index code - first, so each code in the range needs an entry,
    // present in the font or not. `next` moves only on a match: codes out of order or duplicated
    // would leave the glyphs after them unmatched.
    for (char32_t code = first; code <= last; ++code) {
        const TFontGlyph* glyph = next < font.glyphs.size() && font.glyphs[next].code == code
                                      ? &font.glyphs[next++]
                                      : nullptr;
        TBox box;
        if (glyph) box = InkBox(glyph->ink);
        // Here y counts downwards from the baseline to the box's top row, the opposite of
        // CutGlyph: with the baseline at 7, a box from row 0 has -7.
        const int xOffset = box.left, yOffset = box.Empty() ? 0 : box.top - font.baseline;
        const int advance = glyph ? glyph->advance : 0;
        // The limits are those of GFXglyph's fields: a 16-bit offset, 8-bit sizes and advance,
        // signed 8-bit offsets. xOffset is a column of the cell, so it has no lower limit to test.
        if (bitmaps.size() > 0xFFFF || box.Width() > 0xFF || box.Height() > 0xFF ||
            advance > 0xFF || xOffset > 127 || yOffset < -128 || yOffset > 127)
            TooLarge(code, "gfxfont");
        // The bitmap's size is the glyph's offset only as long as its pixels have not been
        // appended, so the entry is written first.
        glyphs += "    {" + std::to_string(bitmaps.size()) + ", " + std::to_string(box.Width()) +
                  ", " + std::to_string(box.Height()) + ", " + std::to_string(advance) + ", " +
                  std::to_string(xOffset) + ", " + std::to_string(yOffset) + "}" +
                  (code < last ? "," : "") + "  /* " + CodeComment(code) + " */\n";
        // The box's pixels one after another, eight a byte from bit 7, rows not padded.
        unsigned bit = 0;
        // For a code without a glyph the box is empty and the loop doesn't run, so the null
        // pointer is not followed. The bit count restarts for each glyph, which therefore begins
        // on a new byte: a box of 5 x 2 takes 10 bits and so 2 bytes.
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x, ++bit) {
                if (bit % 8 == 0) bitmaps.push_back(0);
                if (glyph->ink.At(x, y))
                    bitmaps.back() = static_cast<std::uint8_t>(bitmaps.back() | 0x80u >> (bit % 8));
            }
    }
    if (bitmaps.empty()) bitmaps.push_back(0);  // C has no empty arrays
    std::string text = "/* " + name + ": the glyphs " + Hex(first, 2) + " to " + Hex(last, 2) +
                       " as Adafruit GFX's GFXfont, for display.setFont(&" + name +
                       "); include it after Adafruit_GFX.h. The baseline is " +
                       std::to_string(font.baseline) + " rows below a cell's top. */\n" +
                       "#pragma once\n\n#include <stdint.h>\n" + std::string(kProgmemGuard) +
                       "\nstatic const uint8_t " + name + "Bitmaps[] PROGMEM = {\n";
    AppendByteLines(text, bitmaps);
    text += "};\n\nstatic const GFXglyph " + name + "Glyphs[] PROGMEM = {\n" + glyphs + "};\n\n";
    // The casts drop const because GFXfont's pointers are not const. The cell's height becomes the
    // distance between lines.
    text += "static const GFXfont " + name + " PROGMEM = {(uint8_t*)" + name +
            "Bitmaps, (GFXglyph*)" + name + "Glyphs, " + Hex(first, 2) + ", " + Hex(last, 2) +
            ", " + std::to_string(font.cellHeight) + "};\n";
    return text;
}
