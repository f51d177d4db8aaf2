#pragma once

// The studio's one door into the conversion library: every call the studio makes into the
// readers, the ink rules, the packings and the memory formats goes through here, so the window
// code never depends on where those live.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/InkGrid.h"
#include "core/Packing.h"
#include "core/PanelPicture.h"
#include "core/Presets.h"
#include "core/convert/Engine.h"
#include "core/ink/InkOptions.h"
#include "core/ink/InkRules.h"
#include "core/memory/MemoryFormat.h"
#include "platform/fonts/Text.h"
#include "platform/graphics/Graphics.h"

// A text drawn as ink, as oled2coe's --text and its options hold it: over the picture's ink (each
// frame's) at its top-left, or alone on an empty panel. The ink rule's threshold, when it judges
// by one, is the glyphs' coverage threshold.
struct TStudioText {
    std::string text;  // as typed: '\n' between lines, no escapes
    std::string font;  // a name fontconfig knows or a font file; empty: sans-serif
    std::optional<int> pixelSize;
    TAlign align = TAlign::Left;
    std::optional<int> lineSpacing;
    int left = 0, top = 0;
    bool overPicture = true;  // false: the text alone, whatever picture is open

    friend bool operator==(const TStudioText&, const TStudioText&) = default;
};

// Everything a conversion depends on, as oled2coe's options hold it.
struct TStudioSettings {
    // The panel and its packing, with what a preset gave them (the controller's memory width and
    // column offset too) and the options over it.
    TPacking packing;
    const TPreset* preset = nullptr;  // the controller or library the packing started from
    TInkOptions ink;
    TFormat format = TFormat::Coe;
    bool allFrames = false;  // every frame of every picture into one memory (--frames)
    bool delays = false;     // with allFrames: the frames' times in the memory file (--delays)
    // The most pixels a picture may have, and the frames kept whole together (--max-pixels).
    std::uint64_t maxPixels = kDefaultMaxPixels;
    int maxFrames = kDefaultMaxFrames;  // the most frames the pictures open have (--max-frames)
    // An indexed pixel's --palette file; its colours are the packing's palette. Empty: the
    // default palette.
    std::string palette;
    TCHeaderOptions c;  // the C header's style, element type, PROGMEM and values a line
    std::string name;   // the C array's name; empty: from the file's name
    std::optional<TStudioText> text;

    friend bool operator==(const TStudioSettings&, const TStudioSettings&) = default;
};

// One frame of an opened picture: the decoded pixels stay in memory, so a change of a control
// only recomputes the panel's region.
// The part of a picture a panel-sized frame stands for: the region (the picture's size that fills
// the panel after its turn, from its top-left) or the whole picture fitted, on its background.
struct TRegionOf {
    int width = 0, height = 0, left = 0, top = 0;
    bool fit = false, black = false;
    friend bool operator==(const TRegionOf&, const TRegionOf&) = default;
};
TRegionOf RegionOfSettings(const TStudioSettings& settings);

// One frame of an opened picture: decoded whole, so that a change of a control only recomputes
// the panel's region; or, where keeping it whole would cost too much, as the panel's region of
// it alone (read again when the region changes).
struct TSourceFrame {
    std::string path;     // the picture file it came from
    int indexInFile = 0;  // 0 for the first (and for a still picture the only) frame
    std::shared_ptr<const TArgbImage> image;
    int delay = 0;  // how long the frame shows in an animation, in milliseconds; 0: no time
    // Without the image: the frame's pixels for `region`.
    std::shared_ptr<const TPanelPixels> pixels{};
    TRegionOf region{};
};

// Every frame of a picture file, each as it shows (an animation's frames drawn one over the
// other), with its time. A picture above maxPixels is refused before it is decoded, and so are
// frames that would hold more than maxKeptPixels together and the frame after maxFrames; memory
// that runs out ends in
// EOutOfMemory. Failures are exceptions of the Exception family; nothing is kept of a failed
// file.
std::vector<TSourceFrame> DecodePicture(
    const std::string& path, std::uint64_t maxPixels = kDefaultMaxPixels,
    std::uint64_t maxKeptPixels = std::numeric_limits<std::uint64_t>::max(),
    int maxFrames = kDefaultMaxFrames, bool allFrames = true);

// Every frame of a picture file as the panel's region of it under the settings (as oled2coe reads
// it: no frame kept whole), with its time; refused as oled2coe refuses it.
std::vector<TSourceFrame> PanelFramesOfPicture(const std::string& path,
                                               const TStudioSettings& settings, int maxFrames);

// What oled2coe warns about a picture under the settings.
struct TInkWarning {
    enum class TKind { Grey, Transparent, Cropped, Padded, MissingGlyph };
    TKind kind = TKind::Grey;
    long count = 0;          // grey or transparent pixels
    bool ontoBlack = false;  // transparency composited onto black
    int panelWidth = 0, panelHeight = 0;
    std::string character;  // a missing glyph's character, as oled2coe names it

