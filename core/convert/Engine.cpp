#include "core/convert/Engine.h"

#include <algorithm>
#include <cstdio>

#include "core/Exception.h"
#include "core/Palette.h"
#include "core/PathRule.h"
#include "core/convert/MemoryFile.h"
#include "core/ink/Compositing.h"
#include "core/memory/LayoutWords.h"
#include "core/text/Translation.h"
#include "platform/files/Files.h"
#include "platform/fonts/Codes.h"
#include "platform/fonts/Text.h"

namespace {

// A grey or colour frame as the previews draw it: lit where it is at least half bright.
TInkGrid LitPanel(std::span<const std::uint8_t> bytes, const TPacking& packing) {
    const TPixelGrid values = UnpackedPixels(bytes, packing);
    TInkGrid panel(values.width, values.height);
    for (int y = 0; y < values.height; ++y)
        for (int x = 0; x < values.width; ++x)
            panel.Set(x, y, Luminance(packing.ColourOf(values.At(x, y))) >= 127500);
    return panel;
}

TPictureBytes PictureBytesOf(const TSource& source) {
    const std::span<const std::uint8_t> bytes = source.bytes;
    const TPictureReader* reader =
        ReaderForSignature(bytes.first(std::min(bytes.size(), kSignatureLength)));
    if (!reader) throw EReadError(TMessage::NotAPicture);
    return {bytes, reader->kind};
}

// Each frame of the picture into `take` as it is made: no frame waits for the last.
template <typename TPicture>
void EachColoursOf(const TPicture& picture, const TConvertOptions& options, bool allFrames,
                   const TWarn& warn, const TTakePixels& take) {
    PanelPixelsOf(picture, options.packing.PictureSize(), options.ink, allFrames, warn,
                  options.maxPixels, options.exifOrientation, options.maxFrames, take);
}

template <typename TPicture>
void EachInkOf(const TPicture& picture, const TConvertOptions& options, bool allFrames,
               const TWarn& warn, const TTakeGrid& take) {
    InkGridsOf(picture, options.packing.PictureSize(), options.ink, allFrames, warn,
               options.maxPixels, options.exifOrientation, options.maxFrames, take);
}

void EachColoursOf(const TSource& source, const TConvertOptions& options, bool allFrames,
                   const TWarn& warn, const TTakePixels& take) {
    if (source.FromBytes())
        return EachColoursOf(PictureBytesOf(source), options, allFrames, warn, take);
    EachColoursOf(source.path, options, allFrames, warn, take);
}

void EachInkOf(const TSource& source, const TConvertOptions& options, bool allFrames,
               const TWarn& warn, const TTakeGrid& take) {
    if (source.FromBytes())
        return EachInkOf(PictureBytesOf(source), options, allFrames, warn, take);
    EachInkOf(source.path, options, allFrames, warn, take);
}

TTextStyle StyleOf(const TTextOptions& text, const TInkOptions& ink) {
    TTextStyle style;
    style.font = text.font;
    style.pixelSize = text.fontSize;
    style.align = text.align;
    style.lineSpacing = text.lineSpacing;
    style.threshold = ink.threshold;
    return style;
}

void Inverted(TInkGrid& grid) {
    for (int y = 0; y < grid.Height(); ++y) {
        std::uint8_t* row = grid.Row(y);
        for (int x = 0; x < grid.Width(); ++x) row[x] ^= 1;
    }
}

void WarnMissing(const TTextReport& report, const TConvertOptions& options, const TWarn& warn) {
    if (options.ink.quiet) return;
    // One warning for them all: a text of thousands of unknown characters is not thousands of
    // lines.
    if (!report.missing.empty())
        warn(TWarning{TWarningKind::MissingGlyph,
                      static_cast<long>(report.missing.front()),
                      {},
                      report.missing});
    if (report.cut) warn(TWarning{TWarningKind::TextCut, 0, options.packing.PictureSize()});
}

TTextReport DrawOptionsText(TInkGrid& grid, const TConvertOptions& options) {
    const TTextOptions& text = options.fonts;
    const auto [left, top] = text.textAt.value_or(std::pair{0, 0});
    return DrawText(grid, UnescapedText(*text.text), StyleOf(text, options.ink), left, top);
}

// The text alone (no source), or over each frame of the picture as it is made, into `take`.
void EachTextGridOf(const TSource& source, const TConvertOptions& options, bool allFrames,
                    const TWarn& warn, const TTakeGrid& take) {
    if (source.None()) {
        TInkGrid alone = TextAloneOf(options, warn);
        take(alone);
        return;
    }
    TTextReport report;
    EachInkOf(source, options, allFrames, warn, [&](TInkGrid& frame) {
        report = DrawOptionsText(frame, options);
        take(frame);
    });
    WarnMissing(report, options, warn);
}

std::string Printed(const char* format, long first, long second = 0) {
    char line[512];
    std::snprintf(line, sizeof line, format, first, second);
    return line;
}

// The characters no font has: one by its name; several as the first few of them and a count of
// the rest.
std::string MissingWords(const TWarning& warning) {
    if (warning.codes.size() <= 1)
        return FormatMessage(Tr("warning: no installed font has the character %s"),
                             CodeName(static_cast<char32_t>(warning.count)));
    constexpr std::size_t kNamed = 8;
    std::string names;
    for (std::size_t i = 0; i < warning.codes.size() && i < kNamed; ++i)
        names += (i > 0 ? ", " : "") + CodeName(warning.codes[i]);
    if (warning.codes.size() > kNamed)
        names +=
            ", " + FormatMessage(Tr("and %s more"), std::to_string(warning.codes.size() - kNamed));
    const std::string count = std::to_string(warning.codes.size());
    const std::string arguments[] = {count, names};
    return FormatMessage(Tr("warning: no installed font has these %s characters: %s"), arguments);
}

}  // namespace

