// The two glyph-memory commands' file side: the memory made by the engine written or printed,
// and a memory read back for the engine to show.
#include "cli/GlyphCommands.h"

#include "core/convert/Arguments.h"
#include "core/convert/GlyphMemory.h"
#include "core/convert/MemoryFiles.h"
#include "oledcoe/files.h"

void WriteGlyphMemory(const TArguments& arguments, const TWarnLine& warn, const TPrint& print) {
    const TTextOptions& request = arguments.fonts;
    const std::string& output = *arguments.output;
    const bool toStandardOutput = output == kStandardStream;
    // The memory never replaces the font or the list of characters it is made from.
    if (!toStandardOutput) {
        OutputPathOf(request.font, output);
        OutputPathOf(*request.glyphs, output);
    }
    const TGlyphMemory memory = GlyphMemoryOf(arguments);
    for (const std::string& line : memory.warnings) warn(line);
    if (toStandardOutput) {
        print(memory.text);
    } else {
        oledcoe::WriteFile(output, memory.text);
        if (!arguments.ink.quiet) print(output + "\n");
    }
    if (arguments.preview) print(ShownCells(memory.cells, memory.codes));
}

void ShowGlyphMemory(const std::string& path, const TArguments& arguments, const TPrint& print) {
    print(ShownGlyphMemory(ReadMemoryFile(path), path, arguments));
}
