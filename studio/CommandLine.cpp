#include "studio/CommandLine.h"

#include <string_view>

#include "core/text/OptionWords.h"

namespace {

constexpr std::string_view kProgram = "oled2coe";

// The panel's options, shared by converting and showing.
void AddPanelOptions(std::string& line, const TStudioSettings& settings) {
    const TPacking& packing = settings.packing;
    const TPacking defaults;
    if (packing.width != defaults.width || packing.height != defaults.height)
        line += " --size " + std::to_string(packing.width) + "x" + std::to_string(packing.height);
    if (packing.turn != defaults.turn) line += " --turn " + std::to_string(packing.turn);
    if (packing.mirror) line += " --mirror";
    if (packing.layout != defaults.layout)
        line += " --layout " + std::string(kLayoutWords.WordOf(packing.layout));
    if (packing.bitOrder != DefaultBitOrder(packing.layout))
        line += " --bit-order " + std::string(kBitOrderWords.WordOf(packing.bitOrder));
}

void AddTextOptions(std::string& line, const TStudioText& text) {
    line += " --text " + ShellWord(EscapedText(text.text));
    if (!text.font.empty()) line += " --font " + ShellWord(text.font);
    if (text.pixelSize) line += " --font-size " + std::to_string(*text.pixelSize);
    if (text.align != TAlign::Left)
        line += " --align " + std::string(kAlignWords.WordOf(text.align));
    if (text.lineSpacing) line += " --line-spacing " + std::to_string(*text.lineSpacing);
    if (text.left != 0 || text.top != 0)
        line += " --text-at " + std::to_string(text.left) + "," + std::to_string(text.top);
}

}  // namespace

std::string ShellWord(const std::string& word) {
    constexpr std::string_view kPlain =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-+=./,:@%";
    const bool plain =
        !word.empty() && word.find_first_not_of(kPlain) == std::string::npos && word.front() != '-';
    if (plain) return word;
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string CommandLineOf(const TStudioSettings& settings, const std::vector<std::string>& pictures,
                          const std::string& output) {
    std::string line(kProgram);
    AddPanelOptions(line, settings);
    if (FormatOfFile(output) != settings.format)
        line += " --format " + NameOfFormat(settings.format);
    const TInkOptions& ink = settings.ink;
    if (ink.threshold) line += " --threshold " + std::to_string(*ink.threshold);
    if (ink.blackBackground) line += " --background black";
    if (ink.dither != TDither::None)
        line += " --dither " + std::string(kDitherWords.WordOf(ink.dither));
    if (ink.invert) line += " --invert";
    if (ink.fit) {
        line += " --fit";
    } else if (ink.offsetX != 0 || ink.offsetY != 0) {
        line += " --offset " + std::to_string(ink.offsetX) + "," + std::to_string(ink.offsetY);
    }
    if (settings.text) AddTextOptions(line, *settings.text);
    // The text alone has no pictures to join.
    if (settings.allFrames && !pictures.empty()) line += " --frames";
    line += " -o " + ShellWord(output);
    // A path that starts like an option is still an operand after "--".
    bool optionLike = false;
    for (const std::string& picture : pictures) optionLike |= picture.starts_with("-");
    if (optionLike) line += " --";
    for (const std::string& picture : pictures) line += " " + ShellWord(picture);
    return line;
}

std::string ShowCommandLineOf(const TStudioSettings& settings, const std::string& memoryFile,
                              TFormat format) {
    std::string line(kProgram);
    line += " --show";
    AddPanelOptions(line, settings);
    if (FormatOfFile(memoryFile) != format) line += " --format " + NameOfFormat(format);
    line += " " + (memoryFile.starts_with("-") ? "-- " : std::string()) + ShellWord(memoryFile);
    return line;
}
