/*
 * Draws a font's glyphs into the text of a memory file, and turns such a text back into printable
 * cells. GlyphMemoryOf drives the first way: the codes are gathered and ordered, drawn as ink
 * cells, inverted if asked, then packed and written by GlyphRomText. ShownGlyphMemory drives the
 * way back: CellsOf cuts the bytes into cells and ShownCells prints them under their codes. Both
 * ways take the packing from CellPackingOf, so a memory reads back rightly only under the cell
 * size, layout and bit order it was written with. The words GlyphLine and CHeaderExtras put into
 * comments are the ones CodesNamedIn searches for, so their wording has to change together.
 */
#include "core/convert/GlyphMemory.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/PathRule.h"
#include "core/convert/Arguments.h"
#include "core/convert/Localisation.h"
#include "core/convert/PreviewText.h"
#include "core/memory/GlyphFonts.h"
#include "platform/files/Files.h"
#include "platform/fonts/Codes.h"
#include "platform/fonts/FontError.h"

namespace {

// "U+0041": the code alone.
std::string CodeNumber(char32_t code) { return CodeName(code).substr(0, CodeName(code).find(' ')); }

// `digits` is a minimum, filled up with zeros: with 4, 0x41 gives 0x0041 and 0x1F600 keeps its
// five digits.
std::string Hex(unsigned long value, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*lX", digits, value);
    return text;
}

// "glyph U+0041 'A'": the words --show finds the codes by.
std::string GlyphLine(char32_t code) { return "glyph " + CodeName(code); }

std::string CHeaderExtras(const TGlyphSet& glyphs, std::size_t cellBytes, const std::string& name) {
    // Runs of consecutive codes: first, last, first cell.
    struct TRun {
        char32_t first, last;
        std::size_t cell;
    };
    // Codes 0x41, 0x42, 0x43, 0x61 give the runs {0x41, 0x43, 0} and {0x61, 0x61, 3}. Within a run
    // code and cell number grow in step, so the first cell is enough to find the others. A
    // repeated code or a step back starts a new run, which keeps this true for glyphs in another
    // order too.
    std::vector<TRun> runs;
    for (std::size_t i = 0; i < glyphs.cells.size(); ++i) {
        const char32_t code = glyphs.cells[i].code;
        if (!runs.empty() && runs.back().last + 1 == code) {
            runs.back().last = code;
        } else {
            runs.push_back({code, code, i});
        }
    }
    std::string text = "\n/* Glyph cells in code order, " + std::to_string(cellBytes) +
                       " bytes each; the baseline " + std::to_string(glyphs.baseline) +
                       " rows below a cell's top. */\n";
    text += "#define " + name + "_CELL_BYTES " + std::to_string(cellBytes) + "\n";
    text += "#define " + name + "_BASELINE " + std::to_string(glyphs.baseline) + "\n";
    text += "#define " + name + "_RANGE_COUNT " + std::to_string(runs.size()) + "\n\n";
    // Valid C89 as well as C99 and C++, without a warning of clang's -Weverything: codes fit a
    // long, so no cast or sign conversion is needed; inline only where the language has it.
    text += "/* The codes the cells hold: first code, last code, the first one's cell. */\n";
    text += "static const long " + name + "_RANGES[" + std::to_string(runs.size()) + "][3] = {\n";
    for (const TRun& run : runs) {
        text += "    {" + Hex(run.first, 4) + ", " + Hex(run.last, 4) + ", " +
                std::to_string(run.cell) + "},  /* glyphs " + CodeNumber(run.first) +
                (run.last != run.first ? "-" + CodeNumber(run.last) : "") + " */\n";
    }
    // `static` gives each source file that includes the header its own copy, so several can
    // include it without clashing definitions. The `__inline__` spelling is for GNU compilers in
    // C89 mode, where plain `inline` may be refused.
    text +=
        "};\n\n#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= "
        "199901L)\n#define " +
        name + "_FUNCTION static inline\n#elif defined(__GNUC__)\n#define " + name +
        "_FUNCTION static __inline__\n#else\n#define " + name +
        "_FUNCTION static\n#endif\n\n/* The cell of a code, or -1 when the memory has none. */\n";
    text += name + "_FUNCTION long " + name + "_index(long code) {\n";
    text += "    long i;\n";
    text += "    for (i = 0; i < " + name + "_RANGE_COUNT; ++i) {\n";
    // The first range that holds the code wins, so a repeated code finds its earliest cell. With
    // the ranges {0x41, 0x43, 0} and {0x61, 0x61, 3}, code 0x42 gives 0 + (0x42 - 0x41) = 1.
    text += "        if (code >= " + name + "_RANGES[i][0] && code <= " + name + "_RANGES[i][1])\n";
    text += "            return " + name + "_RANGES[i][2] + (code - " + name + "_RANGES[i][0]);\n";
    text += "    }\n    return -1;\n}\n";
    if (glyphs.proportional) {
        text += "\n/* Each cell's advance: the pixels from its left edge to the next glyph's. */\n";
        text += "static const unsigned char " + name + "_ADVANCES[" +
                std::to_string(glyphs.cells.size()) + "] = {\n";
        for (std::size_t i = 0; i < glyphs.cells.size(); ++i) {
            text += i % 16 == 0 ? "    " : " ";
            // The table's elements are unsigned chars, so an advance beyond one byte is cut to
            // fit: 300 is written as 255, a negative one as 0.
            text += std::to_string(std::clamp(glyphs.cells[i].advance, 0, 255));
            if (i + 1 < glyphs.cells.size()) text += ',';
            if (i % 16 == 15 || i + 1 == glyphs.cells.size()) text += '\n';
        }
        text += "};\n";
    }
    return text;
}

// `height` is the height asked for, not the padded `cell.height`: an 8x12 cell in pages is
// described as 8x12 though it takes 16 rows in memory.
std::string LayoutWords(const TPacking& cell, int height, std::size_t count) {
    const bool lsb = cell.bitOrder == TBitOrder::Lsb;
    std::string words = std::to_string(count) + " glyph cells of " + std::to_string(cell.width) +
                        "x" + std::to_string(height) + " in code order; ";
    words += cell.layout == TLayout::Pages
                 ? std::string(
                       "pages: bands of 8 rows, one byte per column, the band's top row "
                       "in bit ") +
                       (lsb ? "0" : "7")
                 : std::string("rows: row after row, 8 pixels a byte, the leftmost in bit ") +
                       (lsb ? "0" : "7");
    return words;
}

// The codes of a warning or refusal, the first few by name.
std::string CodeList(const std::u32string& codes) {
    // Keeps a message short when a font lacks a whole script: 15 codes give twelve names and "and
    // 3 more".
    constexpr std::size_t kNamed = 12;
    std::string list;
    for (std::size_t i = 0; i < codes.size() && i < kNamed; ++i) {
        if (i > 0) list += ", ";
        list += CodeName(codes[i]);
    }
    if (codes.size() > kNamed)
        list += " " + FormatMessage(Tr("and %s more"), std::to_string(codes.size() - kNamed));
    return list;
}

// The cell size must have been given, as it is read without a check. Only the layout and bit order
// come from the panel's packing; its turn and mirror don't reach the cells.
TPacking CellPackingOf(const TArguments& arguments) {
    return CellPacking(arguments.fonts.cell->first, arguments.fonts.cell->second,
                       arguments.packing.layout, arguments.packing.bitOrder);
}

// A ROM order's file of characters; the named orders need none.
std::string OrderText(const std::string& order) {
    if (order == "cp437" || order == "jisx0201") return {};
    constexpr std::uintmax_t kLargestList = 16u << 20;
    // A C stream, not a C++ one: oled2coe carries no iostreams (their locale's tables cost
    // every start relocations), and the path opens as the platform's own calls take it.
    std::FILE* file = OpenFile(order, "rb");
    if (!file) ThrowFOpenError(order);
    // Closes the file on the throw below as well as on return.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closing(file, &std::fclose);
    std::string text;
    char chunk[4096];
    for (std::size_t got = 0; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        text.append(chunk, got);
        // Checked after each chunk, so at most one chunk beyond the limit is ever held.
        if (text.size() > kLargestList)
            throw EFontError(TMessage::BadRange, order, N_("larger than 16 MiB"));
    }
    return text;
}

// Flips the background with the glyph. It works on the cells before GlyphRomText pads them, so the
// padding rows of a page layout are not inverted.
void Invert(TGlyphSet& glyphs) {
    for (TGlyphCell& cell : glyphs.cells) {
        for (int y = 0; y < cell.ink.Height(); ++y)
            for (int x = 0; x < cell.ink.Width(); ++x) cell.ink.Set(x, y, !cell.ink.At(x, y));
    }
}

}  // namespace

