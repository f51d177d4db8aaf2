#include "cli/Arguments.h"

#include "cli/Batch.h"

namespace {

enum class TOption { Output, Preview, Show, Help, Version, Jobs };

struct TLongOption {
    std::string_view name;
    TOption option;
    bool takesArgument;
};

constexpr TLongOption kLongOptions[] = {
    {"output", TOption::Output, true},    {"preview", TOption::Preview, false},
    {"show", TOption::Show, false},       {"help", TOption::Help, false},
    {"version", TOption::Version, false}, {"jobs", TOption::Jobs, true},
};

[[noreturn]] void Refuse(const std::string& message) { throw EUsageError(message); }

// The option a long name stands for: itself, or the one option whose name it begins.
const TLongOption& FindLongOption(std::string_view name) {
    for (const auto& candidate : kLongOptions) {
        if (candidate.name == name) return candidate;
    }
    const TLongOption* found = nullptr;
    int matches = 0;
    std::string possibilities;
    for (const auto& candidate : kLongOptions) {
        if (name.empty() || !candidate.name.starts_with(name)) continue;
        found = &candidate;
        ++matches;
        possibilities += " '--" + std::string(candidate.name) + "'";
    }
    if (matches == 0) Refuse("unrecognized option '--" + std::string(name) + "'");
    if (matches > 1)
        Refuse("option '--" + std::string(name) + "' is ambiguous; possibilities:" + possibilities);
    return *found;
}

class TParser {
public:
    explicit TParser(std::span<const std::string_view> words) : words_(words) {}

    TArguments Parse() {
        bool optionsEnded = false;
        for (next_ = 0; next_ < words_.size() && !finished_;) {
            const std::string_view word = words_[next_++];
            if (optionsEnded || word == kStandardStream || !word.starts_with('-')) {
                arguments_.operands.emplace_back(word);
            } else if (word == "--") {
                optionsEnded = true;
            } else if (word.starts_with("--")) {
                TakeLongOption(word.substr(2));
            } else {
                TakeShortOptions(word.substr(1));
            }
        }
        if (!finished_) Check();
        return arguments_;
    }

private:
    void TakeLongOption(std::string_view body) {
        const auto equals = body.find('=');
        const TLongOption& option = FindLongOption(body.substr(0, equals));
        const std::string spelled = "--" + std::string(option.name);
        if (equals != std::string_view::npos) {
            if (!option.takesArgument) Refuse("option '" + spelled + "' doesn't allow an argument");
            Apply(option.option, std::string(body.substr(equals + 1)));
        } else if (option.takesArgument) {
            if (next_ >= words_.size()) Refuse("option '" + spelled + "' requires an argument");
            Apply(option.option, std::string(words_[next_++]));
        } else {
            Apply(option.option, {});
        }
    }

    // -o and -j exist in short form; the argument is the rest of the word or the next word.
    void TakeShortOptions(std::string_view letters) {
        const char letter = letters.front();
        if (letter != 'o' && letter != 'j')
            Refuse("invalid option -- '" + std::string(1, letter) + "'");
        const TOption option = letter == 'o' ? TOption::Output : TOption::Jobs;
        if (letters.size() > 1) {
            Apply(option, std::string(letters.substr(1)));
        } else {
            if (next_ >= words_.size())
                Refuse("option requires an argument -- '" + std::string(1, letter) + "'");
            Apply(option, std::string(words_[next_++]));
        }
    }

    void Apply(TOption option, std::string argument) {
        switch (option) {
            case TOption::Output:
                if (arguments_.output) Refuse("-o given more than once");
                arguments_.output = std::move(argument);
                break;
            case TOption::Preview:
                arguments_.preview = true;
                break;
            case TOption::Show:
                show_ = true;
                break;
            case TOption::Help:
                Finish(TMode::Help);
                break;
            case TOption::Version:
                Finish(TMode::Version);
                break;
            case TOption::Jobs:
                arguments_.jobs = ParseWorkers(argument);
                break;
        }
    }

    void Finish(TMode mode) {
        arguments_.mode = mode;
        finished_ = true;
    }

    void Check() {
        if (show_) {
            arguments_.mode = TMode::Show;
            if (arguments_.output || arguments_.preview)
                Refuse("--show can't be combined with -o or --preview");
            if (arguments_.operands.empty()) Refuse("missing COE file operand");
            return;
        }
        if (arguments_.operands.empty()) Refuse("missing picture operand");
        if (arguments_.output && arguments_.operands.size() > 1)
            Refuse("-o takes one picture only");
        if (arguments_.output == kStandardStream && arguments_.preview) {
            Refuse("--preview can't go with -o -: the COE text takes standard output");
        }
    }

    std::span<const std::string_view> words_;
    std::size_t next_ = 0;
    bool finished_ = false;
    bool show_ = false;
    TArguments arguments_;
};

}  // namespace

TArguments ParseArguments(std::span<const std::string_view> words) {
    return TParser(words).Parse();
}

std::string UsageText() {
    return R"(Usage: oled2coe [OPTION]... PICTURE...
  or:  oled2coe --show COE-FILE...
Convert each PICTURE into a COE memory-initialisation file for a 128x32
monochrome OLED, written beside it under its name with the extension .coe,
and print the path of each file written.

  -o, --output=FILE  write the COE file to FILE instead (one PICTURE only);
                       with FILE -, write the COE text to standard output
      --preview      also print the converted frame as the display shows it
  -j, --jobs=N       convert with N workers at once (default: one per
                       processor, at most 8); paths and messages still come
                       in the order of the pictures; -j 1 takes one at a time
      --show         check each COE-FILE and print the frame it holds;
                       COE-FILE - is standard input
      --help         display this help and exit
      --version      output version information and exit

Only Windows bitmaps (.bmp) convert; icons and metafiles are refused. The
top-left 128x32 pixels count, every pixel that is not pure white is ink, and
the frame is turned by 180 degrees before it is packed into 512 bytes.
The preview prints 16 lines of 128 characters, two pixel rows to a line:
a full block is ink in both rows, an upper or lower half block ink in one.

Exit status:
 0  if all went well,
 1  if a picture or COE file could not be converted, written or read,
 2  if the command line was wrong.
)";
}
