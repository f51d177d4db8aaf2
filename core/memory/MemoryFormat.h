#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/PixelFormat.h"

// The memory-initialisation formats of the FPGA flows: the block-memory COE text, the MIF of the
// other large vendor's tools, $readmemh text, Intel HEX, raw bytes, a C header, and the XBM
// bitmap (rows, the leftmost pixel in bit 0) that drawing libraries and image tools read.
// Glyph memories also take the font formats of two drawing libraries (core/memory/GlyphFonts.h).
enum class TFormat { Coe, Mif, Mem, Hex, Bin, C, Xbm, GfxFont, U8g2Font };

// A font format, made from glyphs only.
constexpr bool IsFontFormat(TFormat format) {
    return format == TFormat::GfxFont || format == TFormat::U8g2Font;
}

// The most values a memory file may hold: what a reader allocates is never more.
inline constexpr std::size_t kLargestMemory = std::size_t{64} << 20;
// Bytes a memory file may leave without values: after its last value up to the size it declares,
// between its addresses, or filled by repeating a range's values. A few bytes of text must not
// make a reader build, or a front end show, a memory of millions.
inline constexpr std::size_t kMostBytesWithoutValues = std::size_t{1} << 20;

// The format of a --format word ("coe", "mif", ...), of a path's extension, and its extension.
std::optional<TFormat> FormatNamed(std::string_view name);
std::optional<TFormat> FormatOfPath(std::string_view path);
std::string_view ExtensionOf(TFormat format);

// How a C header is written for the code it is pasted into. plain: a static const array and
// macros; arduino: <stdint.h>, a const uint8_t array in PROGMEM where the toolchain has it (AVR,
// ESP), else in plain memory; lvgl: an LVGL image descriptor over the bytes in LVGL's colour
// format for the pixel (a monochrome frame as a 1-bit image whose ink is the lit colour).
enum class TCStyle { Plain, Arduino, Lvgl };

// LVGL's colour formats an image may take: indexed with a palette before the pixels, grey,
// alpha only (drawn in the image's recolour), and true colour (RGB565A8: the colours, then a plane
// of alpha bytes).
enum class TLvglFormat { I1, I2, I4, I8, L8, A1, A2, A4, A8, Rgb565, Rgb565A8, Rgb888, Argb8888 };

struct TCHeaderOptions {
    TCStyle style = TCStyle::Plain;
    std::string type;      // the array's element type; empty: the style's (unsigned char, uint8_t)
    bool progmem = false;  // PROGMEM on any style's array
    int valuesALine = 16;
    int lvglVersion = 9;                      // the major version whose descriptor lvgl writes
    std::optional<TLvglFormat> lvglFormat{};  // none: the pixel format's own
    bool external = false;  // the lvgl descriptor defined for other files to declare

    friend bool operator==(const TCHeaderOptions&, const TCHeaderOptions&) = default;
};

// The --c-style word of a style, and the style of a word.
std::optional<TCStyle> CStyleNamed(std::string_view name);

// What the memory holds, for the formats that say so in a comment or in names.
struct TMemoryShape {
    std::string name;  // a C identifier: the C header's array and macro prefix
    int width = 128;   // of one frame, in pixels
    int height = 32;
    std::size_t frames = 1;
    std::string layout;  // one line in words: how the pixels lie in the bytes
    // 16 or 24: the COE, MIF and $readmemh values are words of that many bits from as many bytes,
    // high byte first, and a C array of 16-bit words is of uint16_t. Intel HEX and bin are bytes.
    int wordBits = 8;
    // How the pixels lie in the bytes, for the formats of drawing libraries that say so.
    TPixelFormat pixel = TPixelFormat::Mono;
    TByteOrder byteOrder = TByteOrder::Big;
    TCHeaderOptions c{};
    // An indexed pixel's colours, 0x00RRGGBB, every index of its depth: a C header's NAME_palette,
    // an LVGL image's palette.
    std::vector<std::uint32_t> palette{};
    // Each frame's time in an animation, in milliseconds: a comment before each frame (COE ahead
    // of its values, MIF, $readmemh) and a C array NAME_delays. Empty: no table.
    std::vector<int> delays{};
    // Notes on what the values hold (a glyph memory's characters), for the formats that carry
    // comments: the words for the value at an index, or none. MIF writes them on a comment line
    // before the value, COE as a list ahead of its values with each one's address.
    std::function<std::string(std::size_t value)> note{};
    // What a C header adds after its array (a glyph memory's code table).
    std::string cExtras{};
};

// A name the C header may give its array and macros (NAME_WIDTH ...) in C and C++ alike: a letter,
// then letters, digits and single '_' between them, and no keyword. Such a name is never one the
// languages reserve (a leading '_', a "__").
bool IsPlainIdentifier(std::string_view name);
// A file's name made such a name: "my-logo v2" -> my_logo_v2, "3d" -> image_3d, "int" -> int_image.
std::string IdentifierOf(std::string_view name);

// The file's exact bytes for a memory of 8-bit values.
std::string MemoryText(TFormat format, std::span<const std::uint8_t> bytes,
                       const TMemoryShape& shape);

// The values a file of the format holds, in address order. Throws ECoeFormatError (with the line)
// for a text that is not such a file.
std::vector<std::uint8_t> MemoryBytes(TFormat format, std::string_view text);
// The same of a memory of wordBits-wide values (16 or 24, as MemoryText writes them for wide
// pixels), each as its bytes, high byte first; Intel HEX and bin are bytes whatever the width.
std::vector<std::uint8_t> MemoryBytes(TFormat format, std::string_view text, int wordBits);
