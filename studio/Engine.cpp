/*
 * Turns opened pictures and typed text into a panel's memory bytes, and those bytes into a memory
 * file's text. DecodePicture keeps frames whole, PanelFramesOfPicture keeps just the panel's
 * region of them; TConverter::Convert takes both kinds, brings the pixels to panel size and ends
 * in grids, packed bytes and warnings. ConvertText gives the same kind of result without a
 * picture. The bytes then go to MemoryFileText or CArrayText, which check the settings before they
 * build text. Settings travel by argument; TConverter alone holds state between calls.
 */
#include "studio/Engine.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "core/Exception.h"
#include "core/PathRule.h"
#include "core/convert/MemoryFile.h"
#include "core/memory/LayoutWords.h"
#include "core/memory/PaletteFile.h"
#include "core/text/JapaneseTexts.h"
#include "core/text/OptionWords.h"
#include "platform/files/ReplaceFile.h"
#include "platform/fonts/Codes.h"
#include "platform/graphics/ByteSource.h"
#include "platform/graphics/readers/PictureKinds.h"

namespace {

// A warning of the engine's, as the studio says it.
TInkWarning StudioWarningOf(const TWarning& warning, const TStudioSettings& settings) {
    // The count starts as the engine's and is set back to 0 below for the kinds that are not about
    // grey or transparent pixels.
    TInkWarning shown;
    shown.panelWidth = settings.packing.width;
    shown.panelHeight = settings.packing.height;
    shown.count = warning.count;
    switch (warning.kind) {
        case TWarningKind::GreyAsInk:
            shown.kind = TInkWarning::TKind::Grey;
            break;
        case TWarningKind::TransparentOnWhite:
        case TWarningKind::TransparentOnBlack:
            shown.kind = TInkWarning::TKind::Transparent;
            shown.ontoBlack = warning.kind == TWarningKind::TransparentOnBlack;
            break;
        case TWarningKind::Cropped:
            shown.kind = TInkWarning::TKind::Cropped;
            shown.count = 0;
            break;
        case TWarningKind::PaddedWithInk:
            shown.kind = TInkWarning::TKind::Padded;
            shown.count = 0;
            break;
        case TWarningKind::MissingGlyph:
            shown.kind = TInkWarning::TKind::MissingGlyph;
            shown.count = 0;
            // For a missing glyph the engine's count holds the character's code, not a quantity: a
            // count of 65 stands for U+0041, the letter A. So the shown count is cleared and the
            // name goes into a field of its own.
            shown.character = CodeName(static_cast<char32_t>(warning.count));
            break;
        case TWarningKind::FirstFrameOnly:
        case TWarningKind::OrientationNotApplied:
            break;  // the studio takes every frame, as stored
        case TWarningKind::TextCut:
            break;  // the studio shows the panel, the cut text on it
    }
    return shown;
}

// Appends to what `shown` already holds, so a conversion can list the picture's warnings first and
// a text's missing glyphs after them.
void AddWarnings(std::vector<TInkWarning>& shown, const std::vector<TWarning>& warnings,
                 const TStudioSettings& settings) {
    for (const TWarning& warning : warnings)
        if (warning.kind != TWarningKind::FirstFrameOnly &&
            warning.kind != TWarningKind::OrientationNotApplied)
            shown.push_back(StudioWarningOf(warning, settings));
}

TConvertedFrame Packed(TInkGrid picture, std::vector<TInkWarning> warnings,
                       const TStudioSettings& settings) {
    TConvertedFrame converted;
    // Each step reads the one before it: picture, then panel, then bytes. The parameter is moved
    // from here, so the lines below must read converted.picture and not `picture`.
    converted.picture = std::move(picture);
    converted.panel = PanelGrid(converted.picture, settings.packing);
    converted.bytes = PackedPanel(converted.panel, settings.packing);
    converted.warnings = std::move(warnings);
    return converted;
}

// A grey or colour panel's values as oled2coe packs them, with no ink rule to warn about: only
// the picture's size against the panel's.
TConvertedFrame PackedPixels(const TPanelPixels& pixels, const std::vector<TWarning>& warnings,
                             const TStudioSettings& settings) {
    const TPacking& packing = settings.packing;
    const TInkOptions& ink = settings.ink;
    TConvertedFrame converted;
    // Works the other way round from Packed: the bytes are made first, and both grids and the lit
    // colours are read back from them, so what is shown is what the memory holds after dithering
    // and rounding to the pixel format.
    converted.bytes =
        PixelFrameBytesOf(PixelGridOf(pixels.width, pixels.height, pixels.rgb, packing.pixel,
                                      ink.dither, ink.invert, packing.palette),
                          packing);
    converted.panel = PanelFramesOf(converted.bytes, packing).front();
    converted.picture = PictureGrid(converted.panel, packing);
    // LitFramesOf gives an empty vector for a mono panel, and front() on that would be undefined.
    // ConvertedPixels comes here only after it has ruled a mono panel out.
    converted.lit = LitFramesOf(converted.bytes, settings, TRgb{}).front();
    for (const TWarning& warning : warnings)
        if (warning.kind == TWarningKind::Cropped)
            converted.warnings.push_back(StudioWarningOf(warning, settings));
    return converted;
}

}  // namespace