TPacking CellPacking(int width, int height, TLayout layout, TBitOrder bitOrder) {
    TPacking packing;
    packing.width = width;
    // Rounds up to whole bands of 8 rows: 12 gives 19 / 8 * 8 = 16, while 16 gives 23 / 8 * 8 and
    // stays 16.
    packing.height = layout == TLayout::Pages ? (height + 7) / 8 * 8 : height;
    packing.turn = 0;
    packing.mirror = false;
    packing.layout = layout;
    packing.bitOrder = bitOrder;
    return packing;
}

std::u32string GlyphCodesOf(const std::string& argument) {
    // More characters than any glyph memory holds: a list this long is a wrong file.
    constexpr std::uintmax_t kLargestList = 16u << 20;
    std::u32string codes;
    // An existing plain file wins over ranges spelled the same; anything else, a folder included,
    // is parsed as ranges.
    const TFileStatus status = StatusOf(argument);
    if (status.kind == TFileKind::Plain) {
        // The size is checked before the read, so a file too large is never loaded.
        if (status.size > kLargestList)
            throw EFontError(TMessage::BadRange, argument, N_("larger than 16 MiB"));
        const std::optional<std::string> text = ReadWholeFile(argument, status.size);
        if (!text) ThrowFOpenError(argument);
        codes = CodesOfCharacters(*text, argument);
    } else {
        codes = CodesOfRanges(argument);
    }
    // Ascending order lets consecutive codes join into long runs in the C header's table. Sorting
    // doesn't remove repeated codes.
    std::sort(codes.begin(), codes.end());
    return codes;
}

