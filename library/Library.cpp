// The public API over the rooms: each call converts its plain types to the rooms' own and their
// exceptions to oledcoe::Error.
#include <exception>
#include <new>

#include "core/Exception.h"
#include "core/Packing.h"
#include "core/PathRule.h"
#include "core/PixelFormat.h"
#include "core/Presets.h"
#include "core/convert/Arguments.h"
#include "core/convert/Engine.h"
#include "core/convert/MemoryFile.h"
#include "core/convert/PreviewPng.h"
#include "core/memory/LayoutWords.h"
#include "core/memory/MemoryFormat.h"
#include "core/text/OptionWords.h"
#include "core/text/Translation.h"
#include "library/Rooms.h"
#include "oledcoe/oledcoe.h"
#include "platform/files/ReplaceFile.h"
#include "platform/graphics/ByteSource.h"
#include "platform/input/Input.h"

OLEDCOE_BEGIN_NAMESPACE

namespace {

// The library's own refusals, each with its id (after the rooms' message ids), code, text and
// reason.
enum class TFault {
    // The numbers run on from here, up to 1007 for BadValue, and reach callers as the error's id.
    // A new fault belongs at the end, or the ids after it would shift.
    GridInk = 1000,
    NoFormat,
    BadPanel,
    NotInk,
    GridSize,
    ShortFrame,
    NotValues,
    BadValue
};

// The id is the fault's own number, so a row holds only the rest. BadValue's text has a %s too,
// filled with the value that was refused.
struct TFaultRow {
    TFault fault;
    ErrorCode code;
    const char* text;  // %s: the path, for NoFormat
    const char* reason;
};

// Rows are found by their fault and not by position, so their order is free, but each fault needs
// one to get its own code and text.
constexpr TFaultRow kFaults[] = {
    {TFault::GridInk, ErrorCode::BadGrid, "the grid's size does not match its ink", "bad grid"},
    {TFault::NoFormat, ErrorCode::NoFormat, "the path %s has no memory format's extension",
     "no format"},
    {TFault::BadPanel, ErrorCode::BadPanel, "the panel is not one the library packs", "bad panel"},
    {TFault::NotInk, ErrorCode::BadPanel,
     "ink is packed for a mono panel; PackValues packs the others", "not ink"},
    {TFault::GridSize, ErrorCode::BadGrid, "the grid is not the panel's size after its turn",
     "size mismatch"},
    {TFault::ShortFrame, ErrorCode::ShortFrame, "fewer bytes than a frame of the panel",
     "short frame"},
    {TFault::NotValues, ErrorCode::BadPanel, "values are packed for a grey or colour panel in rows",
     "not values"},
    {TFault::BadValue, ErrorCode::Usage, "%s is none of its values", "bad value"},
};

// The argument fills the %s of a text that has one; the other faults are raised without it.
Error LibraryError(TFault fault, const std::string& argument = {}) {
    for (const TFaultRow& row : kFaults)
        if (row.fault == fault)
            return Error(row.code, static_cast<int>(fault), FormatMessage(row.text, argument),
                         row.reason);
    // Reached only by a fault with no row in the table; it still carries its id.
    return Error(ErrorCode::Other, static_cast<int>(fault), "failed", {});
}

// A memory format as the API names it; the font formats of glyph memories have no name there.
std::optional<Format> PublicFormatOf(TFormat format) {
    // Indexed by the rooms' TFormat, so the entries must keep its order. The font formats lie past
    // the end of the table and come out as no format.
    static constexpr Format kFormats[] = {Format::Coe, Format::Mif, Format::Mem, Format::Hex,
                                          Format::Bin, Format::C,   Format::Xbm};
    const auto at = static_cast<std::size_t>(format);
    if (at >= std::size(kFormats)) return std::nullopt;
    return kFormats[at];
}

// A value of the API's enums as the caller gave it, checked before anything reads it: a cast
// integer outside the enum would index tables and pick formats no one asked for.
template <typename TEnum>
TEnum Checked(TEnum value, TEnum last, const char* what) {
    // The last value must be the enum's highest, as everything from 0 up to it is taken. A dither
    // cast from 9 is refused as "the dither 9 is none of its values". The value is returned so
    // that the check can stand inside an expression.
    const int n = static_cast<int>(value);
    if (n < 0 || n > static_cast<int>(last))
        throw LibraryError(TFault::BadValue, std::string(what) + " " + std::to_string(n));
    return value;
}

// Checks only the three enums, and throws on a bad one; the sizes, the turn and the offset are
// copied as they are. CheckPanel is what holds those to their limits.
TPacking PackingOf(const Panel& panel) {
    Checked(panel.layout, Layout::Rows, "the layout");
    Checked(panel.bitOrder, BitOrder::Msb, "the bit order");
    Checked(panel.pixel, PixelFormat::Rgb888, "the pixel format");
    TPacking packing;
    packing.width = panel.width;
    packing.height = panel.height;
    packing.turn = panel.turn;
    packing.mirror = panel.mirror;
    packing.layout = panel.layout == Layout::Pages ? TLayout::Pages : TLayout::Rows;
    packing.bitOrder = panel.bitOrder == BitOrder::Lsb ? TBitOrder::Lsb : TBitOrder::Msb;
    packing.memoryWidth = panel.memoryWidth;
    packing.columnOffset = panel.columnOffset;
    // The pixel format is carried over by its number, unlike the layout and bit order, so
    // PixelFormat and TPixelFormat must list their values in the same order.
    packing.pixel = static_cast<TPixelFormat>(static_cast<int>(panel.pixel));
    return packing;
}

// The way back from PackingOf, field for field, used for the presets. A field added to one needs
// adding to the other.
Panel PanelOf(const TPacking& packing) {
    Panel panel;
    panel.width = packing.width;
    panel.height = packing.height;
    panel.turn = packing.turn;
    panel.mirror = packing.mirror;
    panel.layout = packing.layout == TLayout::Pages ? Layout::Pages : Layout::Rows;
    panel.bitOrder = packing.bitOrder == TBitOrder::Lsb ? BitOrder::Lsb : BitOrder::Msb;
    panel.memoryWidth = packing.memoryWidth;
    panel.columnOffset = packing.columnOffset;
    panel.pixel = static_cast<PixelFormat>(static_cast<int>(packing.pixel));
    return panel;
}

// The quiet flag isn't set here: whether warnings are wanted depends on the call, so each caller
// sets it on what it gets back.
TInkOptions InkOptionsOf(const InkOptions& ink) {
    if (ink.threshold && (*ink.threshold < 0 || *ink.threshold > 255))
        throw LibraryError(TFault::BadValue, "the threshold " + std::to_string(*ink.threshold));
    TInkOptions options;
    options.threshold = ink.threshold;
    options.blackBackground = ink.blackBackground;
    static constexpr TDither kDithers[] = {TDither::None, TDither::FloydSteinberg,
                                           TDither::Atkinson, TDither::Ordered};
    // Checked runs inside the index, so a number outside the enum throws before the table is read.
    // The table's order is that of Dither.
    options.dither = kDithers[static_cast<int>(Checked(ink.dither, Dither::Ordered, "the dither"))];
    options.invert = ink.invert;
    options.offsetX = ink.offsetX;
    options.offsetY = ink.offsetY;
    options.fit = ink.fit;
    return options;
}

TFormat FormatOf(Format format) {
    static constexpr TFormat kFormats[] = {TFormat::Coe, TFormat::Mif, TFormat::Mem, TFormat::Hex,
                                           TFormat::Bin, TFormat::C,   TFormat::Xbm};
    return kFormats[static_cast<int>(Checked(format, Format::Xbm, "the format"))];
}

TInkGrid GridOf(const InkGrid& grid) {
    // The signs are tested first because the casts would hide them: -1 by -1 becomes the largest
    // size_t squared, which wraps to 1 and would match a grid holding a single ink value.
    // Multiplying as size_t also keeps large sides from overflowing int.
    if (grid.width < 0 || grid.height < 0 ||
        grid.ink.size() !=
            static_cast<std::size_t>(grid.width) * static_cast<std::size_t>(grid.height))
        throw LibraryError(TFault::GridInk);
    TInkGrid out(grid.width, grid.height);
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x) out.Set(x, y, grid.At(x, y));
    return out;
}