    friend bool operator==(const TInkWarning&, const TInkWarning&) = default;
};

// A frame converted: the ink as the picture shows it, the grid as the memory holds it (the
// panel's scan order) and its bytes. A grey or colour frame's grids are lit where it is at least
// half bright, as oled2coe's previews draw them, and `lit` holds each pixel's colour as it lights
// on a white panel (LitFrameOf gives it on another), in the panel's scan order.
struct TConvertedFrame {
    TInkGrid picture;
    TInkGrid panel;
    std::vector<std::uint8_t> bytes;
    std::vector<TInkWarning> warnings;
    std::optional<TLitFrame> lit;
};

// Converts frames, keeping the panel-sized pixels of the last region it composited, so that a
// change of the ink rule alone (threshold, dither, invert) does not composite or fit again.
class TConverter {
public:
    // With the settings' text over the picture, the text is drawn onto the picture's ink. Throws
    // EFontError for a font that can't be had.
    TConvertedFrame Convert(const TSourceFrame& frame, const TStudioSettings& settings);

private:
    // `image`: the picture the pixels are the region of, for its warnings; none for a frame kept
    // as its region.
    TConvertedFrame ConvertedPixels(const TPanelPixels& pixels, const TArgbImage* image,
                                    const TStudioSettings& settings);

    struct TRegionKey {
        const TArgbImage* image = nullptr;
        TRegionOf region;
        friend bool operator==(const TRegionKey&, const TRegionKey&) = default;
    };
    TRegionKey key_;
    std::shared_ptr<const TArgbImage> keptImage_;  // keeps key_.image from being reused
    TPanelPixels pixels_;
};

// The settings' text alone on an empty panel (the ink rule's invert applies to it). Throws
// EFontError for a font that can't be had.
TConvertedFrame ConvertText(const TStudioSettings& settings);

// The conversion's options that the settings stand for, as oled2coe's options hold them.
TConvertOptions ConvertOptionsOf(const TStudioSettings& settings);

// The colours of a --palette file for an indexed pixel, as oled2coe reads them. Throws.
std::vector<std::uint32_t> PaletteOfFile(const std::string& path, TPixelFormat pixel);

// The files an export to `path` writes, in order: the memory file, then (for an indexed pixel in
// a format that does not hold its palette itself) the palette file beside it, as oled2coe writes
// them.
struct TExportFile {
    std::string path;
    std::string text;
};

// Whether the settings' panel holds one bit a pixel, the only panel a text is drawn on.
bool MonoPanel(const TStudioSettings& settings);

// The settings a preset gives, over `settings`: its panel (the size where it fixes one), turn,
// mirror, packing, pixel, memory format, C style and ink rule.
TStudioSettings WithPreset(TStudioSettings settings, const TPreset* preset);

// The frames of a grey or colour memory (whole frames of the settings' packing) as they light on
// a panel of `colour`: in the panel's scan order, or as a module with the init `module` shows
// them; none for a mono packing.
std::vector<TLitFrame> LitFramesOf(std::span<const std::uint8_t> bytes,
                                   const TStudioSettings& settings, TRgb colour,
                                   std::optional<TPanelInit> module = std::nullopt);

// A memory file's text, as oled2coe -o `outputPath` writes it: with the frames' times where the
// settings ask for them and any frame has one.
std::string MemoryFileText(const std::vector<std::uint8_t>& bytes, std::size_t frames,
                           const TStudioSettings& settings, const std::string& outputPath,
                           const std::vector<int>& delays = {});
// The C header text of the memory, for the clipboard.
std::string CArrayText(const std::vector<std::uint8_t>& bytes, std::size_t frames,
                       const TStudioSettings& settings, const std::string& name);

// Replaces the file whole, or leaves it as it was and throws.
void SaveWhole(const std::string& path, const std::string& contents);

// The format a path's extension names.
std::optional<TFormat> FormatOfFile(const std::string& path);
std::string ExtensionOfFormat(TFormat format);
std::string NameOfFormat(TFormat format);

// The values a memory file holds, in address order (its format by extension, else `fallback`).
std::vector<std::uint8_t> ReadMemory(const std::string& path, TFormat fallback);

// Whether the path names a memory file rather than a picture.
bool IsMemoryFile(const std::string& path);

// oled2coe's catalogue for the user's language: a text's translation, or the text itself where
// it has none.
using TCatalogue = std::function<std::string(const std::string& english)>;

// A failure as the user is shown it: in English, or (japanese) in Japanese, as oled2coe says it
// under a Japanese locale (its catalogue first, then the window's own texts), with the line of a
// memory file's fault and the reason in brackets in the same language.
std::string MessageOf(const std::exception& error, bool japanese, const TCatalogue& catalogue = {});
