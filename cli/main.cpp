// oled2coe: converts pictures into memory files for a panel as the window's convert command does
// (with the window's bytes by default), and reads memory files back, for build scripts.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cli/Batch.h"
#include "cli/GlyphCommands.h"
#include "core/Messages.h"
#include "core/Packing.h"
#include "core/PathRule.h"
#include "core/convert/Arguments.h"
#include "core/convert/Engine.h"
#include "core/convert/Localisation.h"
#include "core/convert/MemoryFiles.h"
#include "core/convert/PictureSize.h"
#include "core/convert/PreviewPng.h"
#include "core/convert/PreviewText.h"
#include "core/memory/LayoutWords.h"
#include "core/memory/MemoryFormat.h"
#include "core/text/OptionWords.h"
#include "oledcoe/files.h"
#include "platform/files/Files.h"
#include "platform/graphics/readers/PictureKinds.h"
#include "platform/input/Input.h"
#include "platform/process/Process.h"

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsageFailure = 2;
constexpr std::string_view kVersionLine =
    "oled2coe (" OLED_PACKAGE_NAME ") " OLED_PACKAGE_VERSION "\n";

void Print(std::string_view text) { EmitOut(text); }

// The catalogue folder relative to the running program, so that a copy installed anywhere (the
// staged one in the build tree too) finds its own.
std::string CatalogueFolder() {
    const std::string folder = ProgramFolder();
    return folder.empty() ? OLED_LOCALE_DIR : folder + OLED_LOCALE_FROM_BIN;
}

// One line on standard error that names what it is about: "oled2coe: <subject>: <message>".
// Whatever went to standard output before it is flushed first, so that on a terminal the lines
// come in the order things happened.
void Report(std::string_view subject, std::string_view message) {
    std::string line = std::string(kProgramName) + ": ";
    if (!subject.empty()) line.append(subject).append(": ");
    line.append(message).append("\n");
    EmitErr(line);
}

void ReportUsageError(std::string_view message) {
    Report({}, message);
    Report({}, Tr("Try 'oled2coe --help' for more information."));
}

// A failure about `subject`; a memory file's text fault names its line too.
void ReportFailure(const std::string& subject, const std::exception& error) {
    if (const auto* format = dynamic_cast<const ECoeFormatError*>(&error))
        return Report(subject + ":" + std::to_string(format->Line()), ShownMessage(*format));
    Report(subject, ShownMessage(error));
}

// The frames as text, in their colours on a terminal that takes them.
void PrintFrames(const std::vector<TInkGrid>& frames, std::span<const std::uint8_t> bytes,
                 const TArguments& arguments) {
    Print(FramesText(frames, bytes, arguments, PreviewCells(), StandardOutputTakesTrueColour()));
}

// The preview picture never replaces a file the command reads or writes.
void CheckPreviewPath(const std::string& source, const TArguments& arguments) {
    if (!arguments.previewPng) return;
    OutputPathOf(source, arguments.previewPng);
    if (arguments.output && *arguments.output != kStandardStream)
        OutputPathOf(*arguments.output, arguments.previewPng);
}

// The PNG preview: a monochrome memory's frames lit in the panel's colour, a grey or colour
// memory's pixels each as it lights.
void WritePreviewPng(const std::vector<TInkGrid>& frames, std::span<const std::uint8_t> bytes,
                     const TArguments& arguments, oledcoe::WriterSession& session) {
    const std::string png =
        arguments.packing.pixel == TPixelFormat::Mono
            ? PreviewPng(frames, arguments.panelColour, arguments.zoom, arguments.Gap())
            : PreviewPng(LitFramesOf(bytes, arguments), arguments.zoom, arguments.Gap());
    session.Write(*arguments.previewPng, png);
}

// ---- Converting.

// What is said of a picture: its path, or standard input's name.
std::string ShownPicture(const std::string& picture) {
    return picture == kStandardStream ? std::string(Tr("standard input")) : picture;
}

