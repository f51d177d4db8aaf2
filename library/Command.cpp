// oled2coe's command lines as values (oledcoe/command.h) and its option words (oledcoe/words.h):
// the browser module's one way in, with the program's own messages and names.
#include <algorithm>
#include <exception>
#include <new>

#include "core/Exception.h"
#include "core/Packing.h"
#include "core/PanelPicture.h"
#include "core/PathRule.h"
#include "core/PixelFormat.h"
#include "core/convert/Arguments.h"
#include "core/convert/Engine.h"
#include "core/convert/GlyphMemory.h"
#include "core/convert/Localisation.h"
#include "core/convert/MemoryFiles.h"
#include "core/convert/PictureSize.h"
#include "core/convert/PreviewPng.h"
#include "core/memory/MemoryFormat.h"
#include "core/text/OptionWords.h"
#include "library/Rooms.h"
#include "oledcoe/command.h"
#include "oledcoe/words.h"
#include "platform/input/Input.h"

namespace {

using oledcoe::CommandResult;

// The picture's frames into the memory through the engine's one conversion, its warnings as the
// command line words them, also when the picture then fails.
void AddFramesOf(const std::string& picture, const TArguments& arguments, bool allFrames,
                 TMemoryImage& memory, CommandResult& result) {
    // The texts go to the result and the memory's own list is emptied, because Convert passes the
    // same memory again for the next picture: a warning left in it would be told a second time.
    const auto keepWarnings = [&] {
        for (const TWarning& warning : memory.warnings)
            result.warnings.push_back(WarningText(warning));
        memory.warnings.clear();
    };
    try {
        // An empty operand stands for no picture file, so the source is then a default one instead
        // of a file with an empty path.
        AddFrames(memory, picture.empty() ? TSource{} : TSource::File(picture), arguments,
                  allFrames);
    } catch (const std::exception&) {
        keepWarnings();
        throw;
    }
    keepWarnings();
}

// The frames are replaced, not added to, so whatever an earlier call left in the result is gone.
void SetFrames(const std::vector<TInkGrid>& frames, CommandResult& result) {
    result.frames.clear();
    for (const TInkGrid& frame : frames) result.frames.push_back(ApiGridOf(frame));
}

// Fills the text, names, bytes and palette of the result, and hands the preview frames back apart,
// since LitSheet still needs them as ink grids after SetFrames has turned them into the API's
// type.
void Deliver(const TMemoryImage& memory, const std::string& picture, const TArguments& arguments,
             CommandResult& result, std::vector<TInkGrid>& frames) {
    const TFormat format = OutputFormat(arguments);
    const bool toStandardOutput = arguments.output == kStandardStream;
    // With standard output there is no file to name, so the picture's own path stands in wherever
    // a path is needed for the text or the palette; result.name is still the stream's name.
    const std::string outputPath =
        toStandardOutput ? picture : OutputPathOf(picture, arguments.output, format);
    result.output = MemoryFileText(memory, arguments, format, outputPath);
    result.name =
        toStandardOutput ? std::string(kStandardStream) : std::string(ExtractFileName(outputPath));
    result.memory = memory.bytes;
    if (WritesPaletteFile(arguments, format)) {
        result.paletteOutput = PaletteFileText(arguments, format, outputPath);
        result.paletteName = ExtractFileName(PalettePathOf(outputPath));
    }
    // The frames are unpacked from the bytes just made and not kept from the picture, so a preview
    // shows what the memory holds.
    frames = PreviewedFrames(PanelFramesOf(memory.bytes, arguments.packing), arguments);
}

// The preview picture's pixels as --preview-png draws them, without its PNG. A monochrome
// memory's frames lit in the panel's colour, a grey or colour memory's pixels each as it lights;
// one past PNG's sane sizes is refused as --preview-png refuses it.
void LitSheet(const TArguments& arguments, const std::vector<TInkGrid>& frames,
              CommandResult& result) {
    if (frames.empty()) return;
    const TPanelLook look{arguments.panelColour, arguments.zoom, arguments.Gap()};
    const bool mono = arguments.packing.pixel == TPixelFormat::Mono;
    // Only one of the two kinds of frame is used: ink grids for a mono memory, lit pixels for the
    // others. The lit ones are read from result.memory, so that must be filled before this
    // function is called.
    const std::vector<TLitFrame> lit =
        mono ? std::vector<TLitFrame>{} : LitFramesOf(result.memory, arguments);
    const TPanelSheet sheet = mono ? PanelSheetOf(frames, look) : PanelSheetOf(lit, look);
    // A side may be up to 1048576 and the whole sheet up to 134217728 pixels. A sheet of
    // 20000x10000 passes on its sides but has 200000000 pixels, so it is caught by the product.
    if (sheet.width > (1u << 20) || sheet.height > (1u << 20) ||
        sheet.width * sheet.height > (1u << 27)) {
        // What PreviewPng returns is dropped: it is called for the refusal it raises, in its own
        // words. Nothing else here keeps such a sheet from the resize below.
        if (mono)
            PreviewPng(frames, look.lit, look.zoom, look.gap);
        else
            PreviewPng(lit, look.zoom, look.gap);
    }
    oledcoe::RgbPicture& picture = result.preview;
    picture.width = static_cast<int>(sheet.width);
    picture.height = static_cast<int>(sheet.height);
    // Three bytes a pixel with no padding: a sheet 128 wide has rows of 384 bytes, and row 2
    // starts at byte 768.
    const std::size_t stride = sheet.width * 3;
    picture.rgb.resize(stride * sheet.height);
    for (std::uint64_t y = 0; y < sheet.height; ++y) {
        const auto row = std::span(picture.rgb).subspan(y * stride, stride);
        if (mono)
            PanelPictureRow(frames, sheet, look.lit, y, row);
        else
            PanelPictureRow(lit, sheet, y, row);
    }
}

// The text of every operand is added to result.output in turn, while memory, frames and the
// palette in use are overwritten each time. After the loop they belong to the last operand, and so
// does the preview.
void Show(const TArguments& arguments, CommandResult& result) {
    std::vector<TInkGrid> frames;
    TArguments shown = arguments;  // with the palette beside an indexed memory
    for (const std::string& path : arguments.operands) {
        if (arguments.operands.size() > 1) result.output += path + ":\n";
        if (arguments.fonts.cell) {
            result.output += ShownGlyphMemory(ReadMemoryFile(path), path, arguments);
        } else {
            // Each file starts again from the caller's arguments, so a palette found beside one
            // memory doesn't colour the next. The palette is taken before the bytes are read, as
            // the reading and the preview both go by these arguments.
            shown = arguments;
            TakePaletteBeside(shown, path, ShownFormat(shown, path));
            result.memory = MemoryFileBytes(path, shown);
            frames = PreviewedFrames(PanelFramesOf(result.memory, shown.packing), shown);
            result.output += FramesText(frames, result.memory, shown, PreviewCells(), false);
        }
    }
    SetFrames(frames, result);
    // A glyph memory leaves frames and result.memory unset in the loop, so no sheet is drawn for
    // it.
    if (arguments.previewPng && !arguments.fonts.cell) LitSheet(shown, frames, result);
}

// The glyph memory as the command line would write it, the cells being the caller's to draw.
void Glyphs(const TArguments& arguments, CommandResult& result) {
    // Dereferenced without a test, as is the list of characters below, so this mode may only be
    // run with both set.
    const std::string& output = *arguments.output;
    const bool toStandardOutput = output == kStandardStream;
    // The memory never replaces the font or the list of characters it is made from.
    if (!toStandardOutput) {
        // The paths returned are dropped: the calls are there to refuse an output that is one of
        // the inputs, and they come before the glyphs are made.
        OutputPathOf(arguments.fonts.font, output);
        OutputPathOf(*arguments.fonts.glyphs, output);
    }
    TGlyphMemory memory = GlyphMemoryOf(arguments);
    result.warnings = std::move(memory.warnings);
    result.output = std::move(memory.text);
    result.name =
        toStandardOutput ? std::string(kStandardStream) : std::string(ExtractFileName(output));
}

// The arguments are changed in place: the size found from the first picture then holds for every
// picture, and for packing, writing and previewing alike.
void Convert(TArguments& arguments, CommandResult& result) {
    if (arguments.frames) {
        try {
            // If SizedFor throws, the assignment never happens and the arguments stay as they were
            // given, so the loop below can go on with them.
            arguments = SizedFor(arguments.operands.front(), arguments);
        } catch (const std::exception&) {
            // The picture's own fault is told as its frames are read.
        }
    } else {
        arguments = SizedFor(arguments.operands.front(), arguments);
    }
    // One memory takes the frames of all operands, in the order they were given.
    TMemoryImage memory;
    for (const std::string& picture : arguments.operands) {
        // Each picture is checked against the output, not just the first, and before its frames
        // are read. An output that isn't set also differs from the stream's name, so it takes this
        // branch too.
        if (arguments.output != kStandardStream) OutputPathOf(picture, arguments.output);
        AddFramesOf(picture, arguments, arguments.frames, memory, result);
    }
    std::vector<TInkGrid> frames;
    // The first operand names the output of the whole run. Deliver has to come before LitSheet,
    // which reads the memory it stores.
    Deliver(memory, arguments.operands.front(), arguments, result, frames);
    SetFrames(frames, result);
    if (arguments.previewPng) LitSheet(arguments, frames, result);
}

void Run(TArguments& arguments, CommandResult& result) {
    // There is no default case: a mode without a case of its own would leave the result empty.
    switch (arguments.mode) {
        case TMode::Help:
            result.output = UsageText();
            return;
        case TMode::Version:
            // The version is a string literal, joined to its neighbours as the program is
            // compiled: "oled2coe (oledcoe) 1.0.0" and a line end.
            result.output = "oled2coe (oledcoe) " OLEDCOE_VERSION_STRING "\n";
            return;
        case TMode::Presets:
            result.output = PresetTable();
            return;
        case TMode::Show:
            return Show(arguments, result);
        case TMode::Glyphs:
            return Glyphs(arguments, result);
        case TMode::Convert:
            return Convert(arguments, result);
    }
}

template <typename TValue>
void AddWords(const TOptionWords<TValue>& table,
              std::vector<std::pair<std::string, std::vector<std::string>>>& lists) {
    // A word is kept only if the table gives that same word back for its value. Where two words
    // mean one value, the second spelling is still parsed but not offered as a separate choice.
    std::vector<std::string> words;
    for (const TWord<TValue>& known : table.words)
        if (table.WordOf(known.value) == known.word) words.emplace_back(known.word);
    lists.emplace_back(std::string(table.option), std::move(words));
}

}  // namespace

