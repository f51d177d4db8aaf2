#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/PreviewPng.h"
#include "cli/TextSource.h"
#include "core/Exception.h"
#include "core/Packing.h"
#include "core/PanelPicture.h"
#include "core/Presets.h"
#include "core/memory/MemoryFormat.h"
#include "platform/input/Input.h"

inline constexpr std::string_view kProgramName = "oled2coe";
// The value of -o that sends the COE text to standard output, and of --show that reads it from
// standard input.
inline constexpr std::string_view kStandardStream = "-";

// What the command line asks for; each mode but --help's and --version's has its check of the whole
// command line beside the option table.
enum class TMode { Convert, Show, Help, Version, Glyphs, Presets };

struct TArguments {
    TMode mode = TMode::Convert;
    bool preview = false;
    std::optional<std::string> output;
    std::optional<std::string> outputDir;  // --output-dir: each memory there, named as beside
    std::optional<unsigned> jobs;          // -j: workers for a batch; none given: DefaultWorkers()
    std::vector<std::string> operands;     // pictures, or memory files for --show
    TInkOptions ink;                       // --threshold, --background, --dither, --invert,
                                           // --offset, --fit, --quiet

    // The panel and how its frames lie in memory (the bit order resolved from the layout), after
    // the preset's defaults and the options over them.
    TPacking packing;
    const TPreset* preset = nullptr;  // --preset
    std::optional<TFormat> format;    // --format; else by -o's extension, else COE
    std::optional<std::string> name;  // --name: the C header's; else from the file's name
    TCHeaderOptions c;    // --c-style (else the preset's), --c-type, --progmem, --bytes-per-line
    bool frames = false;  // every picture and frame into one memory
    bool delays = false;  // with frames: the animation's frame times too
    std::optional<std::string> previewPng;
    TRgb panelColour;
    int zoom = kDefaultZoom;
    // --scan: the previews as a module with that init shows the memory; none: address order.
    std::optional<TPanelInit> scan;
    std::uint64_t maxPixels = kDefaultMaxPixels;  // --max-pixels: larger pictures are refused
    bool exifOrientation = false;  // --exif-orientation: JPEGs turned as their EXIF says
    TTextArguments fonts;          // --text and its font, or a glyph memory (--glyphs, --cell)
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

// The --help text, made from the option table in the locale's language.
std::string UsageText();

// The --preset list table: each preset as the options it stands for, and what it assumes.
std::string PresetTable();

// Every long option's name, in the table's order.
std::vector<std::string_view> LongOptionNames();