// The picture's frames into the memory, and what was found to warn of said as the engine found
// it, also when the picture then fails.
void AddFramesOf(const std::string& picture, const TArguments& arguments, bool allFrames,
                 TMemoryImage& memory) {
    // Beside a text, the picture is named as given; a text alone by the file it goes into.
    const std::string subject = !arguments.fonts.text ? ShownPicture(picture)
                                : !picture.empty()    ? picture
                                                      : arguments.output.value_or("");
    const auto sayWarnings = [&] {
        for (const TWarning& warning : memory.warnings) Report(subject, WarningText(warning));
        memory.warnings.clear();
    };
    try {
        if (picture == kStandardStream) {
            const TPipedPicture piped = ReadPipedPicture(stdin);
            AddFrames(memory, TSource::Bytes(piped.bytes, picture), arguments, allFrames);
        } else {
            AddFrames(memory, TSource::File(picture), arguments, allFrames);
        }
    } catch (const std::exception&) {
        sayWarnings();
        throw;
    }
    sayWarnings();
}

// A device or a pipe never takes a memory file; a write to /dev/null would fail further down with
// the system's bare reason. (A folder is refused there, and the reason says it is one.)
void CheckOutputIsAFile(const std::string& path) {
    if (StatusOf(path).kind == TFileKind::Other) {
        throw EFCreateError(FormatMessage(
            Tr("%s is not a regular file; it is left as it is (-o - writes to standard output)"),
            path));
    }
}

// --output-dir: the name the memory would have beside the picture, in the folder.
std::string OutputInFolder(const std::string& picture, const TArguments& arguments) {
    const std::string beside = OutputPathOf(picture, std::nullopt, OutputFormat(arguments));
    std::string folder = *arguments.outputDir;
    if (!folder.ends_with('/')) folder += '/';
    return OutputPathOf(picture, folder + std::string(ExtractFileName(beside)));
}

// An indexed memory's palette, beside it; never over the picture or the palette read.
void WritePalette(const std::string& picture, const std::string& outputPath,
                  const TArguments& arguments, oledcoe::WriterSession& session) {
    const std::string path = PalettePathOf(outputPath);
    OutputPathOf(picture, path);
    if (arguments.palette) OutputPathOf(*arguments.palette, path);
    CheckOutputIsAFile(path);
    session.Write(path, PaletteFileText(arguments, OutputFormat(arguments), outputPath));
    if (!arguments.ink.quiet) Print(path + "\n");
}

// Where a memory goes: standard output, or a file whose path is printed; then its previews.
// `picture` names it and is the one file the output must not be.
void Deliver(const TMemoryImage& memory, const std::string& picture, const TArguments& arguments,
             oledcoe::WriterSession& session) {
    const TFormat format = OutputFormat(arguments);
    const bool toStandardOutput = arguments.output == kStandardStream;
    const std::string outputPath = toStandardOutput ? picture
                                   : arguments.outputDir
                                       ? OutputInFolder(picture, arguments)
                                       : OutputPathOf(picture, arguments.output, format);
    const std::string text = MemoryFileText(memory, arguments, format, outputPath);
    if (toStandardOutput) {
        Print(text);
    } else {
        CheckOutputIsAFile(outputPath);
        session.Write(outputPath, text);
        if (!arguments.ink.quiet) Print(outputPath + "\n");
        if (WritesPaletteFile(arguments, format))
            WritePalette(picture, outputPath, arguments, session);
    }
    if (!arguments.preview && !arguments.previewPng) return;
    const std::vector<TInkGrid> frames =
        PreviewedFrames(PanelFramesOf(memory.bytes, arguments.packing), arguments);
    if (arguments.preview) PrintFrames(frames, memory.bytes, arguments);
    if (arguments.previewPng) WritePreviewPng(frames, memory.bytes, arguments, session);
}

