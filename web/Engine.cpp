// The one place the browser module meets the engine: oled2coe's argument words in, the file it
// would write (or the text it would print) out, its warnings and refusals as values. Pictures and
// fonts are files in the module's own file system, named as the user's files are, so the output
// name and every message come out as the command line's.
#include "web/Engine.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>

#include "cli/Arguments.h"
#include "cli/GlyphRom.h"
#include "cli/Localisation.h"
#include "cli/MemoryFiles.h"
#include "cli/Preview.h"
#include "cli/PreviewPng.h"
#include "cli/TextSource.h"
#include "core/Exception.h"
#include "core/Packing.h"
#include "core/PathRule.h"
#include "core/PixelFormat.h"
#include "core/memory/LayoutWords.h"
#include "core/memory/MemoryFormat.h"
#include "platform/input/Input.h"

namespace {

struct TMemory {
    std::vector<std::uint8_t> bytes;
    std::size_t frames = 0;
    std::vector<int> delays;
};

TInkGrid LitPanel(std::span<const std::uint8_t> bytes, const TPacking& packing) {
    const TPixelGrid values = UnpackedPixels(bytes, packing);
    TInkGrid panel(values.width, values.height);
    for (int y = 0; y < values.height; ++y)
        for (int x = 0; x < values.width; ++x)
            panel.Set(x, y, Luminance(ColourOfValue(values.At(x, y), packing.pixel)) >= 127500);
    return panel;
}

std::vector<TInkGrid> PanelFramesOf(const std::vector<std::uint8_t>& bytes,
                                    const TPacking& packing) {
    std::vector<TInkGrid> frames;
    const std::size_t size = packing.FrameBytes();
    for (std::size_t at = 0; at + size <= bytes.size(); at += size) {
        const auto frame = std::span(bytes).subspan(at, size);
        frames.push_back(packing.pixel == TPixelFormat::Mono ? UnpackedPanel(frame, packing)
                                                             : LitPanel(frame, packing));
    }
    return frames;
}

std::vector<TInkGrid> Previewed(std::vector<TInkGrid> frames, const TArguments& arguments) {
    if (arguments.scan)
        for (TInkGrid& frame : frames) frame = ShownWithInit(frame, *arguments.scan);
    return frames;
}

void AddFramesOf(const std::string& picture, const TArguments& arguments, bool allFrames,
                 TMemory& memory, TWebResult& result) {
    const TPacking& packing = arguments.packing;
    const auto warn = [&result](const TWarning& warning) {
        result.warnings.push_back(WarningText(warning));
    };
    const TPanelSize size = packing.PictureSize();
    if (packing.pixel != TPixelFormat::Mono) {
        for (const TPanelPixels& pixels :
             PanelPixelsOf(picture, size, arguments.ink, allFrames, warn, arguments.maxPixels,
                           arguments.exifOrientation)) {
            const TPixelGrid grid =
                PixelGridOf(pixels.width, pixels.height, pixels.rgb, packing.pixel,
                            arguments.ink.dither, arguments.ink.invert);
            const std::vector<std::uint8_t> frame = PixelFrameBytesOf(grid, packing);
            memory.bytes.insert(memory.bytes.end(), frame.begin(), frame.end());
            memory.delays.push_back(0);
            ++memory.frames;
        }
        return;
    }
    const auto say = [&result](const std::string& line) { result.warnings.push_back(line); };
    const std::vector<TInkGrid> grids =
        arguments.fonts.text ? TextGridsOf(picture, size, arguments.ink, arguments.fonts, allFrames,
                                           say, arguments.maxPixels, arguments.exifOrientation)
                             : InkGridsOf(picture, size, arguments.ink, allFrames, warn,
                                          arguments.maxPixels, arguments.exifOrientation);
    for (const TInkGrid& grid : grids) {
        const std::vector<std::uint8_t> frame = FrameBytesOf(grid, packing);
        memory.bytes.insert(memory.bytes.end(), frame.begin(), frame.end());
        memory.delays.push_back(grid.delay * 10);
        ++memory.frames;
    }
}

void Deliver(const TMemory& memory, const std::string& picture, const TArguments& arguments,
             TWebResult& result) {
    const TFormat format = OutputFormat(arguments);
    const bool toStandardOutput = arguments.output == kStandardStream;
    const std::string outputPath =
        toStandardOutput ? picture : OutputPathOf(picture, arguments.output, format);
    const std::string_view file = ExtractFileName(outputPath);
    const std::string stem(file.substr(0, file.rfind('.')));
    TMemoryShape shape{arguments.name.value_or(IdentifierOf(stem)), arguments.packing.width,
                       arguments.packing.height, memory.frames, LayoutInWords(arguments.packing)};
    shape.wordBits = WordBits(arguments.packing.pixel);
    shape.c = arguments.c;
    if (arguments.delays &&
        std::any_of(memory.delays.begin(), memory.delays.end(), [](int ms) { return ms > 0; }))
        shape.delays = memory.delays;
    result.output = MemoryText(format, memory.bytes, shape);
    result.name = toStandardOutput ? std::string(kStandardStream) : std::string(file);
    result.memory = memory.bytes;
    result.frames = Previewed(PanelFramesOf(memory.bytes, arguments.packing), arguments);
}

bool LooksLikeText(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\v' && byte != '\f' &&
               byte != '\r';
    });
}

std::vector<TInkGrid> FramesOfFile(const std::string& path, const TArguments& arguments,
                                   std::vector<std::uint8_t>& memory) {
    const TFormat format = ShownFormat(arguments, path);
    const std::string text = ReadMemoryFile(path);
    if (format != TFormat::Bin && !LooksLikeText(text))
        throw EReadError(Tr("not a text memory file"));
    const std::vector<std::uint8_t> bytes =
        MemoryBytes(format, text, WordBits(arguments.packing.pixel));
    const TPacking& packing = arguments.packing;
    const std::size_t frameBytes = packing.FrameBytes();
    if (bytes.empty() || bytes.size() % frameBytes != 0) {
        const std::string words[] = {std::to_string(bytes.size()), std::to_string(frameBytes),
                                     std::to_string(packing.width) + "x" +
                                         std::to_string(packing.height) + ", " +
                                         (packing.layout == TLayout::Pages ? "pages" : "rows")};
        throw EReadError(FormatMessage(Tr("holds %s bytes, not whole frames of %s (%s)"), words));
    }
    memory = bytes;
    return PanelFramesOf(bytes, packing);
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
                        Previewed(FramesOfFile(path, arguments, result.memory), arguments);
                    print(ShownFrames(result.frames));
                }
            }
            if (arguments.previewPng && !arguments.fonts.cell)
                result.previewPng =
                    PreviewPng(result.frames, arguments.panelColour, arguments.zoom);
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
            TMemory memory;
            for (const std::string& picture : arguments.operands) {
                if (arguments.output != kStandardStream) OutputPathOf(picture, arguments.output);
                AddFramesOf(picture, arguments, arguments.frames, memory, result);
            }
            Deliver(memory, arguments.operands.front(), arguments, result);
            if (arguments.previewPng)
                result.previewPng =
                    PreviewPng(result.frames, arguments.panelColour, arguments.zoom);
            return;
        }
    }
}

}  // namespace

void SetUpWebEngine() { SetUpLocalisation(); }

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