// A format the caller names wins over the path's extension. It isn't checked here; FormatOf does
// that when the format is used.
Format FormatNamedBy(const std::string& path, std::optional<Format> format) {
    if (format) return *format;
    // This is the API's FormatOfPath, which gives nothing for a font format's extension, so such a
    // path ends in the NoFormat error as an unknown one does.
    if (const auto known = FormatOfPath(path)) return *known;
    throw LibraryError(TFault::NoFormat, path);
}

Warning WarningOf(const TWarning& warning) {
    // Indexed by the room's warning kind with no range check, so the entries must follow that
    // enum's order, and a kind added there needs its entry here.
    static constexpr WarningKind kKinds[] = {WarningKind::GreyAsInk,
                                             WarningKind::TransparentOnWhite,
                                             WarningKind::TransparentOnBlack,
                                             WarningKind::Cropped,
                                             WarningKind::PaddedWithInk,
                                             WarningKind::FirstFrameOnly,
                                             WarningKind::OrientationNotApplied,
                                             WarningKind::MissingGlyph,
                                             WarningKind::TextCut};
    return Warning{kKinds[static_cast<int>(warning.kind)], warning.count, WarningText(warning)};
}

// Runs a call of the rooms, turning their failures into the API's.
template <typename TCall>
auto Guarded(TCall call) -> decltype(call()) {
    try {
        return call();
    } catch (const Exception& failure) {
        throw Error(ApiCodeOf(failure), static_cast<int>(failure.Id()), failure.what(),
                    failure.Reason());
    } catch (const std::bad_alloc&) {
        // Made only for its id and its words, which std::bad_alloc can't give.
        const EOutOfMemory failure;
        throw Error(ErrorCode::OutOfMemory, static_cast<int>(failure.Id()), failure.what(), {});
    }
}