std::string GlyphRomText(TFormat format, const TGlyphSet& glyphs, const TPacking& cell,
                         const std::string& name) {
    if (IsFontFormat(format)) {
        // The ink has the height asked for, whereas `cell.height` may be padded to whole bands; it
        // serves only when there is no glyph to measure.
        const int height = glyphs.cells.empty() ? cell.height : glyphs.cells.front().ink.Height();
        TGlyphFont font{name, height, glyphs.baseline, {}};
        // A glyph the font lacks advances by the full cell width, so its place in a line of text
        // stays open.
        for (const TGlyphCell& glyph : glyphs.cells)
            font.glyphs.push_back(
                {glyph.code, glyph.ink, glyph.present ? glyph.advance : cell.width});
        return format == TFormat::GfxFont ? GfxFontText(font) : U8g2FontText(font);
    }
    const std::size_t cellBytes = cell.FrameBytes();
    std::vector<std::uint8_t> bytes;
    bytes.reserve(cellBytes * glyphs.cells.size());
    for (const TGlyphCell& glyph : glyphs.cells) {
        // The grid has the padded size because PackedPanel works on the whole cell; the ink fills
        // it from the top and any padding lies below.
        TInkGrid padded(cell.width, cell.height);
        for (int y = 0; y < glyph.ink.Height() && y < cell.height; ++y)
            for (int x = 0; x < glyph.ink.Width(); ++x) padded.Set(x, y, glyph.ink.At(x, y));
        const std::vector<std::uint8_t> packed = PackedPanel(padded, cell);
        // Cells follow one another without a gap, so cell n starts at byte n * cellBytes. The
        // notes below and CellsOf both count on this.
        bytes.insert(bytes.end(), packed.begin(), packed.end());
    }
    const int height = glyphs.cells.empty() ? cell.height : glyphs.cells.front().ink.Height();
    TMemoryShape shape{name, cell.width, height, glyphs.cells.size(),
                       LayoutWords(cell, height, glyphs.cells.size())};
    // Each cell's first byte is noted with its character, for --show to find the codes by.
    shape.note = [&glyphs, cellBytes](std::size_t value) {
        // With 16 bytes a cell, value 32 starts cell 2 and gets its glyph line, while value 33
        // gets an empty note.
        const std::size_t glyph = value / cellBytes;
        return value % cellBytes == 0 && glyph < glyphs.cells.size()
                   ? GlyphLine(glyphs.cells[glyph].code)
                   : std::string();
    };
    if (format == TFormat::C) shape.cExtras = CHeaderExtras(glyphs, cellBytes, name);
    return MemoryText(format, bytes, shape);
}

