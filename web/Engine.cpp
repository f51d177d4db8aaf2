// The one place the browser module meets the engine: oled2coe's argument words in, the file it
// would write (or the text it would print) out, its warnings and refusals as values. Pictures and
// fonts are files in the module's own file system, named as the user's files are, so the output
// name and every message come out as the command line's.
#include "web/Engine.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>

#include "cli/GlyphRom.h"
#include "cli/Localisation.h"
#include "cli/MemoryFiles.h"
#include "cli/Preview.h"
#include "core/Exception.h"
#include "core/Packing.h"
#include "core/PanelPicture.h"
#include "core/PathRule.h"
#include "core/PixelFormat.h"
#include "core/convert/Arguments.h"
#include "core/convert/Engine.h"
#include "core/convert/PreviewPng.h"
#include "core/memory/MemoryFormat.h"
#include "core/text/OptionWords.h"
#include "platform/input/Input.h"

namespace {

// The picture's frames into the memory through the engine's one conversion, its warnings as the
// command line words them, also when the picture then fails.
void AddFramesOf(const std::string& picture, const TArguments& arguments, bool allFrames,
                 TMemoryImage& memory, TWebResult& result) {
    const auto keepWarnings = [&] {
        for (const TWarning& warning : memory.warnings)
            result.warnings.push_back(WarningText(warning));
        memory.warnings.clear();
    };
    try {
        AddFrames(memory, picture.empty() ? TSource{} : TSource::File(picture), arguments,
                  allFrames);
    } catch (const std::exception&) {
        keepWarnings();
        throw;
    }
    keepWarnings();
}

// The arguments for a picture: under a bitmap preset without --size, the panel of the picture's
// own size (turned with it; pages rounded up to whole bands), as oled2coe takes it.
TArguments SizedFor(const std::string& picture, const TArguments& arguments) {
    if (!arguments.sizeFromPicture || picture == kStandardStream) return arguments;
    const std::vector<TArgbImage> images = DecodedPicture(picture);
    if (images.empty()) return arguments;
    TArguments sized = arguments;
    TPacking& packing = sized.packing;
    const int width = std::clamp(images.front().width, 1, 1024);
    const int height = std::clamp(images.front().height, 1, 1024);
    packing.width = packing.QuarterTurn() ? height : width;
    packing.height = packing.QuarterTurn() ? width : height;
    if (packing.layout == TLayout::Pages) packing.height = (packing.height + 7) / 8 * 8;
    return sized;
}

void Deliver(const TMemoryImage& memory, const std::string& picture, const TArguments& arguments,
             TWebResult& result) {
    const TFormat format = OutputFormat(arguments);
    const bool toStandardOutput = arguments.output == kStandardStream;
    const std::string outputPath =
        toStandardOutput ? picture : OutputPathOf(picture, arguments.output, format);
    result.output = MemoryFileText(memory, arguments, format, outputPath);
    result.name =
        toStandardOutput ? std::string(kStandardStream) : std::string(ExtractFileName(outputPath));
    result.memory = memory.bytes;
    result.frames = PreviewedFrames(PanelFramesOf(memory.bytes, arguments.packing), arguments);
}

// The preview picture's pixels as --preview-png draws them, without its PNG: the page puts them on
// screen as they are. A monochrome memory's frames lit in the panel's colour, a grey or colour
// memory's pixels each as it lights; one past PNG's sane sizes is refused as --preview-png
// refuses it.
void LitSheet(const TArguments& arguments, TWebResult& result) {
    if (result.frames.empty()) return;
    const TPanelLook look{arguments.panelColour, arguments.zoom, arguments.Gap()};
    const bool mono = arguments.packing.pixel == TPixelFormat::Mono;
    const std::vector<TLitFrame> lit =
        mono ? std::vector<TLitFrame>{} : LitFramesOf(result.memory, arguments);
    const TPanelSheet sheet = mono ? PanelSheetOf(result.frames, look) : PanelSheetOf(lit, look);
    if (sheet.width > (1u << 20) || sheet.height > (1u << 20) ||
        sheet.width * sheet.height > (1u << 27)) {
        if (mono)
            PreviewPng(result.frames, look.lit, look.zoom, look.gap);
        else
            PreviewPng(lit, look.zoom, look.gap);
    }
    result.sheetWidth = static_cast<int>(sheet.width);
    result.sheetHeight = static_cast<int>(sheet.height);
    const std::size_t stride = sheet.width * 3;
    result.sheet.resize(stride * sheet.height);
    for (std::uint64_t y = 0; y < sheet.height; ++y) {
        const auto row = std::span(result.sheet).subspan(y * stride, stride);
        if (mono)
            PanelPictureRow(result.frames, sheet, look.lit, y, row);
        else
            PanelPictureRow(lit, sheet, y, row);
    }
}

std::vector<TInkGrid> FramesOfFile(const std::string& path, const TArguments& arguments,
                                   std::vector<std::uint8_t>& memory) {
    memory = MemoryFileBytes(path, arguments);
    return PanelFramesOf(std::span<const std::uint8_t>(memory), arguments.packing);
}

std::string ShownFrames(const std::vector<TInkGrid>& frames) {
    std::string text;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames.size() > 1) text += std::string(Tr("frame")) + " " + std::to_string(i) + ":\n";
        text += PreviewText(frames[i], PreviewCells());
    }
    return text;
}