void CheckPanel(const Panel& panel) {
    // Called for its checks and its result dropped: an enum out of range is reported by name, as a
    // usage error, before the general refusal below.
    PackingOf(panel);
    // A memory width of 0 means none is given, and then no column offset is allowed. With 132
    // columns, a panel 128 wide fits at offset 2 (130) but not at 5 (133). In pages a byte holds
    // eight rows, so a height of 64 passes and 60 doesn't; pages are for mono only.
    if (panel.width < 1 || panel.width > 1024 || panel.height < 1 || panel.height > 1024 ||
        (panel.layout == Layout::Pages && panel.height % 8 != 0) || !IsTurn(panel.turn) ||
        panel.columnOffset < 0 ||
        (panel.memoryWidth != 0 &&
         (panel.memoryWidth > 1024 || panel.columnOffset + panel.width > panel.memoryWidth)) ||
        (panel.memoryWidth == 0 && panel.columnOffset != 0) || static_cast<int>(panel.pixel) < 0 ||
        static_cast<int>(panel.pixel) > static_cast<int>(PixelFormat::Rgb888) ||
        (panel.pixel != PixelFormat::Mono && panel.layout == Layout::Pages))
        throw LibraryError(TFault::BadPanel);
}

}  // namespace

// Can throw for an enum out of range, as PackingOf checks those, but doesn't hold the sizes to
// their limits. The functions below run CheckPanel before they rely on it.
std::size_t Panel::FrameBytes() const { return PackingOf(*this).FrameBytes(); }

std::vector<InkGrid> ReadPicture(const std::string& path, const Panel& panel, const InkOptions& ink,
                                 bool allFrames, const std::function<void(const Warning&)>& warn) {
    CheckPanel(panel);
    return Guarded([&] {
        // The callback is held by reference, which is enough because the reading ends before this
        // call returns. An empty std::function would throw if called, hence the test.
        const TWarn passOn = [&warn](const TWarning& warning) {
            if (!warn) return;
            warn(WarningOf(warning));
        };
        TInkOptions options = InkOptionsOf(ink);
        // Without a callback nobody would hear the warnings, so the reading is told to be quiet.
        options.quiet = !warn;
        std::vector<InkGrid> grids;
        for (const TInkGrid& grid :
             InkGridsOf(path, PackingOf(panel).PictureSize(), options, allFrames, passOn))
            grids.push_back(ApiGridOf(grid));
        return grids;
    });
}

