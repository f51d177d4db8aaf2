#include "studio/Engine.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "core/Exception.h"
#include "core/PathRule.h"
#include "core/memory/LayoutWords.h"
#include "core/text/OptionWords.h"
#include "platform/controls/WindowTexts.h"
#include "platform/files/ReplaceFile.h"
#include "platform/fonts/Codes.h"
#include "platform/graphics/ByteSource.h"
#include "platform/graphics/readers/PictureKinds.h"

namespace {

// The largest memory file oled2coe reads back.
constexpr std::uint64_t kLargestMemoryFile = std::uint64_t{512} << 20;

// The reader of a path's extension among every kind oled2coe reads, refused as it refuses it.
const TPictureReader& ReaderOf(const std::string& path) {
    const std::string_view extension = ExtractFileExt(path);
    if (extension.empty())
        throw EInvalidGraphic(TMessage::NoExtension, {std::string(ExtractFileName(path))},
                              "no extension");
    const TPictureReader* reader = ReaderForExtension(extension, TReaderSet::All);
    if (!reader)
        throw EInvalidGraphic(TMessage::UnknownExtension, {std::string(extension)},
                              "unregistered extension");
    return *reader;
}

// Every image of the file, the whole picture kept: the region may move anywhere over it.
std::vector<TArgbImage> ImagesOf(const std::string& path) {
    const TPictureReader& reader = ReaderOf(path);
    TReadRequest request;
    request.allFrames = true;
    TFileSource file(path);
    return reader.read(file, request);
}

std::size_t At(int x, int y, int width) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
}

// oled2coe's warnings about a picture, from the region it composited and the grid it made.
std::vector<TInkWarning> WarningsOf(const TArgbImage& picture, const TPanelPixels& region,
                                    const TInkGrid& grid, const TStudioSettings& settings) {
    const TInkOptions& ink = settings.ink;
    const int width = settings.packing.width, height = settings.packing.height;
    std::vector<TInkWarning> warnings;
    if (ink.fit) return warnings;
    if (ink.WhiteRule()) {
        long grey = 0, transparent = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t at = At(x, y, width);
                if (region.outside[at]) continue;
                const std::uint32_t rgb = region.rgb[at];
                grey += rgb != kWhiteRgb && rgb != 0;
                const std::int64_t sx = std::int64_t{ink.offsetX} + x,
                                   sy = std::int64_t{ink.offsetY} + y;
                transparent +=
                    picture.pixels[static_cast<std::size_t>(sy * picture.width + sx)] < 0xFF000000u;
            }
        if (grey > 0)
            warnings.push_back({TInkWarning::TKind::Grey, grey, false, width, height, {}});
        if (transparent > 0)
            warnings.push_back({TInkWarning::TKind::Transparent,
                                transparent,
                                ink.blackBackground,
                                width,
                                height,
                                {}});
    }
    if (ink.offsetX == 0 && ink.offsetY == 0 && (picture.width > width || picture.height > height))
        warnings.push_back({TInkWarning::TKind::Cropped, 0, false, width, height, {}});
    bool padded = false;
    for (int y = 0; y < height && !padded; ++y)
        for (int x = 0; x < width; ++x)
            if (region.outside[At(x, y, width)] && grid.At(x, y)) {
                padded = true;
                break;
            }
    if (padded) warnings.push_back({TInkWarning::TKind::Padded, 0, false, width, height, {}});
    return warnings;
}

TMemoryShape ShapeOf(const TStudioSettings& settings, const std::string& namedAfter,
                     std::size_t frames) {
    const std::string_view file = ExtractFileName(namedAfter);
    const std::string stem(file.substr(0, file.rfind('.')));
    return {IdentifierOf(stem), settings.packing.width, settings.packing.height, frames,
            LayoutInWords(settings.packing)};
}

