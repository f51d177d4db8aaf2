#include "studio/Engine.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string_view>

#include "cli/readers/Readers.h"
#include "core/Exception.h"
#include "core/PathRule.h"
#include "core/ReplaceFile.h"
#include "platform/graphics/ByteSource.h"
#include "platform/graphics/MetafileRaster.h"
#include "platform/graphics/Picture.h"

namespace {

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Pictures of the command line's own kinds are read whole; none of them comes near this.
constexpr std::uint64_t kLargestPictureFile = std::uint64_t{1} << 30;
// The largest memory file oled2coe reads back.
constexpr std::uint64_t kLargestMemoryFile = std::uint64_t{512} << 20;

template <typename TDecode>
auto DecodedFile(const std::string& path, TDecode decode) {
    TFileSource file(path);
    if (file.Size() > kLargestPictureFile) ThrowReadError("file too large");
    return decode(file.View(0, static_cast<std::size_t>(file.Size())));
}

TArgbImage OpaqueImageOf(const TBitmap& bitmap) {
    TArgbImage image{bitmap.Width(), bitmap.Height(), {}};
    image.pixels.reserve(bitmap.Pixels().size());
    for (const TColor colour : bitmap.Pixels())
        image.pixels.push_back(0xFF000000u | std::uint32_t{RedOf(colour)} << 16 |
                               std::uint32_t{GreenOf(colour)} << 8 | BlueOf(colour));
    return image;
}

// The same readers, by the same extensions, as oled2coe's input stage.
std::vector<TArgbImage> ImagesOf(const std::string& path) {
    const std::string extension = LowerAscii(ExtractFileExt(path));
    if (extension == "png") return {DecodedFile(path, ReadPng)};
    if (extension == "jpg" || extension == "jpeg") return {DecodedFile(path, ReadJpeg)};
    if (extension == "gif")
        return DecodedFile(
            path, [](std::span<const std::uint8_t> bytes) { return ReadGif(bytes, true); });
    if (extension == "emf" || extension == "wmf") return {DecodedFile(path, RasteriseMetafile)};
    const std::unique_ptr<TGraphic> graphic = LoadGraphicFromFile(path);
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(graphic.get()))
        return {OpaqueImageOf(*bitmap)};
    if (const auto* icon = dynamic_cast<const TIcon*>(graphic.get())) return {icon->Image()};
    ThrowInvalidOperation(kCanvasNeedsBitmapMessage);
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
        if (grey > 0) warnings.push_back({TInkWarning::TKind::Grey, grey, false, width, height});
        if (transparent > 0)
            warnings.push_back(
                {TInkWarning::TKind::Transparent, transparent, ink.blackBackground, width, height});
    }
    if (ink.offsetX == 0 && ink.offsetY == 0 && (picture.width > width || picture.height > height))
        warnings.push_back({TInkWarning::TKind::Cropped, 0, false, width, height});
    bool padded = false;
    for (int y = 0; y < height && !padded; ++y)
        for (int x = 0; x < width; ++x)
            if (region.outside[At(x, y, width)] && grid.At(x, y)) {
                padded = true;
                break;
            }
    if (padded) warnings.push_back({TInkWarning::TKind::Padded, 0, false, width, height});
    return warnings;
}

std::string LayoutInWords(const TPacking& packing) {
    const bool lsb = packing.bitOrder == TBitOrder::Lsb;
    std::string words =
        packing.layout == TLayout::Pages
            ? std::string(
                  "pages: bands of 8 rows, one byte per column, the band's top row in bit ") +
                  (lsb ? "0" : "7")
            : std::string("rows: row after row, 8 pixels a byte, the leftmost in bit ") +
                  (lsb ? "0" : "7");
    words += "; turned " + std::to_string(packing.turn) + (packing.mirror ? ", mirrored" : "");
    return words;
}