std::vector<std::uint8_t> Pack(const InkGrid& grid, const Panel& panel) {
    CheckPanel(panel);
    // The size the picture has after the panel's turn: with a quarter turn, a 128x64 panel takes a
    // grid of 64x128.
    const TPanelSize size = PackingOf(panel).PictureSize();
    if (panel.pixel != PixelFormat::Mono) throw LibraryError(TFault::NotInk);
    if (grid.width != size.width || grid.height != size.height)
        throw LibraryError(TFault::GridSize);
    // GridOf compares the ink with the grid's sides; the tests above have looked only at the
    // sides.
    return Guarded([&] { return FrameBytesOf(GridOf(grid), PackingOf(panel)); });
}

InkGrid Unpack(std::span<const std::uint8_t> frameBytes, const Panel& panel) {
    CheckPanel(panel);
    // The panel is checked first, since its frame size is only meaningful for a panel within the
    // limits. Too few bytes are refused, but extra ones are allowed: given two frames, only the
    // first is unpacked.
    if (frameBytes.size() < panel.FrameBytes()) throw LibraryError(TFault::ShortFrame);
    return Guarded([&] {
        const TPacking packing = PackingOf(panel);
        const TInkGrid held = UnpackedPanel(frameBytes.first(panel.FrameBytes()), packing);
        // What was unpacked lies as the panel holds it; PictureGrid brings it back to the
        // picture's orientation, the one Pack takes.
        return ApiGridOf(PictureGrid(held, packing));
    });
}

std::optional<Format> FormatOfPath(std::string_view path) {
    // The leading :: picks the rooms' function; without it this one would call itself. The rooms
    // also know the font formats, which PublicFormatOf turns into no format.
    const auto format = ::FormatOfPath(path);
    if (!format) return std::nullopt;
    return PublicFormatOf(*format);
}

std::string MemoryText(Format format, std::span<const std::uint8_t> bytes, const Panel& panel,
                       std::size_t frames, const std::string& name) {
    CheckPanel(panel);
    return Guarded([&] {
        const TPacking packing = PackingOf(panel);
        // The shape describes the memory to the writer: the name made into an identifier, the
        // panel's sides, the frame count and the layout in words.
        TMemoryShape shape{IdentifierOf(name), panel.width, panel.height, frames,
                           LayoutInWords(packing)};
        // The size of a word goes with the pixel format. A caller who reads the file back with the
        // panel passes the same number to MemoryBytes.
        shape.wordBits = WordBits(packing.pixel);
        return ::MemoryText(FormatOf(format), bytes, shape);
    });
}

// The whole text is made before the file is touched, so a bad panel, an unknown extension or a
// failure in the writing of the text leaves an existing file as it was.
void WriteMemoryFile(const std::string& path, std::span<const std::uint8_t> bytes,
                     const Panel& panel, std::size_t frames, std::optional<Format> format) {
    const Format chosen = FormatNamedBy(path, format);
    const std::string_view file = ExtractFileName(path);
    // The memory is named after the file's stem: "out/logo.coe" gives "logo". Without a dot rfind
    // returns npos, and substr then takes the whole name.
    const std::string text =
        MemoryText(chosen, bytes, panel, frames, std::string(file.substr(0, file.rfind('.'))));
    Guarded([&] { ReplaceFile(path, text); });
}

// With no panel to go by, no word size is passed and MemoryBytes uses its default. The overload
// that takes a panel passes the size its pixels need.
std::vector<std::uint8_t> ReadMemoryFile(const std::string& path, std::optional<Format> format) {
    const Format chosen = FormatNamedBy(path, format);
    return Guarded([&] { return MemoryBytes(FormatOf(chosen), ReadMemoryFileText(path)); });
}