std::string WarningText(const TWarning& warning) {
    const auto count = static_cast<unsigned long>(warning.count);
    switch (warning.kind) {
        case TWarningKind::GreyAsInk:
            return Printed(TrPlural("warning: %ld grey pixel counts as ink; --threshold 128 judges "
                                    "by brightness",
                                    "warning: %ld grey pixels count as ink; --threshold 128 "
                                    "judges by brightness",
                                    count),
                           warning.count);
        case TWarningKind::TransparentOnWhite:
            return Printed(
                TrPlural("warning: %ld transparent pixel is composited onto white",
                         "warning: %ld transparent pixels are composited onto white", count),
                warning.count);
        case TWarningKind::TransparentOnBlack:
            return Printed(
                TrPlural("warning: %ld transparent pixel is composited onto black",
                         "warning: %ld transparent pixels are composited onto black", count),
                warning.count);
        case TWarningKind::Cropped:
            return Printed(Tr("warning: the picture is larger than the %ldx%ld panel and is "
                              "cropped; --fit scales it to fit"),
                           warning.panel.width, warning.panel.height);
        case TWarningKind::PaddedWithInk:
            return Printed(Tr("warning: the picture does not fill the %ldx%ld panel and is padded "
                              "with ink; --fit scales it to fit"),
                           warning.panel.width, warning.panel.height);
        case TWarningKind::FirstFrameOnly:
            return Printed(Tr("warning: %ld frames; the first is used; --frames takes all"),
                           warning.count);
        case TWarningKind::OrientationNotApplied:
            return Printed(Tr("warning: the EXIF orientation %ld is not applied; "
                              "--exif-orientation turns the picture as it says"),
                           warning.count);
        case TWarningKind::MissingGlyph:
            return MissingWords(warning);
        case TWarningKind::TextCut:
            return Printed(Tr("warning: the text runs past the edge of the %ldx%ld panel and is "
                              "cut; a smaller --font-size or another --text-at brings it in"),
                           warning.panel.width, warning.panel.height);
    }
    return {};
}

void DrawTextOnto(TInkGrid& grid, const TConvertOptions& options, const TWarn& warn) {
    WarnMissing(DrawOptionsText(grid, options), options, warn);
}

TInkGrid TextAloneOf(const TConvertOptions& options, const TWarn& warn) {
    const TPanelSize panel = options.packing.PictureSize();
    TInkGrid grid(panel.width, panel.height);
    DrawTextOnto(grid, options, warn);
    if (options.ink.invert) Inverted(grid);
    return grid;
}