// A picture whose output file an earlier one of the batch has (`sameOutputAs`) is read, so that
// its own faults come first, and refused.
bool ConvertOne(const std::string& picture, const TArguments& given,
                oledcoe::WriterSession& session, const std::string* sameOutputAs = nullptr,
                const std::string& output = {}) {
    try {
        const TArguments arguments = SizedFor(picture, given);
        CheckPreviewPath(picture, arguments);
        TMemoryImage memory;
        AddFramesOf(picture, arguments, false, memory);
        if (sameOutputAs) {
            const std::string names[] = {output, *sameOutputAs};
            Report(picture, FormatMessage(Tr("not converted: %s is also the output of %s"), names));
            return false;
        }
        Deliver(memory, picture, arguments, session);
        return true;
    } catch (const std::exception& error) {
        ReportFailure(ShownPicture(picture), error);
        return false;
    }
}

// The file each picture is converted into; none for standard output or a path refused (its
// conversion says why).
std::vector<std::string> OutputFiles(const TArguments& arguments) {
    std::vector<std::string> files(arguments.operands.size());
    if (arguments.output == kStandardStream) return files;
    for (std::size_t i = 0; i < files.size(); ++i) {
        try {
            files[i] =
                OutputPathOf(arguments.operands[i], arguments.output, OutputFormat(arguments));
        } catch (const std::exception&) {
        }
    }
    return files;
}

// Every operand is tried, whatever became of the ones before it. Of two pictures with one output
// file, the second is refused: which one the file would hold depends on timing.
int ConvertAll(const TArguments& arguments) {
    const auto& pictures = arguments.operands;
    // A folder that isn't there is told once, not once a picture.
    if (arguments.outputDir && StatusOf(*arguments.outputDir).kind != TFileKind::Folder) {
        Report(*arguments.outputDir, Tr("no such folder; nothing was converted"));
        return kFailure;
    }
    const std::vector<std::string> files = OutputFiles(arguments);
    std::vector<std::optional<std::size_t>> earlier = oledcoe::EarlierSameFiles(files);
    // An indexed memory's palette is a file the picture writes too: one that is another
    // picture's memory or palette (a.png and a_palette.png) is refused as the same output is.
    std::vector<std::string> clashing = files;
    if (WritesPaletteFile(arguments, OutputFormat(arguments))) {
        std::unordered_map<std::string, std::size_t> writer;
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (files[i].empty() || earlier[i]) continue;
            for (const std::string& path : {files[i], PalettePathOf(files[i])}) {
                const auto [known, added] = writer.emplace(path, i);
                if (added || known->second == i || earlier[i]) continue;
                earlier[i] = known->second;
                clashing[i] = path;
            }
        }
    }
    const auto convert = [&](std::size_t i, oledcoe::WriterSession& session) {
        if (!earlier[i]) return ConvertOne(pictures[i], arguments, session);
        return ConvertOne(pictures[i], arguments, session, &pictures[*earlier[i]], clashing[i]);
    };
    const bool allConverted = RunInOrder(pictures.size(), arguments.jobs, convert);
    return allConverted ? kSuccess : kFailure;
}

// One memory of every frame of every picture; a picture that fails fails it all, and then no
// file is written.
int ConvertIntoFrames(const TArguments& given) {
    TMemoryImage memory;
    bool allRead = true;
    TArguments arguments = given;
    try {
        arguments = SizedFor(given.operands.front(), given);
    } catch (const std::exception&) {
        // The picture's own fault is told as its frames are read.
    }
    for (const std::string& picture : arguments.operands) {
        try {
            if (arguments.output != kStandardStream) OutputPathOf(picture, arguments.output);
            CheckPreviewPath(picture, arguments);
            AddFramesOf(picture, arguments, true, memory);
        } catch (const std::exception& error) {
            ReportFailure(ShownPicture(picture), error);
            allRead = false;
        }
    }
    if (!allRead) return kFailure;
    try {
        oledcoe::WriterSession session;
        Deliver(memory, arguments.operands.front(), arguments, session);
        return kSuccess;
    } catch (const std::exception& error) {
        ReportFailure(*arguments.output, error);
        return kFailure;
    }
}