std::vector<PixelGrid> ReadPictureValues(const std::string& path, const Panel& panel,
                                         const InkOptions& ink, bool allFrames) {
    CheckPanel(panel);
    return Guarded([&] {
        const TPacking packing = PackingOf(panel);
        TInkOptions options = InkOptionsOf(ink);
        // This call has no callback for warnings, so the reading is kept quiet and gets an empty
        // one.
        options.quiet = true;
        std::vector<PixelGrid> grids;
        for (const TPanelPixels& pixels :
             PanelPixelsOf(path, packing.PictureSize(), options, allFrames, {})) {
            // Here the RGB pixels become values of the panel's pixel format, so dithering and
            // inverting are applied at this step, frame by frame.
            TPixelGrid values = PixelGridOf(pixels.width, pixels.height, pixels.rgb, packing.pixel,
                                            options.dither, options.invert);
            grids.push_back({values.width, values.height, std::move(values.values)});
        }
        return grids;
    });
}

std::vector<std::uint8_t> PackValues(const PixelGrid& grid, const Panel& panel) {
    CheckPanel(panel);
    const TPacking packing = PackingOf(panel);
    const TPanelSize size = packing.PictureSize();
    // Ink and values have separate ways in: a mono panel is refused here as a grey or colour one
    // is in Pack.
    if (panel.pixel == PixelFormat::Mono || panel.layout != Layout::Rows)
        throw LibraryError(TFault::NotValues);
    // The sides are compared before the count, so the product below is only taken for sides that
    // already match the panel's.
    if (grid.width != size.width || grid.height != size.height ||
        grid.values.size() !=
            static_cast<std::size_t>(grid.width) * static_cast<std::size_t>(grid.height))
        throw LibraryError(TFault::GridSize);
    return Guarded([&] {
        return PixelFrameBytesOf(TPixelGrid{grid.width, grid.height, grid.values}, packing);
    });
}

PixelGrid UnpackValues(std::span<const std::uint8_t> frameBytes, const Panel& panel) {
    CheckPanel(panel);
    if (panel.pixel == PixelFormat::Mono || panel.layout != Layout::Rows)
        throw LibraryError(TFault::NotValues);
    // As in Unpack, bytes past the first frame are allowed and left unread.
    if (frameBytes.size() < panel.FrameBytes()) throw LibraryError(TFault::ShortFrame);
    return Guarded([&] {
        const TPacking packing = PackingOf(panel);
        const TPixelGrid held = UnpackedPixels(frameBytes.first(panel.FrameBytes()), packing);
        // Back to the picture's orientation, point by point as the packing took them.
        const TPanelSize size = packing.PictureSize();
        // Made with the picture's sides, which a quarter turn swaps, but with as many values as
        // the panel holds.
        PixelGrid picture{size.width, size.height, std::vector<std::uint32_t>(held.values.size())};
        // The loop walks the panel's points and asks where each belongs in the picture, so every
        // value read is put down at its own place.
        for (int y = 0; y < packing.height; ++y)
            for (int x = 0; x < packing.width; ++x) {
                const TPoint to = PicturePointOf(x, y, packing);
                // The values lie row by row: in a picture 64 wide, the point x 3, y 2 is at 2 * 64
                // + 3 = 131.
                picture.values[static_cast<std::size_t>(to.y * size.width + to.x)] = held.At(x, y);
            }
        return picture;
    });
}

std::vector<std::uint8_t> ReadMemoryFile(const std::string& path, const Panel& panel,
                                         std::optional<Format> format) {
    const Format chosen = FormatNamedBy(path, format);
    return Guarded([&] {
        // The word size comes from the panel's pixel format, so the file's words are split into
        // bytes as that format needs.
        return MemoryBytes(FormatOf(chosen), ReadMemoryFileText(path),
                           WordBits(PackingOf(panel).pixel));
    });
}

std::vector<Preset> Presets() {
    std::vector<Preset> presets;
    // The :: picks the rooms' table; the plain name would be this function itself.
    for (const TPreset& preset : ::Presets()) {
        std::optional<Format> format;
        // The preset names its format with an option word. A word the table doesn't know leaves
        // the format unset, and so does a font format.
        if (const auto known = kFormatWords.Named(preset.format)) format = PublicFormatOf(*known);
        // A preset whose word for the C style isn't in the table gets the plain style.
        const TCStyle style = kCStyleWords.Named(preset.cStyle).value_or(TCStyle::Plain);
        // The panel always has some size, so the flag after it tells whether the preset itself set
        // one. The C style is passed on by its number, so both enums must keep one order.
        presets.push_back(
            {std::string(preset.name), PanelOf(PackingOfPreset(preset)), preset.size.has_value(),
             format, static_cast<CStyle>(static_cast<int>(style)), std::string(preset.setUp)});
    }
    return presets;
}

