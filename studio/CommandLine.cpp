#include "studio/CommandLine.h"

#include <algorithm>
#include <string_view>

#include "core/convert/Arguments.h"

namespace {

// The engine's words for the arguments after the program's name, each quoted where the shell
// would read it (a leading "-" is nothing to the shell: options stay bare).
std::string LineOf(const std::vector<std::string>& words) {
    std::string line(kProgramName);
    for (const std::string& word : words) {
        const bool bareOption = word.starts_with('-') && ShellWord("x" + word) == "x" + word;
        line += " " + (bareOption ? word : ShellWord(word));
    }
    return line;
}

// The format only where the file's extension does not say it already.
void NameFormatAgainst(TArguments& arguments, TFormat format, const std::string& path) {
    if (FormatOfFile(path) == format)
        arguments.format.reset();
    else
        arguments.format = format;
}

// The operands after "--" when one of them reads like an option.
std::vector<std::string> OperandWords(const std::vector<std::string>& operands) {
    std::vector<std::string> words;
    if (std::any_of(operands.begin(), operands.end(),
                    [](const std::string& operand) { return operand.starts_with('-'); }))
        words.emplace_back("--");
    words.insert(words.end(), operands.begin(), operands.end());
    return words;
}

}  // namespace

std::string ShellWord(const std::string& word) {
    constexpr std::string_view kPlain =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-+=./,:@%";
    // An empty word must be quoted or it would vanish from the command.
    const bool plain =
        !word.empty() && word.find_first_not_of(kPlain) == std::string::npos && word.front() != '-';
    if (plain) return word;
    std::string quoted = "'";
    // A single quote can't stand inside single quotes, so the quoting is closed, an escaped quote
    // added and the quoting reopened: it's becomes 'it'\''s'.
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string CommandLineOf(const TStudioSettings& settings, const std::vector<std::string>& pictures,
                          const std::string& output) {
    TArguments arguments;
    static_cast<TConvertOptions&>(arguments) = ConvertOptionsOf(settings);
    NameFormatAgainst(arguments, settings.format, output);
    // The text alone has no pictures to join.
    arguments.frames = settings.allFrames && !pictures.empty();
    if (arguments.fonts.textAt == std::pair{0, 0}) arguments.fonts.textAt.reset();
    // The output decides the packing's defaults (an XBM file's rows), so the engine is told it;
    // it is written back as "-o" before the pictures.
    arguments.output = output;
    std::vector<std::string> words = ArgumentsOf(arguments);
    const auto given = std::find(words.begin(), words.end(), "--output");
    if (given != words.end()) words.erase(given, given + 2);
    words.insert(words.end(), {"-o", output});
    const std::vector<std::string> operands = OperandWords(pictures);
    words.insert(words.end(), operands.begin(), operands.end());
    return LineOf(words);
}

std::string ShowCommandLineOf(const TStudioSettings& settings, const std::string& memoryFile,
                              TFormat format) {
    TArguments arguments;
    arguments.mode = TMode::Show;
    arguments.packing = settings.packing;
    NameFormatAgainst(arguments, format, memoryFile);
    std::vector<std::string> words = ArgumentsOf(arguments);
    const std::vector<std::string> operands = OperandWords({memoryFile});
    words.insert(words.end(), operands.begin(), operands.end());
    return LineOf(words);
}