std::vector<TSourceFrame> DecodePicture(const std::string& path, std::uint64_t maxPixels,
                                        std::uint64_t maxKeptPixels, int maxFrames,
                                        bool allFrames) {
    std::vector<TSourceFrame> frames;
    std::vector<int> delays;
    std::vector<TArgbImage> images =
        DecodedPicture(path, maxPixels, &delays, maxKeptPixels, maxFrames, allFrames);
    // Each image is moved into a shared pointer, so copies of a frame share one set of pixels. The
    // list of delays may be shorter than the list of images; a frame without an entry gets 0,
    // which means no time.
    for (std::size_t i = 0; i < images.size(); ++i)
        frames.push_back({path, static_cast<int>(i),
                          std::make_shared<const TArgbImage>(std::move(images[i])),
                          i < delays.size() ? delays[i] : 0});
    return frames;
}

std::vector<std::uint32_t> PaletteOfFile(const std::string& path, TPixelFormat pixel) {
    const std::string text = ReadMemoryFileText(path);
    // Calls the library's overload that takes bytes, not this function again. The bytes are a view
    // into `text`, which must outlive the call. The last argument is how many values a pixel can
    // take: 4 bits give 16, 8 bits give 256.
    return PaletteOfFile({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                         std::size_t{1} << BitsPerPixel(pixel));
}

bool MonoPanel(const TStudioSettings& settings) {
    return settings.packing.pixel == TPixelFormat::Mono;
}

TStudioSettings WithPreset(TStudioSettings settings, const TPreset* preset) {
    // Stored even when null, so choosing no preset clears the old one while the packing, format
    // and ink it left behind stay as they are.
    settings.preset = preset;
    if (!preset) return settings;
    // Starts from a fresh packing that carries over nothing but the panel's size. Passing
    // settings.packing itself would let an earlier preset's memory width, column offset or turn
    // leak into the new one.
    TPacking packing;
    packing.width = settings.packing.width;
    packing.height = settings.packing.height;
    settings.packing = PackingOfPreset(*preset, packing);
    // A preset that names no format, or a word the table doesn't know, leaves the user's format
    // alone. The C style below differs: without a known word it goes back to Plain, so a style
    // from an earlier preset does not linger.
    if (!preset->format.empty())
        settings.format = kFormatWords.Named(preset->format).value_or(settings.format);
    settings.c.style = kCStyleWords.Named(preset->cStyle).value_or(TCStyle::Plain);
    // A preset without a threshold keeps the one already set.
    if (preset->threshold) settings.ink.threshold = preset->threshold;
    return settings;
}

std::vector<TLitFrame> LitFramesOf(std::span<const std::uint8_t> bytes,
                                   const TStudioSettings& settings, TRgb colour,
                                   std::optional<TPanelInit> module) {
    // A mono memory has no shades to light, so callers get an empty vector and must check for that
    // before they take a frame from it.
    if (MonoPanel(settings)) return {};
    TConvertOptions options;
    options.packing = settings.packing;
    options.panelColour = colour;
    options.scan = module;
    return LitFramesOf(bytes, options);
}

TConvertOptions ConvertOptionsOf(const TStudioSettings& settings) {
    TConvertOptions options;
    options.packing = settings.packing;
    options.preset = settings.preset;
    options.ink = settings.ink;
    options.format = settings.format;
    options.frames = settings.allFrames;
    // Frame times mean something only when all frames go into the memory, so a `delays` left
    // switched on has no effect while allFrames is off.
    options.delays = settings.allFrames && settings.delays;
    options.maxPixels = settings.maxPixels;
    options.maxFrames = settings.maxFrames;
    // The palette path can stay in the settings after the user moves to a pixel format that isn't
    // indexed; it is then left out of the options.
    if (!settings.palette.empty() && IsIndexed(settings.packing.pixel))
        options.palette = settings.palette;
    options.c = settings.c;
    if (!settings.name.empty()) options.name = settings.name;
    // oled2coe draws a text on a one-bit panel only.
    if (settings.text && MonoPanel(settings)) {
        const TStudioText& text = *settings.text;
        // The studio keeps the text with real line breaks, while the options hold it as typed on a
        // command line, with escapes. Without this step a backslash the user typed could be taken
        // for the start of an escape.
        options.fonts.text = EscapedText(text.text);
        options.fonts.font = text.font;
        options.fonts.fontSize = text.pixelSize;
        options.fonts.align = text.align;
        options.fonts.lineSpacing = text.lineSpacing;
        options.fonts.textAt = std::pair{text.left, text.top};
    }
    return options;
}

TRegionOf RegionOfSettings(const TStudioSettings& settings) {
    const TInkOptions& ink = settings.ink;
    // The picture's part that fills the panel after its turn.
    const TPanelSize panel = settings.packing.PictureSize();
    // Offsets play no part in a fitted picture, so they are put down as 0. Two settings that fit
    // and differ just in offsetX, say 0 and 5, then give equal regions, and neither TConverter's
    // kept pixels nor frames read by PanelFramesOfPicture go stale for nothing.
    return {panel.width, panel.height,       ink.fit ? 0 : ink.offsetX, ink.fit ? 0 : ink.offsetY,
            ink.fit,     ink.blackBackground};
}

std::vector<TSourceFrame> PanelFramesOfPicture(const std::string& path,
                                               const TStudioSettings& settings, int maxFrames) {
    const TRegionOf region = RegionOfSettings(settings);
    TInkOptions ink = settings.ink;
    ink.quiet = true;
    std::vector<TSourceFrame> frames;
    int index = 0;
    for (TPanelPixels& pixels : PanelPixelsOf(path, {region.width, region.height}, ink, true, {},
                                              settings.maxPixels, false, maxFrames)) {
        // Read before `pixels` is moved from in the next statement.
        const int delay = pixels.delay;
        // The null image marks a frame kept as its region. The region is stored with it so that
        // Convert can tell whether the pixels still match the settings.
        frames.push_back({path, index++, nullptr, delay,
                          std::make_shared<const TPanelPixels>(std::move(pixels)), region});
    }
    return frames;
}

TConvertedFrame TConverter::Convert(const TSourceFrame& frame, const TStudioSettings& settings) {
    const TInkOptions& ink = settings.ink;
    const TRegionOf region = RegionOfSettings(settings);
    const TPanelSize panel{region.width, region.height};
    if (!frame.image) {
        // A frame kept as its panel region: nothing of the picture to warn about beyond it.
        if (!frame.pixels || !(frame.region == region))
            throw EInvalidOperation(std::string("the frame is not read for this region yet"));
        return ConvertedPixels(*frame.pixels, nullptr, settings);
    }
    // The key is the image's address and the region, without the ink rule: moving the threshold
    // finds the same key and goes straight to ConvertedPixels with the kept pixels.
    const TRegionKey key{frame.image.get(), region};
    if (!(key == key_) || !keptImage_) {
        const std::uint32_t background = ink.blackBackground ? 0 : kWhiteRgb;
        pixels_ = ink.fit ? FittedInto(*frame.image, panel, background)
                          : RegionOf(*frame.image, panel, ink.offsetX, ink.offsetY, background);
        // Set after the pixels are made: if fitting or cropping throws, the old key still goes
        // with the old pixels, and the next call does not take a half-done result for a finished
        // one.
        key_ = key;
        keptImage_ = frame.image;
    }
    return ConvertedPixels(pixels_, frame.image.get(), settings);
}

TConvertedFrame TConverter::ConvertedPixels(const TPanelPixels& pixels, const TArgbImage* image,
                                            const TStudioSettings& settings) {
    const TInkOptions& ink = settings.ink;
    const TPanelSize panel = settings.packing.PictureSize();
    // Warnings are judged from the whole picture, so a frame without its image gets an empty list
    // here.
    const auto warningsOf = [&](const TInkGrid& grid) {
        return image ? WarningsOfRegion(*image, pixels, grid, panel, ink) : std::vector<TWarning>{};
    };
    // There is no ink on a grey or colour panel, so a blank grid of the right size stands in for
    // it. Of the warnings that come back PackedPixels keeps only Cropped, which does not depend on
    // ink.
    if (!MonoPanel(settings))
        return PackedPixels(pixels, warningsOf(TInkGrid(panel.width, panel.height)), settings);
    TInkGrid picture = InkGridOf(pixels, ink);
    std::vector<TInkWarning> warnings;
    AddWarnings(warnings, warningsOf(picture), settings);
    // The text is drawn after the picture's warnings are worked out, so they judge the picture's
    // own ink and not the letters over it. A text that is to stand alone is passed over here;
    // ConvertText draws that one.
    if (settings.text && settings.text->overPicture) {
        std::vector<TWarning> missing;
        DrawTextOnto(picture, ConvertOptionsOf(settings),
                     [&missing](const TWarning& warning) { missing.push_back(warning); });
        AddWarnings(warnings, missing, settings);
    }
    return Packed(std::move(picture), std::move(warnings), settings);
}

TConvertedFrame ConvertText(const TStudioSettings& settings) {
    std::vector<TWarning> missing;
    const TPanelSize size = settings.packing.PictureSize();
    TInkGrid grid(size.width, size.height);
    const TConvertOptions options = ConvertOptionsOf(settings);
    const auto keep = [&missing](const TWarning& warning) { missing.push_back(warning); };
    if (settings.text) {
        // The ink rule reaches TextAloneOf through the options, so the grid is not flipped here as
        // it is in the branch below.
        grid = TextAloneOf(options, keep);
    } else if (settings.ink.invert) {
        for (int y = 0; y < grid.Height(); ++y) {
            std::uint8_t* row = grid.Row(y);
            // A cell is 0 or 1, and the xor swaps the two: an empty panel becomes fully lit.
            for (int x = 0; x < grid.Width(); ++x) row[x] ^= 1;
        }
    }
    std::vector<TInkWarning> warnings;
    AddWarnings(warnings, missing, settings);
    return Packed(std::move(grid), std::move(warnings), settings);
}

namespace {

// What oled2coe refuses of the C options is refused before any file is written: a name a C
// compiler would refuse, an LVGL image in anything but its own rows.
void CheckCOptions(const TStudioSettings& settings) {
    if (!settings.name.empty() && !IsPlainIdentifier(settings.name))
        throw Exception("--name '" + settings.name +
                        "': a C name: a letter, then letters, digits and single _ between them; "
                        "not a keyword");
    const TPacking& packing = settings.packing;
    if (!settings.c.type.empty() && BitsPerPixel(packing.pixel) == 16)
        throw Exception("--c-type is for arrays of bytes; --pixel " +
                        std::string(kPixelWords.WordOf(packing.pixel)) + " makes one of uint16_t");
    if (settings.c.style != TCStyle::Lvgl) return;
    if (packing.layout != TLayout::Rows)
        throw Exception(std::string("--c-style lvgl writes rows, not pages"));
    // Bit order matters only where several pixels share a byte: a 1-bit pixel with the leftmost in
    // bit 0 is refused, while an 8-bit pixel passes with either order.
    if (packing.bitOrder != TBitOrder::Msb && BitsPerPixel(packing.pixel) < 8)
        throw Exception(
            std::string("--c-style lvgl takes a byte's first pixel in bit 7: --bit-order msb"));
    // A controller whose memory is wider than its panel, say 132 columns for 128, would put extra
    // columns in each row of the image.
    if (packing.MemoryWidth() != packing.width)
        throw Exception(std::string("--c-style lvgl writes an image as wide as the panel"));
}

}  // namespace

std::string MemoryFileText(const std::vector<std::uint8_t>& bytes, std::size_t frames,
                           const TStudioSettings& settings, const std::string& outputPath,
                           const std::vector<int>& delays) {
    CheckCOptions(settings);
    // Any other packing would be written inside an XBM wrapper that no reader decodes right:
    // refused as oled2coe refuses it.
    const TPacking& packing = settings.packing;
    if (settings.format == TFormat::Xbm &&
        (packing.layout != TLayout::Rows || packing.bitOrder != TBitOrder::Lsb ||
         packing.pixel != TPixelFormat::Mono || packing.MemoryWidth() != packing.width))
        throw Exception(
            "an XBM file holds rows with the leftmost pixel in bit 0: give --layout rows "
            "--bit-order lsb, or --preset xbm");
    // Mono is the one pixel format that may go with pages. The XBM check comes first, so a grey
    // packing in pages meant for XBM is told about XBM and not about its layout.
    if (packing.pixel != TPixelFormat::Mono && packing.layout == TLayout::Pages)
        throw Exception("--pixel " + std::string(kPixelWords.WordOf(packing.pixel)) +
                        " lies in rows; it can't go with --layout pages");
    TMemoryImage memory;
    memory.bytes = bytes;
    memory.frames = frames;
    memory.delays = delays;
    const TConvertOptions options = ConvertOptionsOf(settings);
    // The argument types pick the library's overload. Whether the delays are used is decided by
    // options.delays, so they can be handed over in any case.
    return MemoryFileText(memory, options, settings.format, outputPath);
}

std::string CArrayText(const std::vector<std::uint8_t>& bytes, std::size_t frames,
                       const TStudioSettings& settings, const std::string& name) {
    CheckCOptions(settings);
    // The format is fixed to C whatever settings.format says. The name is given as a header's file
    // name, since that is where the array's name comes from when the settings hold none; no file
    // is written.
    return MemoryText(TFormat::C, bytes,
                      MemoryShapeOf(ConvertOptionsOf(settings), name + ".h", frames));
}

void SaveWhole(const std::string& path, const std::string& contents) {
    ReplaceFile(path, contents);
}

std::optional<TFormat> FormatOfFile(const std::string& path) { return FormatOfPath(path); }

std::string ExtensionOfFormat(TFormat format) { return std::string(ExtensionOf(format)); }

std::string NameOfFormat(TFormat format) { return std::string(kFormatWords.WordOf(format)); }

std::vector<std::uint8_t> ReadMemory(const std::string& path, TFormat fallback) {
    // The path alone settles the format, and a known extension wins over `fallback`; the contents
    // are not looked at to choose.
    return MemoryBytes(FormatOfPath(path).value_or(fallback), ReadMemoryFileText(path));
}

bool IsMemoryFile(const std::string& path) { return FormatOfPath(path).has_value(); }

std::string MessageOf(const std::exception& error, bool japanese, const TCatalogue& catalogue) {
    // Memory that ran out anywhere is told as that, never by the library's own name for it.
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return MessageOf(EOutOfMemory(), japanese, catalogue);
    const auto* known = dynamic_cast<const Exception*>(&error);
    // An exception from outside the Exception family has no id or arguments to translate by, so
    // its own words are shown in both languages.
    if (!known) return error.what();
    const auto translated = [&](const std::string& english) -> std::optional<std::string> {
        if (!japanese || !catalogue) return std::nullopt;
        std::string text = catalogue(english);
        // The catalogue gives back the same text when it has no translation. Turning that into
        // nullopt lets the callers below choose their own fallback.
        if (text == english) return std::nullopt;
        return text;
    };
    std::string shown = known->what();
    if (japanese) {
        // The lookup uses the English pattern with its places still unfilled, because a message
        // with a file name already in it would match no entry. The arguments are put in after the
        // translation.
        const std::string pattern(EnglishText(known->Id()));
        const std::optional<std::string> text = translated(pattern);
        shown = text ? FormatMessage(*text, known->Arguments()) : JapaneseText(*known);
    }
    if (const auto* format = dynamic_cast<const ECoeFormatError*>(&error))
        shown = (japanese ? "行 " : "line ") + std::to_string(format->Line()) + ": " + shown;
    // A reason the catalogue has no words for is a system error's in the locale's words, as the
    // system gives them, or the reason as it stands.
    std::string reason = known->Reason();
    if (const std::optional<std::string> text = translated(reason)) {
        reason = *text;
    } else if (const int systemError = SystemErrorOf(reason)) {
        reason = std::strerror(systemError);
    }
    if (!reason.empty()) shown += " (" + reason + ")";
    return shown;
}