const char* ErrorName(ErrorCode code) {
    // With no default case, a compiler that warns about unhandled enum values will point out a new
    // code. A number cast from outside the enum leaves the switch and is named "other". The names
    // are string literals, so callers never free them.
    switch (code) {
        case ErrorCode::Usage:
            return "usage";
        case ErrorCode::BadPanel:
            return "bad panel";
        case ErrorCode::BadGrid:
            return "bad grid";
        case ErrorCode::ShortFrame:
            return "short frame";
        case ErrorCode::NoFormat:
            return "no format";
        case ErrorCode::UnknownKind:
            return "unknown kind";
        case ErrorCode::FileOpen:
            return "file open";
        case ErrorCode::FileRead:
            return "file read";
        case ErrorCode::FileCreate:
            return "file create";
        case ErrorCode::FileWrite:
            return "file write";
        case ErrorCode::BadPicture:
            return "bad picture";
        case ErrorCode::TooLarge:
            return "too large";
        case ErrorCode::BadMemoryFile:
            return "bad memory file";
        case ErrorCode::Font:
            return "font";
        case ErrorCode::OutOfMemory:
            return "out of memory";
        case ErrorCode::Other:
            break;
    }
    return "other";
}

namespace {

TSource SourceOf(const Source& source) {
    // A path wins over bytes when both are set. With neither, the source is zero bytes long, which
    // is how a text alone comes through.
    if (!source.path.empty()) return TSource::File(source.path);
    return TSource::Bytes(
        {reinterpret_cast<const std::uint8_t*>(source.bytes.data()), source.bytes.size()},
        source.name);
}

// What a memory is named after: the picture's file, the bytes' name, else "text" for a text alone.
std::string NamedAfter(const Source& source) {
    if (!source.path.empty()) return source.path;
    return source.name.empty() ? std::string("text") : source.name;
}

// The name the memory file gets: the output's, else the picture's stem with the format's extension.
std::string FileNameOf(const std::string& namedAfter, const std::optional<std::string>& output,
                       TFormat format) {
    // Only the last part of the output's path is kept. The stream's name counts as no output, so
    // the name is then made from the picture.
    if (output && *output != kStandardStream) return std::string(ExtractFileName(*output));
    const std::string_view file = ExtractFileName(namedAfter);
    // Only what follows the last dot is dropped: "pics/my.logo.png" keeps "my.logo". A name
    // without a dot is kept whole.
    return std::string(file.substr(0, file.rfind('.'))) + std::string(ExtensionOf(format));
}

// Takes the memory by value, so that a caller can move it in and its bytes can be moved on without
// a copy.
Result ResultOf(TMemoryImage memory, const TConvertOptions& options, TFormat format,
                const std::string& fileName) {
    Result result;
    result.file = MemoryFileText(memory, options, format, fileName);
    result.fileName = fileName;
    result.frames = memory.frames;
    for (const TWarning& warning : memory.warnings) result.warnings.push_back(WarningOf(warning));
    // Moved last, since MemoryFileText above still has to read the bytes.
    result.memory = std::move(memory.bytes);
    return result;
}

// Refuses bad options before any picture is read: the panel first, then each enum and number as it
// is copied. The format is always set here, so Convert can dereference it.
TConvertOptions ConvertOptionsOf(const Options& options) {
    CheckPanel(options.panel);
    TConvertOptions convert;
    convert.packing = PackingOf(options.panel);
    convert.ink = InkOptionsOf(options.ink);
    convert.ink.quiet = !options.warnings;
    convert.format = FormatOf(options.format);
    if (!options.name.empty()) convert.name = options.name;
    // The style is passed on by its number once it is known to be in range, so CStyle and TCStyle
    // must list their values in one order. The alignment below is treated the same way.
    convert.c.style = static_cast<TCStyle>(
        static_cast<int>(Checked(options.cStyle, CStyle::Lvgl, "the C style")));
    convert.c.type = options.cType;
    convert.c.progmem = options.progmem;
    convert.c.valuesALine = options.bytesPerLine;
    convert.frames = options.allFrames;
    convert.delays = options.delays;
    convert.maxPixels = options.maxPixels;
    // At least one frame must be allowed; 0 or a negative number is refused by name.
    if (options.maxFrames < 1)
        throw LibraryError(TFault::BadValue,
                           "the most frames " + std::to_string(options.maxFrames));
    convert.maxFrames = options.maxFrames;
    convert.exifOrientation = options.exifOrientation;
    if (options.text) {
        const Text& text = *options.text;
        convert.fonts.text = EscapedText(text.text);
        convert.fonts.font = text.font;
        convert.fonts.fontSize = text.pixelSize;
        convert.fonts.align = static_cast<TAlign>(
            static_cast<int>(Checked(text.align, Align::Right, "the alignment")));
        convert.fonts.lineSpacing = text.lineSpacing;
        convert.fonts.textAt = std::pair{text.x, text.y};
    }
    return convert;
}

}  // namespace