std::vector<TInkGrid> CellsOf(std::span<const std::uint8_t> bytes, const TPacking& cell,
                              int height) {
    std::vector<TInkGrid> cells;
    const std::size_t size = cell.FrameBytes();
    // Takes whole cells only: 40 bytes at 16 a cell give two cells and leave the last 8 bytes out.
    // ShownGlyphMemory refuses such a memory beforehand.
    for (std::size_t at = 0; at + size <= bytes.size(); at += size) {
        const TInkGrid packed = UnpackedPanel(bytes.subspan(at, size), cell);
        // Drops the padding again: of a 12-row cell stored in 16 rows, rows 12 to 15 are not
        // copied. `height` must not exceed the packed cell's height.
        TInkGrid shown(cell.width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < cell.width; ++x) shown.Set(x, y, packed.At(x, y));
        cells.push_back(std::move(shown));
    }
    return cells;
}

std::u32string CodesNamedIn(std::string_view text) {
    // The hex code after "U+" at `at`, and where it ends.
    const auto codeAt = [&text](std::size_t at, char32_t& code) {
        // Six hex digits at most, so the value can't overflow. An end equal to `at` means there
        // was no digit.
        std::size_t end = at;
        code = 0;
        for (; end < text.size() && end - at < 6; ++end) {
            const char c = text[end];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                     : -1;
            if (digit < 0) break;
            code = code * 16 + static_cast<char32_t>(digit);
        }
        return end;
    };
    std::u32string codes;
    for (std::size_t at = text.find("glyph"); at != std::string_view::npos;
         at = text.find("glyph", at + 1)) {
        const std::string_view rest = text.substr(at);
        // The plural form names a run, as the C header's table does; the singular names one code.
        // Other uses of the word, such as "glyph cells" in the description, are passed over.
        const bool run = rest.starts_with("glyphs U+");
        if (!run && !rest.starts_with("glyph U+")) continue;
        const std::size_t first = at + (run ? 9 : 8);
        char32_t code = 0, last = 0;
        const std::size_t end = codeAt(first, code);
        if (end == first) continue;
        last = code;
        // "glyphs U+0041-U+0043" gives 0x41, 0x42 and 0x43. Without a second code the run is its
        // first code alone.
        if (run && text.substr(end).starts_with("-U+")) codeAt(end + 3, last);
        // The limit keeps a huge range in a damaged comment from filling memory; a range that ends
        // before it starts adds nothing.
        for (; code <= last && codes.size() < kLargestMemory; ++code) codes.push_back(code);
    }
    return codes;
}

