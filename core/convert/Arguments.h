#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Exception.h"
#include "core/Packing.h"
#include "core/PanelPicture.h"
#include "core/Presets.h"
#include "core/convert/ConvertOptions.h"
#include "core/memory/MemoryFormat.h"

inline constexpr std::string_view kProgramName = "oled2coe";
// The value of -o that sends the COE text to standard output, and of --show that reads it from
// standard input.
inline constexpr std::string_view kStandardStream = "-";

// What the command line asks for; each mode but --help's and --version's has its check of the whole
// command line beside the option table.
enum class TMode { Convert, Show, Help, Version, Glyphs, Presets };

// The conversion's options (TConvertOptions: the engine's), and what only the program has: the
// files named, the terminal preview, the workers.
struct TArguments : TConvertOptions {
    TMode mode = TMode::Convert;
    bool preview = false;
    std::optional<std::string> output;
    std::optional<std::string> outputDir;  // --output-dir: each memory there, named as beside
    std::optional<unsigned> jobs;          // -j: workers for a batch; none given: DefaultWorkers()
    std::vector<std::string> operands;     // pictures, or memory files for --show
    std::optional<std::string> previewPng;
    // A drawing library's preset without --size: each picture packed at its own size (the frames
    // of one memory at the first picture's).
    bool sizeFromPicture = false;

    friend bool operator==(const TArguments&, const TArguments&) = default;
};

// The format the converted memory is written in, and the one a --show operand is read in.
TFormat OutputFormat(const TArguments& arguments);
TFormat ShownFormat(const TArguments& arguments, const std::string& path);

// A command line that asks for nothing we can do; the message says what is wrong with it.
class EUsageError : public Exception {
public:
    using Exception::Exception;
};

// Reads the arguments after the program name the way GNU tools do: options and operands in any
// order, "--" ends the options, a lone "-" is an operand, long options may be abbreviated and
// take their argument after "=" or as the next word. --help and --version win over anything after
// them. Throws EUsageError.
TArguments ParseArguments(std::span<const std::string_view> words);

// The words that give the arguments again: ParseArguments(ArgumentsOf(a)) == a for whatever
// ParseArguments made. Only what differs from the defaults (and from the preset's) is given, in
// the help's order, the operands last.
std::vector<std::string> ArgumentsOf(const TArguments& arguments);

// -j's workers: a whole number from 1 to 1024.
std::optional<unsigned> WorkersNamed(std::string_view text);

// The --help text, made from the option table in the locale's language.
std::string UsageText();

// The --preset list table: each preset as the options it stands for, and what it assumes.
std::string PresetTable();

// Every long option's name, in the table's order.
std::vector<std::string_view> LongOptionNames();