Result Convert(const Source& source, const Options& options) {
    const TConvertOptions convert = ConvertOptionsOf(options);
    return Guarded([&] {
        TMemoryImage memory;
        AddFrames(memory, SourceOf(source), convert, options.allFrames);
        const TFormat format = *convert.format;
        // No output is passed, so the file's name is the source's stem with the format's
        // extension.
        return ResultOf(std::move(memory), convert, format,
                        FileNameOf(NamedAfter(source), std::nullopt, format));
    });
}

Result ConvertArguments(std::span<const std::string_view> words, const Source& source) {
    return Guarded([&] {
        // The source is the picture operand (none for a text alone).
        std::vector<std::string_view> all(words.begin(), words.end());
        const std::string_view picture = source.path.empty() ? source.name : source.path;
        // With neither a path nor bytes no operand is added, and the words must then describe a
        // text by themselves. The view points into the source, which outlives the parsing.
        if (!source.path.empty() || !source.bytes.empty()) {
            // Ends the options, so that a picture called "-logo.png" is read as an operand and not
            // as an option.
            all.emplace_back("--");
            all.push_back(picture);
        }
        const TArguments arguments = ParseArguments(all);
        // The source already counts as an operand, so a picture named among the words makes two
        // and is refused. The other modes don't convert and have no result to return here.
        if (arguments.mode != TMode::Convert || arguments.operands.size() > 1)
            throw EUsageError(
                Tr("one picture is converted: no --show, --glyphs, --help, "
                   "--version or --preset list, and one PICTURE"));
        TMemoryImage memory;
        AddFrames(memory, SourceOf(source), arguments, arguments.frames);
        const TFormat format = OutputFormat(arguments);
        Result result = ResultOf(std::move(memory), arguments, format,
                                 FileNameOf(NamedAfter(source), arguments.output, format));
        if (arguments.previewPng) {
            // The frames are read back from result.memory, as the image itself was moved into the
            // result above.
            const std::string png = PreviewPng(
                PreviewedFrames(PanelFramesOf(result.memory, arguments.packing), arguments),
                arguments.panelColour, arguments.zoom);
            // The picture comes as a string of raw bytes and is copied into the result's byte
            // vector. Nothing is written to disk; the name beside it is only the last part of the
            // path asked for.
            result.previewPng.assign(png.begin(), png.end());
            result.previewPngName = std::string(ExtractFileName(*arguments.previewPng));
        }
        return result;
    });
}

const char* Version() { return OLEDCOE_VERSION_STRING; }

OLEDCOE_END_NAMESPACE

oledcoe::Error ApiBadValue(const std::string& what) {
    // LibraryError is in an unnamed namespace and can't be reached from other source files. This
    // function passes it on, so that MakeGlyphRom refuses a value with the same code, id and
    // wording as the calls here.
    return oledcoe::LibraryError(oledcoe::TFault::BadValue, what);
}