// Cells and codes are paired by position. Of three cells with two codes, the third is headed by
// its number counted from 0, "cell 2" in English; codes beyond the last cell are ignored.
std::string ShownCells(const std::vector<TInkGrid>& cells, const std::u32string& codes) {
    std::string text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        text += i < codes.size() ? CodeName(codes[i])
                                 : Tr("cell") + std::string(" ") + std::to_string(i);
        text += ":\n" + PreviewText(cells[i], PreviewCells());
    }
    return text;
}

TGlyphMemory GlyphMemoryOf(const TArguments& arguments) {
    const TTextOptions& request = arguments.fonts;
    std::u32string codes = GlyphCodesOf(*request.glyphs);
    // Comes after the sort in GlyphCodesOf, which would otherwise undo the order asked for.
    if (request.glyphOrder)
        codes = CodesInOrder(codes, *request.glyphOrder, OrderText(*request.glyphOrder));
    TCellStyle style;
    style.width = request.cell->first;
    style.height = request.cell->second;
    style.baseline = request.baseline;
    style.pixelSize = request.fontSize;
    style.threshold = arguments.ink.threshold;
    TGlyphSet glyphs = GlyphCells(request.font, codes, style);
    std::u32string lacking, clipped;
    for (const TGlyphCell& cell : glyphs.cells) {
        if (!cell.present) lacking += cell.code;
        if (cell.clipped) clipped += cell.code;
    }
    // Stands before the quiet check, so --strict refuses a clipped glyph even under --quiet. A
    // glyph the font lacks is only warned of.
    if (!clipped.empty() && request.strict) {
        throw EFontError(TMessage::CellTooSmall, CodeList(clipped));
    }
    TGlyphMemory memory;
    if (!arguments.ink.quiet) {
        if (!lacking.empty())
            memory.warnings.push_back(FormatMessage(
                Tr("the font has no glyph for %s; their cells are blank"), CodeList(lacking)));
        if (!clipped.empty())
            memory.warnings.push_back(
                FormatMessage(Tr("the cell cuts off part of the glyphs %s"), CodeList(clipped)));
    }
    // Must come before the text is made and the cells are copied, so that file and preview show
    // the same ink.
    if (arguments.ink.invert) Invert(glyphs);
    const std::string& output = *arguments.output;
    // Standard output has no file name to make an identifier of, so the font's name serves.
    const std::string_view file =
        ExtractFileName(output == kStandardStream ? request.font : output);
    // The name is cut at its first dot: "font.v2.coe" is reduced to "font" before it is made an
    // identifier.
    const std::string name = arguments.name.value_or(IdentifierOf(file.substr(0, file.find('.'))));
    memory.text = GlyphRomText(OutputFormat(arguments), glyphs, CellPackingOf(arguments), name);
    for (const TGlyphCell& glyph : glyphs.cells) {
        memory.cells.push_back(glyph.ink);
        memory.codes += glyph.code;
    }
    return memory;
}

std::string ShownGlyphMemory(const std::string& text, const std::string& path,
                             const TArguments& arguments) {
    const std::vector<std::uint8_t> bytes = MemoryBytes(ShownFormat(arguments, path), text);
    const TPacking cell = CellPackingOf(arguments);
    const std::size_t cellBytes = cell.FrameBytes();
    // An empty memory needs its own test, as 0 is a multiple of any cell size.
    if (bytes.empty() || bytes.size() % cellBytes != 0) {
        throw EReadError(FormatMessage(Tr("holds %s bytes, not whole glyph cells"),
                                       std::to_string(bytes.size())) +
                         " (" + std::to_string(cellBytes) + ")");
    }
    // Codes given by --glyphs replace the ones in the comments entirely; the two are not merged.
    const std::u32string codes =
        arguments.fonts.glyphs ? GlyphCodesOf(*arguments.fonts.glyphs) : CodesNamedIn(text);
    return ShownCells(CellsOf(bytes, cell, arguments.fonts.cell->second), codes);
}
