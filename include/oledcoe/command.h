// oled2coe's command lines as values: what one would write or print, without writing a file.
//
//   const std::string_view words[] = {"--glyphs", "0x20-0x7e", "--font", "font.bdf",
//                                     "--cell", "8x16", "-o", "font.mem"};
//   const oledcoe::CommandResult rom = oledcoe::RunCommand(words);
//   // rom.output: the file's exact text, rom.name: "font.mem", rom.warnings: what was found
//
// Every mode of the program: a conversion (one picture, or several into one memory with
// --frames), a glyph memory from a font (--glyphs), the frames or glyph cells of memory files read
// back (--show), --help, --version and --preset list. Files named on the command line are read
// ("-" is standard input); nothing is written, not even with -o or --preview-png: the result holds
// what would be.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "oledcoe/oledcoe.h"

OLEDCOE_BEGIN_NAMESPACE

// A picture's pixels, RGB row after row.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

struct CommandResult {
    // The memory file's exact contents (a conversion, --glyphs), or what the program prints
    // (--show, --help, --version, --preset list, and anything for -o -).
    std::string output;
    // The file's name as oled2coe names it (the output's, else the picture's stem with the
    // format's extension); "-" for -o -; empty for printed text.
    std::string name;
    // Each warning as oled2coe words it, without its "oled2coe: subject: " in front.
    std::vector<std::string> warnings;
    std::vector<std::uint8_t> memory;  // a conversion's or --show's bytes, frame after frame
    std::vector<InkGrid> frames;  // its frames as the panel lights them, in the previews' order
    RgbPicture preview;           // with --preview-png: that picture's pixels
    // An indexed memory's palette where the format keeps it in a second file (--pixel indexN in
    // COE, MIF, $readmemh, Intel HEX or bin): that file's exact contents and name
    // (NAME_palette.EXT); else empty.
    std::string paletteOutput{};
    std::string paletteName{};
};

// A refusal of RunCommand: the code and id as Error has them, what() as oled2coe says it (in the
// catalogue's language, the reason in brackets), and the line of a memory file's text fault.
class CommandError : public Error {
public:
    CommandError(ErrorCode code, int id, const std::string& text, std::string reason, int line)
        : Error(code, id, text, std::move(reason)), line_(line) {}
    int Line() const { return line_; }  // 0 when the fault is not of a line

private:
    int line_;
};

// Runs the words after the program's name. Several pictures without --frames are refused (one
// result holds one memory). Throws CommandError, ErrorCode::Usage for words oled2coe refuses.
OLEDCOE_API CommandResult RunCommand(std::span<const std::string_view> words);

// The texts of every later call (messages, warnings, --help) in the environment's locale: the
// message catalogue oled2coe.mo under `catalogueFolder()` (the folder holding ja/LC_MESSAGES, as
// share/locale of an installation). Call it once, before any conversion; without it the texts are
// English.
OLEDCOE_API void UseLocale(std::string (*catalogueFolder)());

OLEDCOE_END_NAMESPACE