std::vector<TLitFrame> LitFramesOf(std::span<const std::uint8_t> bytes,
                                   const TConvertOptions& options) {
    const TPacking& packing = options.packing;
    const bool grey = packing.pixel == TPixelFormat::Grey2 ||
                      packing.pixel == TPixelFormat::Grey4 || packing.pixel == TPixelFormat::Grey8;
    const TRgb panel = options.panelColour;
    const std::size_t size = packing.FrameBytes();
    const bool flipColumns =
        options.scan &&
        FlipsColumns(*options.scan) !=
            FlipsColumns(options.preset ? options.preset->upright : TPanelInit::A1C8);
    const bool flipRows =
        options.scan && FlipsRows(*options.scan) !=
                            FlipsRows(options.preset ? options.preset->upright : TPanelInit::A1C8);
    std::vector<TLitFrame> frames;
    for (std::size_t at = 0; at + size <= bytes.size(); at += size) {
        const TPixelGrid values = UnpackedPixels(bytes.subspan(at, size), packing);
        TLitFrame frame{values.width, values.height, {}};
        frame.pixels.reserve(values.values.size());
        for (int y = 0; y < values.height; ++y)
            for (int x = 0; x < values.width; ++x) {
                const std::uint32_t rgb = packing.ColourOf(values.At(
                    flipColumns ? values.width - 1 - x : x, flipRows ? values.height - 1 - y : y));
                const auto channel = [&](int shift, std::uint8_t lit) {
                    const std::uint32_t level = rgb >> shift & 0xFF;
                    return static_cast<std::uint8_t>(grey ? (level * lit + 127) / 255 : level);
                };
                frame.pixels.push_back(
                    {channel(16, panel.red), channel(8, panel.green), channel(0, panel.blue)});
            }
        frames.push_back(std::move(frame));
    }
    return frames;
}

std::string EscapedText(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\n') {
            escaped += "\\n";
        } else {
            if (c == '\\') escaped += '\\';
            escaped += c;
        }
    }
    return escaped;
}

