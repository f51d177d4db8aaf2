// The two glyph-memory commands: making one from a font, and showing one.
#include <algorithm>
#include <fstream>

#include "cli/GlyphRom.h"
#include "cli/Localisation.h"
#include "cli/MemoryFiles.h"
#include "core/PathRule.h"
#include "core/convert/Arguments.h"
#include "platform/files/ReplaceFile.h"
#include "platform/fonts/Codes.h"
#include "platform/fonts/FontError.h"

namespace {

// The codes of a warning or refusal, the first few by name.
std::string CodeList(const std::u32string& codes) {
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

TPacking CellPackingOf(const TArguments& arguments) {
    return CellPacking(arguments.fonts.cell->first, arguments.fonts.cell->second,
                       arguments.packing.layout, arguments.packing.bitOrder);
}

// A ROM order's file of characters; the named orders need none.
std::string OrderText(const std::string& order) {
    if (order == "cp437" || order == "jisx0201") return {};
    constexpr std::uintmax_t kLargestList = 16u << 20;
    std::ifstream file(order, std::ios::binary);
    if (!file) ThrowFOpenError(order);
    std::string text;
    char chunk[4096];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(file.gcount()));
        if (text.size() > kLargestList)
            throw EFontError(TMessage::BadRange, order, N_("larger than 16 MiB"));
    }
    return text;
}

void Invert(TGlyphSet& glyphs) {
    for (TGlyphCell& cell : glyphs.cells) {
        for (int y = 0; y < cell.ink.Height(); ++y)
            for (int x = 0; x < cell.ink.Width(); ++x) cell.ink.Set(x, y, !cell.ink.At(x, y));
    }
}

}  // namespace

void WriteGlyphMemory(const TArguments& arguments, const TWarnLine& warn, const TPrint& print) {
    const TTextOptions& request = arguments.fonts;
    const std::string& output = *arguments.output;
    const bool toStandardOutput = output == kStandardStream;
    // The memory never replaces the font or the list of characters it is made from.
    if (!toStandardOutput) {
        OutputPathOf(request.font, output);
        OutputPathOf(*request.glyphs, output);
    }
    std::u32string codes = GlyphCodesOf(*request.glyphs);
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
    if (!clipped.empty() && request.strict) {
        throw EFontError(TMessage::CellTooSmall, CodeList(clipped));
    }
    if (!arguments.ink.quiet) {
        if (!lacking.empty())
            warn(FormatMessage(Tr("the font has no glyph for %s; their cells are blank"),
                               CodeList(lacking)));
        if (!clipped.empty())
            warn(FormatMessage(Tr("the cell cuts off part of the glyphs %s"), CodeList(clipped)));
    }
    if (arguments.ink.invert) Invert(glyphs);
    const TFormat format = OutputFormat(arguments);
    const std::string_view file = ExtractFileName(toStandardOutput ? request.font : output);
    const std::string name = arguments.name.value_or(IdentifierOf(file.substr(0, file.find('.'))));
    const TPacking cell = CellPackingOf(arguments);
    const std::string text = GlyphRomText(format, glyphs, cell, name);
    if (toStandardOutput) {
        print(text);
    } else {
        ReplaceFile(output, text);
        if (!arguments.ink.quiet) print(output + "\n");
    }
    if (!arguments.preview) return;
    std::vector<TInkGrid> cells;
    std::u32string shownCodes;
    for (const TGlyphCell& glyph : glyphs.cells) {
        cells.push_back(glyph.ink);
        shownCodes += glyph.code;
    }
    print(ShownCells(cells, shownCodes));
}

void ShowGlyphMemory(const std::string& path, const TArguments& arguments, const TPrint& print) {
    const std::string text = ReadMemoryFile(path);
    const std::vector<std::uint8_t> bytes = MemoryBytes(ShownFormat(arguments, path), text);
    const TPacking cell = CellPackingOf(arguments);
    const std::size_t cellBytes = cell.FrameBytes();
    if (bytes.empty() || bytes.size() % cellBytes != 0) {
        throw EReadError(FormatMessage(Tr("holds %s bytes, not whole glyph cells"),
                                       std::to_string(bytes.size())) +
                         " (" + std::to_string(cellBytes) + ")");
    }
    const std::u32string codes =
        arguments.fonts.glyphs ? GlyphCodesOf(*arguments.fonts.glyphs) : CodesNamedIn(text);
    print(ShownCells(CellsOf(bytes, cell, arguments.fonts.cell->second), codes));
}
