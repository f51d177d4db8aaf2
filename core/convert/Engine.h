#pragma once

// The conversion every front end asks for: a picture (a file, or bytes with a name) and one
// options value in; the memory's frames and bytes, its file's text and the warnings as data out.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/InkGrid.h"
#include "core/convert/ConvertOptions.h"
#include "core/memory/MemoryFormat.h"
#include "platform/input/Input.h"

// A picture to convert: a file by its path, or bytes already read that go by a name (the file's
// name they came from; the C header's array is named after it). Neither: no picture, for a text
// drawn alone.
struct TSource {
    std::string path;
    std::span<const std::uint8_t> bytes;
    std::string name;

    static TSource File(std::string path) { return {std::move(path), {}, {}}; }
    static TSource Bytes(std::span<const std::uint8_t> bytes, std::string name) {
        return {{}, bytes, std::move(name)};
    }
    bool FromBytes() const { return path.empty() && !bytes.empty(); }
    bool None() const { return path.empty() && bytes.empty(); }
};

// The memory of one or more pictures' frames, one after another, and what was found to warn of
// on the way, in order.
struct TMemoryImage {
    std::vector<std::uint8_t> bytes;
    std::size_t frames = 0;
    std::vector<int> delays;  // each frame's time in milliseconds, as its picture gives it
    std::vector<TWarning> warnings;
};

// Appends the source's frames (its first, or all of an animation's under allFrames) to the
// memory, its warnings to the memory's warnings as they are found (so that those found before a
// failure are kept). With the options' text, the text is drawn over each frame's ink, or alone on
// an empty panel for no source. Failures are exceptions of the Exception family.
void AddFrames(TMemoryImage& memory, const TSource& source, const TConvertOptions& options,
               bool allFrames);

// The memory file's exact text in `format`, named after `namedAfter` (the C header's array, where
// the options name none), with the frames' times where the options ask and the pictures give any.
std::string MemoryFileText(const TMemoryImage& memory, const TConvertOptions& options,
                           TFormat format, const std::string& namedAfter);

// An indexed memory's palette goes beside it in the memory formats (COE, MIF, $readmemh, Intel
// HEX, bin) as a second memory of 24-bit 0xRRGGBB words, index 0 first, every index of the depth
// (those beyond the palette black); a C header and an LVGL image hold it themselves. The second
// file is named as the first with "_palette" before its extension: logo.coe, logo_palette.coe.
bool WritesPaletteFile(const TConvertOptions& options, TFormat format);
std::string PalettePathOf(const std::string& memoryPath);
std::string PaletteFileText(const TConvertOptions& options, TFormat format,
                            const std::string& namedAfter);
// An indexed memory read back without --palette takes the palette file beside it, where there is
// one, read in the memory's format (the first 2^bits colours). Throws EReadError naming that file
// when it holds no palette memory.
void TakePaletteBeside(TConvertOptions& options, const std::string& memoryPath, TFormat format);

// What a memory file says of itself: its array's name and size, the layout in words, the width
// of its values.
TMemoryShape MemoryShapeOf(const TConvertOptions& options, const std::string& namedAfter,
                           std::size_t frames);

// The frames a memory's bytes hold as the panel shows them (a grey or colour frame lit where it is
// at least half bright); a short tail that is no whole frame is left out.
std::vector<TInkGrid> PanelFramesOf(std::span<const std::uint8_t> bytes, const TPacking& packing);

// The frames as the previews show them: in address order, or as a module with the options' init.
std::vector<TInkGrid> PreviewedFrames(std::vector<TInkGrid> frames, const TConvertOptions& options);

// The frames of a grey or colour memory as they light, in the previews' order: a grey level as
// that share of the panel's colour, a colour as itself.
std::vector<TLitFrame> LitFramesOf(std::span<const std::uint8_t> bytes,
                                   const TConvertOptions& options);

// A warning about a picture in the locale's language (English without a translator), without the
// program's name in front.
std::string WarningText(const TWarning& warning);

// The options' text drawn onto a frame's ink at its place, a warning for each character no
// installed font has; and the text alone on an empty panel (the ink rule's invert applies to it).
// Throw EFontError for a font that can't be had.
void DrawTextOnto(TInkGrid& grid, const TConvertOptions& options, const TWarn& warn);
TInkGrid TextAloneOf(const TConvertOptions& options, const TWarn& warn);

// The text as --text takes it: a line end as "\n", a backslash doubled; UnescapedText gives it
// back.
std::string EscapedText(const std::string& text);

// The text with its escapes read: "\n" a line end, "\\" a backslash.
std::string UnescapedText(const std::string& text);