OLEDCOE_BEGIN_NAMESPACE

CommandResult RunCommand(std::span<const std::string_view> words) {
    // The handlers are tried from the top, so the particular kinds must stay above std::exception.
    // Below it, a std::bad_alloc would be reported as Other with no id.
    try {
        TArguments arguments = ParseArguments(words);
        // One call returns one output, so "a.png b.png" is refused here, while the same two with
        // --frames go into one memory.
        if (arguments.mode == TMode::Convert && !arguments.frames && arguments.operands.size() > 1)
            throw EUsageError(
                Tr("the module converts one picture a call, or several with --frames"));
        CommandResult result;
        Run(arguments, result);
        return result;
    } catch (const EUsageError& error) {
        throw CommandError(ErrorCode::Usage, static_cast<int>(error.Id()), error.what(), {}, 0);
    } catch (const Exception& error) {
        const auto* format = dynamic_cast<const ECoeFormatError*>(&error);
        throw CommandError(ApiCodeOf(error), static_cast<int>(error.Id()), ShownMessage(error),
                           error.Reason(), format ? format->Line() : 0);
    } catch (const std::bad_alloc&) {
        // The standard exception has no message id, so the rooms' own is made here for its id and
        // words.
        const EOutOfMemory error;
        throw CommandError(ErrorCode::OutOfMemory, static_cast<int>(error.Id()),
                           ShownMessage(error), {}, 0);
    } catch (const Error&) {
        // An Error is already in the API's form and goes on unchanged, keeping its code and id.
        throw;
    } catch (const std::exception& error) {
        throw CommandError(ErrorCode::Other, 0, error.what(), {}, 0);
    }
}

void UseLocale(std::string (*catalogueFolder)()) { SetUpLocalisation(catalogueFolder); }

// The lists come back in the order of these calls, so a front end sees a new option where its call
// is put.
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
    for (const TPreset& preset : ::Presets()) presets.emplace_back(preset.name);
    lists.emplace_back("preset", std::move(presets));
    return lists;
}

OLEDCOE_END_NAMESPACE