TMemoryShape ShapeOf(const TStudioSettings& settings, const std::string& namedAfter,
                     std::size_t frames) {
    const std::string_view file = ExtractFileName(namedAfter);
    const std::string stem(file.substr(0, file.rfind('.')));
    return {IdentifierOf(stem), settings.packing.width, settings.packing.height, frames,
            LayoutInWords(settings.packing)};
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
        ThrowReadError("more than 512 MiB: too large for a memory file");
    std::string text;
    char chunk[64 * 1024];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;) {
        text.append(chunk, got);
        if (text.size() > kLargestMemoryFile)
            ThrowReadError("more than 512 MiB: too large for a memory file");
    }
    if (std::ferror(file.get())) ThrowReadError();
    return text;
}

// The window's texts and their English.
struct TKnownText {
    std::string_view japanese;
    std::string_view english;
};
constexpr std::array<TKnownText, 12> kKnownTexts = {{
    {kUnknownExtensionMessage, "pictures with the extension .%s can't be read"},
    {kFileOpenMessage, "can't open the file %s"},
    {kStreamReadMessage, "error reading from the stream"},
    {kBadBitmapMessage, "the bitmap image is not valid"},
    {kBadIconMessage, "the icon image is not valid"},
    {kBadMetafileMessage, "the metafile is not valid"},
    {kCanvasNeedsBitmapMessage, "the image can be changed only while it holds a bitmap"},
    {kCoeCreateMessage, "can't create the file %s"},
    {kCoeWriteMessage, "can't write to the file %s"},
    {kBadPngMessage, "the PNG image is not valid"},
    {kBadJpegMessage, "the JPEG image is not valid"},
    {kBadGifMessage, "the GIF image is not valid"},
}};

std::string InEnglish(const std::string& message) {
    for (const TKnownText& known : kKnownTexts) {
        const auto mark = known.japanese.find("%s");
        if (mark == std::string_view::npos) {
            if (message == known.japanese) return std::string(known.english);
            continue;
        }
        const std::string_view before = known.japanese.substr(0, mark);
        const std::string_view after = known.japanese.substr(mark + 2);
        const std::string_view text = message;
        if (text.size() >= before.size() + after.size() && text.starts_with(before) &&
            text.ends_with(after))
            return FormatMessage(
                known.english,
                text.substr(before.size(), text.size() - before.size() - after.size()));
    }
    return message;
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
    TConvertedFrame converted;
    converted.picture = InkGridOf(pixels_, ink);
    converted.panel = PanelGrid(converted.picture, settings.packing);
    converted.bytes = PackedPanel(converted.panel, settings.packing);
    converted.warnings = WarningsOf(*frame.image, pixels_, converted.picture, settings);
    return converted;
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

TInkGrid ShownByModule(const TInkGrid& panel, bool flipColumns, bool flipRows) {
    TInkGrid shown(panel.Width(), panel.Height());
    for (int y = 0; y < panel.Height(); ++y)
        for (int x = 0; x < panel.Width(); ++x)
            shown.Set(x, y,
                      panel.At(flipColumns ? panel.Width() - 1 - x : x,
                               flipRows ? panel.Height() - 1 - y : y));
    return shown;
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

std::string NameOfFormat(TFormat format) {
    switch (format) {
        case TFormat::Coe:
            return "coe";
        case TFormat::Mif:
            return "mif";
        case TFormat::Mem:
            return "mem";
        case TFormat::Hex:
            return "hex";
        case TFormat::Bin:
            return "bin";
        case TFormat::C:
            return "c";
    }
    return "coe";
}

std::vector<std::uint8_t> ReadMemory(const std::string& path, TFormat fallback) {
    return MemoryBytes(FormatOfPath(path).value_or(fallback), ReadWholeFile(path));
}

bool IsMemoryFile(const std::string& path) { return FormatOfPath(path).has_value(); }

std::string MessageOf(const std::exception& error, bool japanese) {
    const auto* known = dynamic_cast<const Exception*>(&error);
    if (!known) return error.what();
    std::string shown = japanese ? known->Message() : InEnglish(known->Message());
    if (const auto* format = dynamic_cast<const ECoeFormatError*>(&error))
        shown = (japanese ? "行 " : "line ") + std::to_string(format->Line()) + ": " + shown;
    if (!known->Reason().empty()) shown += " (" + known->Reason() + ")";
    return shown;
}