TTextStyle StyleOf(const TStudioText& text, const TInkOptions& ink) {
    TTextStyle style;
    style.font = text.font;
    style.pixelSize = text.pixelSize;
    style.align = text.align;
    style.lineSpacing = text.lineSpacing;
    style.threshold = ink.threshold;
    return style;
}

// Draws the text onto the grid and adds a warning for each character no installed font has.
void DrawSettingsText(TInkGrid& grid, const TStudioSettings& settings,
                      std::vector<TInkWarning>& warnings) {
    const TStudioText& text = *settings.text;
    const TTextReport report =
        DrawText(grid, text.text, StyleOf(text, settings.ink), text.left, text.top);
    if (settings.ink.quiet) return;
    for (const char32_t code : report.missing) {
        TInkWarning missing;
        missing.kind = TInkWarning::TKind::MissingGlyph;
        missing.panelWidth = settings.packing.width;
        missing.panelHeight = settings.packing.height;
        missing.character = CodeName(code);
        warnings.push_back(std::move(missing));
    }
}

TConvertedFrame Packed(TInkGrid picture, std::vector<TInkWarning> warnings,
                       const TStudioSettings& settings) {
    TConvertedFrame converted;
    converted.picture = std::move(picture);
    converted.panel = PanelGrid(converted.picture, settings.packing);
    converted.bytes = PackedPanel(converted.panel, settings.packing);
    converted.warnings = std::move(warnings);
    return converted;
}

struct TFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string ReadWholeFile(const std::string& path) {
    std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(path.c_str(), "rb"));
    struct stat status {};
    if (!file || fstat(fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode))
        ThrowFOpenError(path);
    if (static_cast<std::uint64_t>(status.st_size) > kLargestMemoryFile)
        throw EReadError(TMessage::MemoryFileTooLarge);
    std::string text;
    char chunk[64 * 1024];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;) {
        text.append(chunk, got);
        if (text.size() > kLargestMemoryFile) throw EReadError(TMessage::MemoryFileTooLarge);
    }
    if (std::ferror(file.get())) ThrowReadError();
    return text;
}

// Japanese for the failures the studio meets beyond the window's own.
struct TJapaneseText {
    TMessage id;
    std::string_view text;
};
constexpr TJapaneseText kJapaneseTexts[] = {
    {TMessage::NoExtension, "ファイル %s には拡張子がありません"},
    {TMessage::BadPng, "PNG イメージが不正です"},
    {TMessage::BadJpeg, "JPEG イメージが不正です"},
    {TMessage::BadGif, "GIF イメージが不正です"},
    {TMessage::OutOfMemory, "メモリが足りません"},
    {TMessage::MemoryFileTooLarge, "512 MiB を超えるファイルはメモリファイルとして読めません"},
};

std::string JapaneseText(const Exception& failure) {
    for (const TJapaneseText& known : kJapaneseTexts)
        if (known.id == failure.Id()) return FormatMessage(known.text, failure.Arguments());
    return WindowText(failure);
}

}  // namespace

std::vector<TSourceFrame> DecodePicture(const std::string& path) {
    std::vector<TSourceFrame> frames;
    int index = 0;
    for (TArgbImage& image : ImagesOf(path))
        frames.push_back({path, index++, std::make_shared<const TArgbImage>(std::move(image))});
    return frames;
}

TConvertedFrame TConverter::Convert(const TSourceFrame& frame, const TStudioSettings& settings) {
    const TInkOptions& ink = settings.ink;
    const TPanelSize panel{settings.packing.width, settings.packing.height};
    const TRegionKey key{
        frame.image.get(),         panel.width, panel.height,       ink.fit ? 0 : ink.offsetX,
        ink.fit ? 0 : ink.offsetY, ink.fit,     ink.blackBackground};
    if (!(key == key_) || !keptImage_) {
        const std::uint32_t background = ink.blackBackground ? 0 : kWhiteRgb;
        pixels_ = ink.fit ? FittedInto(*frame.image, panel, background)
                          : RegionOf(*frame.image, panel, ink.offsetX, ink.offsetY, background);
        key_ = key;
        keptImage_ = frame.image;
    }
    TInkGrid picture = InkGridOf(pixels_, ink);
    std::vector<TInkWarning> warnings = WarningsOf(*frame.image, pixels_, picture, settings);
    if (settings.text && settings.text->overPicture) DrawSettingsText(picture, settings, warnings);
    return Packed(std::move(picture), std::move(warnings), settings);
}