void Run(TArguments& arguments, TWebResult& result) {
    const auto print = [&result](std::string_view text) { result.output.append(text); };
    switch (arguments.mode) {
        case TMode::Help:
            result.output = UsageText();
            return;
        case TMode::Version:
            result.output = "oled2coe (oledcoe) " OLED_WEB_VERSION "\n";
            return;
        case TMode::Presets:
            result.output = PresetTable();
            return;
        case TMode::Show:
            for (const std::string& path : arguments.operands) {
                if (arguments.operands.size() > 1) print(path + ":\n");
                if (arguments.fonts.cell) {
                    ShowGlyphMemory(path, arguments, print);
                } else {
                    result.frames =
                        PreviewedFrames(FramesOfFile(path, arguments, result.memory), arguments);
                    print(ShownFrames(result.frames));
                }
            }
            if (arguments.previewPng && !arguments.fonts.cell) LitSheet(arguments, result);
            return;
        case TMode::Glyphs: {
            // Written as the command line writes it, into the module's file system, and read back.
            arguments.preview = false;  // the cells are the page's to draw
            std::string printed;
            WriteGlyphMemory(
                arguments, [&result](const std::string& line) { result.warnings.push_back(line); },
                [&printed](std::string_view text) { printed.append(text); });
            if (arguments.output == kStandardStream) {
                result.output = printed;
                result.name = std::string(kStandardStream);
            } else {
                result.output = ReadMemoryFile(*arguments.output);
                result.name = std::string(ExtractFileName(*arguments.output));
                std::remove(arguments.output->c_str());
            }
            return;
        }
        case TMode::Convert: {
            if (arguments.frames) {
                try {
                    arguments = SizedFor(arguments.operands.front(), arguments);
                } catch (const std::exception&) {
                    // The picture's own fault is told as its frames are read.
                }
            } else {
                arguments = SizedFor(arguments.operands.front(), arguments);
            }
            TMemoryImage memory;
            for (const std::string& picture : arguments.operands) {
                if (arguments.output != kStandardStream) OutputPathOf(picture, arguments.output);
                AddFramesOf(picture, arguments, arguments.frames, memory, result);
            }
            Deliver(memory, arguments.operands.front(), arguments, result);
            if (arguments.previewPng) LitSheet(arguments, result);
            return;
        }
    }
}

}  // namespace

void SetUpWebEngine() { SetUpLocalisation(); }

namespace {

template <typename TValue>
void AddWords(const TOptionWords<TValue>& table,
              std::vector<std::pair<std::string, std::vector<std::string>>>& lists) {
    std::vector<std::string> words;
    for (const TWord<TValue>& known : table.words)
        if (table.WordOf(known.value) == known.word) words.emplace_back(known.word);
    lists.emplace_back(std::string(table.option), std::move(words));
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::string>>> OptionWordLists() {
    std::vector<std::pair<std::string, std::vector<std::string>>> lists;
    AddWords(kLayoutWords, lists);
    AddWords(kBitOrderWords, lists);
    AddWords(kTurnWords, lists);
    AddWords(kPixelWords, lists);
    AddWords(kByteOrderWords, lists);
    AddWords(kLvglVersionWords, lists);
    AddWords(kLvglFormatWords, lists);
    AddWords(kFormatWords, lists);
    AddWords(kCStyleWords, lists);
    AddWords(kCTypeWords, lists);
    AddWords(kScanWords, lists);
    AddWords(kPanelColourWords, lists);
    AddWords(kBackgroundWords, lists);
    AddWords(kDitherWords, lists);
    AddWords(kAlignWords, lists);
    std::vector<std::string> presets;
    for (const TPreset& preset : Presets()) presets.emplace_back(preset.name);
    lists.emplace_back("preset", std::move(presets));
    return lists;
}

TWebResult RunWords(const std::vector<std::string>& words) {
    TWebResult result;
    try {
        const std::vector<std::string_view> views(words.begin(), words.end());
        TArguments arguments = ParseArguments(views);
        if (arguments.mode == TMode::Convert && !arguments.frames && arguments.operands.size() > 1)
            throw EUsageError(
                Tr("the module converts one picture a call, or several with --frames"));
        Run(arguments, result);
        result.ok = true;
    } catch (const EUsageError& error) {
        result = {};
        result.usage = true;
        result.errorId = static_cast<int>(error.Id());
        result.message = error.what();
    } catch (const Exception& error) {
        result = {};
        result.errorId = static_cast<int>(error.Id());
        result.message = ShownMessage(error);
        if (const auto* format = dynamic_cast<const ECoeFormatError*>(&error))
            result.line = format->Line();
    } catch (const std::bad_alloc&) {
        const EOutOfMemory error;
        result = {};
        result.errorId = static_cast<int>(error.Id());
        result.message = ShownMessage(error);
    } catch (const std::exception& error) {
        result = {};
        result.message = error.what();
    }
    return result;
}