// ---- Reading back.

bool ShowOne(const std::string& path, const TArguments& given, bool namedInOutput) {
    const std::string shownName = path == kStandardStream ? Tr("standard input") : path;
    try {
        TArguments arguments = given;
        TakePaletteBeside(arguments, path, ShownFormat(arguments, path));
        if (path != kStandardStream) CheckPreviewPath(path, arguments);
        const std::vector<std::uint8_t> bytes = MemoryFileBytes(path, arguments);
        const std::vector<TInkGrid> frames =
            PreviewedFrames(PanelFramesOf(bytes, arguments.packing), arguments);
        if (namedInOutput) Print(shownName + ":\n");
        PrintFrames(frames, bytes, arguments);
        if (arguments.previewPng) {
            oledcoe::WriterSession session;
            WritePreviewPng(frames, bytes, arguments, session);
        }
        return true;
    } catch (const std::exception& error) {
        ReportFailure(shownName, error);
    }
    return false;
}

int ShowAll(const TArguments& arguments) {
    bool allRead = true;
    const bool several = arguments.operands.size() > 1;
    for (const std::string& path : arguments.operands) allRead &= ShowOne(path, arguments, several);
    return allRead ? kSuccess : kFailure;
}

// ---- Glyph memories.

int WriteGlyphs(const TArguments& arguments) {
    const std::string& font = arguments.fonts.font;
    try {
        WriteGlyphMemory(
            arguments, [&font](const std::string& line) { Report(font, line); }, Print);
        return kSuccess;
    } catch (const std::exception& error) {
        ReportFailure(font, error);
        return kFailure;
    }
}

int ShowGlyphs(const TArguments& arguments) {
    bool allRead = true;
    for (const std::string& path : arguments.operands) {
        const std::string shownName = path == kStandardStream ? Tr("standard input") : path;
        try {
            if (arguments.operands.size() > 1) Print(shownName + ":\n");
            ShowGlyphMemory(path, arguments, Print);
        } catch (const std::exception& error) {
            ReportFailure(shownName, error);
            allRead = false;
        }
    }
    return allRead ? kSuccess : kFailure;
}

int Run(const TArguments& arguments) {
    switch (arguments.mode) {
        case TMode::Help:
            Print(UsageText());
            return kSuccess;
        case TMode::Version:
            Print(kVersionLine);
            return kSuccess;
        case TMode::Presets:
            Print(PresetTable());
            return kSuccess;
        case TMode::Show:
            return arguments.fonts.cell ? ShowGlyphs(arguments) : ShowAll(arguments);
        case TMode::Glyphs:
            return WriteGlyphs(arguments);
        case TMode::Convert:
            return arguments.frames ? ConvertIntoFrames(arguments) : ConvertAll(arguments);
    }
    return kFailure;
}

// A full disk or a closed pipe behind standard output is a failure too, not a silent success.
int FlushedOutput(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        Report({}, Tr("write error on standard output"));
        return kFailure;
    }
    return status;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The C library keeps the locale search path it makes of LOCPATH (the tests' Shift JIS locale
// lives there) to the end of the process, so the leak checker would fail every such run; and
// fontconfig loses a little of what it allocates reading its configuration, once a process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:__argz_add_sep\nleak:libfontconfig.so\n";
}
// Standard error is what the program says, whatever the build.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

int ProgramMain(int argc, char** argv) {
    // A batch of large panels frees and asks again for megabytes a picture.
    KeepFreedMemory();
    try {
        SetUpLocalisation(CatalogueFolder);
        const std::vector<std::string_view> words(argv + 1, argv + argc);
        TArguments arguments;
        try {
            arguments = ParseArguments(words);
        } catch (const EUsageError& error) {
            ReportUsageError(error.what());
            return kUsageFailure;
        }
        return FlushedOutput(Run(arguments));
    } catch (const std::exception& error) {
        Report({}, error.what());
        return kFailure;
    }
}