TConvertedFrame ConvertText(const TStudioSettings& settings) {
    TInkGrid grid(settings.packing.width, settings.packing.height);
    std::vector<TInkWarning> warnings;
    if (settings.text) DrawSettingsText(grid, settings, warnings);
    if (settings.ink.invert)
        for (int y = 0; y < grid.Height(); ++y) {
            std::uint8_t* row = grid.Row(y);
            for (int x = 0; x < grid.Width(); ++x) row[x] ^= 1;
        }
    return Packed(std::move(grid), std::move(warnings), settings);
}

std::vector<TInkGrid> PanelFramesOf(const std::vector<std::uint8_t>& bytes,
                                    const TPacking& packing) {
    std::vector<TInkGrid> frames;
    const std::size_t size = packing.FrameBytes();
    for (std::size_t at = 0; at + size <= bytes.size(); at += size)
        frames.push_back(UnpackedPanel(std::span(bytes).subspan(at, size), packing));
    return frames;
}

TBitPlace BitPlaceOf(const TPacking& packing, int x, int y) {
    const bool lsb = packing.bitOrder == TBitOrder::Lsb;
    if (packing.layout == TLayout::Pages) {
        const std::size_t address =
            static_cast<std::size_t>(y / 8) * static_cast<std::size_t>(packing.width) +
            static_cast<std::size_t>(x);
        return {address, lsb ? y % 8 : 7 - y % 8};
    }
    const std::size_t rowBytes = (static_cast<std::size_t>(packing.width) + 7) / 8;
    return {static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x / 8),
            lsb ? x % 8 : 7 - x % 8};
}

std::string MemoryFileText(const std::vector<std::uint8_t>& bytes, std::size_t frames,
                           const TStudioSettings& settings, const std::string& outputPath) {
    return MemoryText(settings.format, bytes, ShapeOf(settings, outputPath, frames));
}

std::string CArrayText(const std::vector<std::uint8_t>& bytes, std::size_t frames,
                       const TStudioSettings& settings, const std::string& name) {
    return MemoryText(TFormat::C, bytes, ShapeOf(settings, name + ".h", frames));
}

void SaveWhole(const std::string& path, const std::string& contents) {
    ReplaceFile(path, contents);
}

std::optional<TFormat> FormatOfFile(const std::string& path) { return FormatOfPath(path); }

std::string ExtensionOfFormat(TFormat format) { return std::string(ExtensionOf(format)); }

std::string NameOfFormat(TFormat format) { return std::string(kFormatWords.WordOf(format)); }

std::vector<std::uint8_t> ReadMemory(const std::string& path, TFormat fallback) {
    return MemoryBytes(FormatOfPath(path).value_or(fallback), ReadWholeFile(path));
}

bool IsMemoryFile(const std::string& path) { return FormatOfPath(path).has_value(); }

std::string MessageOf(const std::exception& error, bool japanese) {
    const auto* known = dynamic_cast<const Exception*>(&error);
    if (!known) return error.what();
    std::string shown = japanese ? JapaneseText(*known) : std::string(known->what());
    if (const auto* format = dynamic_cast<const ECoeFormatError*>(&error))
        shown = (japanese ? "行 " : "line ") + std::to_string(format->Line()) + ": " + shown;
    // A system error's reason is in the locale's words, as the system gives them.
    const int systemError = SystemErrorOf(known->Reason());
    const std::string reason = systemError ? std::strerror(systemError) : known->Reason();
    if (!reason.empty()) shown += " (" + reason + ")";
    return shown;
}