std::string UnescapedText(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
            plain += text[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

void AddFrames(TMemoryImage& memory, const TSource& source, const TConvertOptions& options,
               bool allFrames) {
    const TPacking& packing = options.packing;
    const TWarn warn = [&memory](const TWarning& warning) { memory.warnings.push_back(warning); };
    // Each frame is packed as it is made, so that memory follows the packed frames; a picture
    // that fails on the way leaves none of its frames behind.
    const std::size_t bytesBefore = memory.bytes.size(), framesBefore = memory.frames,
                      delaysBefore = memory.delays.size();
    const auto add = [&memory](const std::vector<std::uint8_t>& frame, int delay) {
        memory.bytes.insert(memory.bytes.end(), frame.begin(), frame.end());
        memory.delays.push_back(delay);
        ++memory.frames;
    };
    try {
        if (packing.pixel != TPixelFormat::Mono) {
            EachColoursOf(source, options, allFrames, warn, [&](TPanelPixels& pixels) {
                const TPixelGrid grid =
                    PixelGridOf(pixels.width, pixels.height, pixels.rgb, packing.pixel,
                                options.ink.dither, options.ink.invert, packing.palette);
                add(PixelFrameBytesOf(grid, packing), pixels.delay);
            });
            return;
        }
        const TTakeGrid pack = [&](TInkGrid& grid) {
            add(FrameBytesOf(grid, packing), grid.delay);
        };
        if (options.fonts.text)
            EachTextGridOf(source, options, allFrames, warn, pack);
        else
            EachInkOf(source, options, allFrames, warn, pack);
    } catch (...) {
        memory.bytes.resize(bytesBefore);
        memory.delays.resize(delaysBefore);
        memory.frames = framesBefore;
        throw;
    }
}

TMemoryShape MemoryShapeOf(const TConvertOptions& options, const std::string& namedAfter,
                           std::size_t frames) {
    const std::string_view file = ExtractFileName(namedAfter);
    const std::string stem(file.substr(0, file.rfind('.')));
    TMemoryShape shape{options.name.value_or(IdentifierOf(stem)), options.packing.width,
                       options.packing.height, frames, LayoutInWords(options.packing)};
    shape.wordBits = WordBits(options.packing.pixel);
    shape.pixel = options.packing.pixel;
    shape.byteOrder = options.packing.byteOrder;
    shape.c = options.c;
    if (IsIndexed(shape.pixel))
        shape.palette = PaletteEntries(shape.pixel, options.packing.palette);
    return shape;
}

std::string MemoryFileText(const TMemoryImage& memory, const TConvertOptions& options,
                           TFormat format, const std::string& namedAfter) {
    TMemoryShape shape = MemoryShapeOf(options, namedAfter, memory.frames);
    if (options.delays &&
        std::any_of(memory.delays.begin(), memory.delays.end(), [](int ms) { return ms > 0; }))
        shape.delays = memory.delays;
    return MemoryText(format, memory.bytes, shape);
}

std::vector<TInkGrid> PanelFramesOf(std::span<const std::uint8_t> bytes, const TPacking& packing) {
    std::vector<TInkGrid> frames;
    const std::size_t size = packing.FrameBytes();
    for (std::size_t at = 0; at + size <= bytes.size(); at += size) {
        const auto frame = bytes.subspan(at, size);
        frames.push_back(packing.pixel == TPixelFormat::Mono ? UnpackedPanel(frame, packing)
                                                             : LitPanel(frame, packing));
    }
    return frames;
}

std::vector<TInkGrid> PreviewedFrames(std::vector<TInkGrid> frames,
                                      const TConvertOptions& options) {
    if (options.scan)
        for (TInkGrid& frame : frames)
            frame = ShownWithInit(frame, *options.scan,
                                  options.preset ? options.preset->upright : TPanelInit::A1C8);
    return frames;
}

bool WritesPaletteFile(const TConvertOptions& options, TFormat format) {
    return IsIndexed(options.packing.pixel) && format != TFormat::C && format != TFormat::Xbm &&
           !IsFontFormat(format);
}

std::string PalettePathOf(const std::string& memoryPath) {
    const std::string_view extension = ExtractFileExt(memoryPath);
    const std::string stem =
        memoryPath.substr(0, memoryPath.size() - extension.size() - (extension.empty() ? 0 : 1));
    std::string path = stem + "_palette";
    if (!extension.empty()) {
        path += '.';
        path += extension;
    }
    return path;
}

std::string PaletteFileText(const TConvertOptions& options, TFormat format,
                            const std::string& namedAfter) {
    const TMemoryShape memory = MemoryShapeOf(options, namedAfter, 1);
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t colour : memory.palette)
        bytes.insert(bytes.end(),
                     {static_cast<std::uint8_t>(colour >> 16),
                      static_cast<std::uint8_t>(colour >> 8), static_cast<std::uint8_t>(colour)});
    TMemoryShape shape{
        memory.name + "_palette", static_cast<int>(memory.palette.size()), 1, 1,
        "the palette of " + memory.name + ": a colour an index, 0xRRGGBB, index 0 first"};
    shape.wordBits = 24;
    shape.pixel = TPixelFormat::Rgb888;
    return MemoryText(format, bytes, shape);
}

void TakePaletteBeside(TConvertOptions& options, const std::string& memoryPath, TFormat format) {
    TPacking& packing = options.packing;
    if (options.palette || !WritesPaletteFile(options, format) || memoryPath == "-") return;
    const std::string path = PalettePathOf(memoryPath);
    if (StatusOf(path).kind != TFileKind::Plain) return;
    std::vector<std::uint8_t> bytes;
    try {
        bytes = MemoryBytes(format, ReadMemoryFileText(path), 24);
    } catch (const Exception& fault) {
        const std::string pattern(EnglishText(fault.Id()));
        const std::string words[] = {path, FormatMessage(Tr(pattern.c_str()), fault.Arguments())};
        throw EReadError(
            FormatMessage(Tr("the palette beside it, %s, is no palette memory: %s"), words));
    }
    const std::size_t most = std::size_t{1} << BitsPerPixel(packing.pixel);
    packing.palette.clear();
    for (std::size_t at = 0; at + 3 <= bytes.size() && packing.palette.size() < most; at += 3)
        packing.palette.push_back(std::uint32_t{bytes[at]} << 16 |
                                  std::uint32_t{bytes[at + 1]} << 8 | bytes[at + 2]);
}
