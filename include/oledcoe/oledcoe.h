// oledcoe: pictures into the memory images of monochrome panels, for FPGA and microcontroller
// builds. The four steps of a conversion, each usable on its own:
//
//   oledcoe::Panel panel;                                    // 128 x 32, as the window packs it
//   oledcoe::InkOptions ink;                                 // the window's rule: not white is ink
//   ink.threshold = 128;                                     // or judge by brightness
//   auto frames = oledcoe::ReadPicture("logo.png", panel, ink);   // picture -> ink grids
//   auto bytes = oledcoe::Pack(frames.front(), panel);            // grid -> the panel's bytes
//   oledcoe::WriteMemoryFile("logo.mem", bytes, panel);           // bytes -> $readmemh file
//   auto back = oledcoe::Unpack(oledcoe::ReadMemoryFile("logo.mem"), panel);  // and back
//
// Failures throw oledcoe::Error, which carries an id of what went wrong, its English text and a
// short reason. Files are replaced whole: a path names the old complete file or the new one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "oledcoe/version.h"

OLEDCOE_BEGIN_NAMESPACE

// How a frame lies in memory. Pages: bands of 8 rows, one byte per column. Rows: row after row,
// 8 pixels a byte.
enum class Layout { Pages, Rows };
// Which bit of a byte holds its first pixel: the band's top row or the leftmost pixel.
enum class BitOrder { Lsb, Msb };
// The memory-initialisation formats: COE, MIF, $readmemh text, Intel HEX, raw bytes, C header,
// and XBM (rows, the leftmost pixel in bit 0, as the panel's frames are packed for it).
enum class Format { Coe, Mif, Mem, Hex, Bin, C, Xbm };

// What one pixel holds: an ink bit, a grey level of 2, 4 or 8 bits, or an RGB colour of 3-3-2,
// 5-6-5 or 8-8-8 bits. Anything but Mono lies in rows, each row from a byte's start, pixels
// narrower than a byte from the bit order's end of it (grey4 Msb: two a byte, high nibble first),
// 16 and 24 bits high byte first; memory files hold 16- and 24-bit pixels as words.
enum class PixelFormat { Mono, Grey2, Grey4, Grey8, Rgb332, Rgb565, Rgb888 };

// A panel and how its frames are stored. The defaults are the window program's bytes: 128 x 32,
// turned by 180 degrees, pages, the band's top row in bit 0. At a quarter turn the picture (and
// its grid) is `height` wide and `width` high. A controller with wider memory rows than its glass
// (132 columns behind 128) keeps the panel at columnOffset of memoryWidth columns.
struct Panel {
    int width = 128;
    int height = 32;  // a multiple of 8 in pages; any height in rows
    int turn = 180;   // clockwise: 0, 90, 180 or 270
    bool mirror = false;
    Layout layout = Layout::Pages;
    BitOrder bitOrder = BitOrder::Lsb;
    int memoryWidth = 0;  // 0: the panel's width
    int columnOffset = 0;
    PixelFormat pixel = PixelFormat::Mono;

    std::size_t FrameBytes() const;
};

enum class Dither { None, FloydSteinberg, Atkinson, Ordered };

// How a picture's pixels become ink. The defaults are the window's rule: the top-left region,
// only pure white is blank, beyond the picture's edges is ink.
struct InkOptions {
    std::optional<int> threshold;  // ink where 0.299 R + 0.587 G + 0.114 B < threshold
    bool blackBackground = false;  // transparency composited onto black instead of white
    Dither dither = Dither::None;
    bool invert = false;
    int offsetX = 0;  // the region's top-left corner in the picture
    int offsetY = 0;
    bool fit = false;  // the whole picture scaled into the panel instead
};

// The picture's ink before any turn: x left to right, y top to bottom.
struct InkGrid {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ink;  // width * height, row after row, 1 for ink

    bool At(int x, int y) const { return ink[static_cast<std::size_t>(y * width + x)] != 0; }
};

// What a user is owed a word about: grey pixels the window's rule counts as ink, transparent
// pixels, a picture cropped by the panel or not filling it, an animation of which only the first
// frame is taken, a JPEG's orientation not applied, a character of the text no font has, text cut
// by the panel's edges.
enum class WarningKind {
    GreyAsInk,
    TransparentOnWhite,
    TransparentOnBlack,
    Cropped,
    PaddedWithInk,
    FirstFrameOnly,
    OrientationNotApplied,
    MissingGlyph,
    TextCut
};
struct Warning {
    WarningKind kind;
    // Of pixels for the first three; of frames, the orientation or the character's code for the
    // last three.
    long count = 0;
    std::string text{};  // as oled2coe words it, in English: "warning: ..."
};

// What went wrong, for a program that tells failures apart; ErrorName names each.
enum class ErrorCode {
    Usage = 1,      // words oled2coe would refuse (ConvertArguments)
    BadPanel,       // a panel or options the library can't pack
    BadGrid,        // a grid whose size is not the panel's, or whose ink doesn't match its size
    ShortFrame,     // fewer bytes than a frame
    NoFormat,       // a path without a memory format's extension
    UnknownKind,    // a picture of a kind no reader takes, by its extension or its bytes
    FileOpen,       // a file that can't be opened
    FileRead,       // a file that can't be read, or ends early
    FileCreate,     // an output that can't be made
    FileWrite,      // an output that can't be written whole
    BadPicture,     // a picture file whose content is bad
    TooLarge,       // a picture above the pixel budget, a memory file above any memory
    BadMemoryFile,  // a memory file's text that is not of its format
    Font,           // a font that can't be had, a text or a glyph range that is bad
    OutOfMemory,
    Other,
};
OLEDCOE_API const char* ErrorName(ErrorCode code);

class Error : public std::runtime_error {
public:
    Error(ErrorCode code, int id, const std::string& text, std::string reason)
        : std::runtime_error(text), code_(code), id_(id), reason_(std::move(reason)) {}
    ErrorCode Code() const { return code_; }
    // Stable within a version: exactly which failure it is, for a program that words it itself.
    int Id() const { return id_; }
    const std::string& Reason() const { return reason_; }

private:
    ErrorCode code_;
    int id_;
    std::string reason_;
};

// Every picture kind: .bmp .ico .wmf .emf .png .jpg .jpeg .gif (the kind by the extension).
// One grid, or one per animation frame when allFrames.
std::vector<InkGrid> ReadPicture(const std::string& path, const Panel& panel,
                                 const InkOptions& ink = {}, bool allFrames = false,
                                 const std::function<void(const Warning&)>& warn = {});

// One frame's bytes as the panel's memory holds it, and back.
std::vector<std::uint8_t> Pack(const InkGrid& grid, const Panel& panel);
InkGrid Unpack(std::span<const std::uint8_t> frameBytes, const Panel& panel);

// The format of a path's extension (.coe .mif .mem .hex .bin .h .xbm).
std::optional<Format> FormatOfPath(std::string_view path);

// A memory file's exact text, and writing it whole. `name` names the C header's array.
std::string MemoryText(Format format, std::span<const std::uint8_t> bytes, const Panel& panel,
                       std::size_t frames = 1, const std::string& name = "image");
// The format from the path's extension unless given.
void WriteMemoryFile(const std::string& path, std::span<const std::uint8_t> bytes,
                     const Panel& panel, std::size_t frames = 1,
                     std::optional<Format> format = std::nullopt);

// The values a memory file holds, in address order (the format from the extension unless given).
std::vector<std::uint8_t> ReadMemoryFile(const std::string& path,
                                         std::optional<Format> format = std::nullopt);

// A grey or colour panel's values as the picture shows them, before any turn: x left to right, y
// top to bottom; a grey level, or the packed colour (RGB565: R>>3<<11 | G>>2<<5 | B>>3).
struct PixelGrid {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> values;  // width * height, row after row
};

// A picture's colours, composited onto the background, as the panel's pixel format holds them
// (dithered to its depth when ink.dither says so). One grid, or one per frame when allFrames.
std::vector<PixelGrid> ReadPictureValues(const std::string& path, const Panel& panel,
                                         const InkOptions& ink = {}, bool allFrames = false);
// One frame's bytes of a grey or colour panel, and back.
std::vector<std::uint8_t> PackValues(const PixelGrid& grid, const Panel& panel);
PixelGrid UnpackValues(std::span<const std::uint8_t> frameBytes, const Panel& panel);

// The values a memory file holds as the panel's bytes: 16- and 24-bit words split high byte
// first (the format from the extension unless given).
std::vector<std::uint8_t> ReadMemoryFile(const std::string& path, const Panel& panel,
                                         std::optional<Format> format = std::nullopt);

enum class CStyle { Plain, Arduino, Lvgl };

// A controller's or a drawing library's conventions: its name (as oled2coe --preset takes it),
// its panel (the size is 128 x 32 where the preset leaves it to the user), whether it fixes the
// size, the format (none: by the output's extension) and C header style its users paste, and the
// init commands it assumes or the call that draws the result.
struct Preset {
    std::string name;
    Panel panel;
    bool fixedSize = false;
    std::optional<Format> format;
    CStyle cStyle = CStyle::Plain;
    std::string setUp;
};
std::vector<Preset> Presets();

// ---- The whole conversion, as oled2coe converts a picture.

// A picture: a file by its path, or bytes already read under a name (the memory's name comes from
// it; the kind is told by the bytes themselves). No picture at all for a text alone.
struct Source {
    std::string path;
    std::span<const std::byte> bytes;
    std::string name;

    static Source File(std::string path) { return {std::move(path), {}, {}}; }
    static Source Bytes(std::span<const std::byte> bytes, std::string name) {
        return {{}, bytes, std::move(name)};
    }
};

enum class Align { Left, Centre, Right };

// A text drawn as ink: over the picture at (x, y), or alone on the panel (a Source of nothing).
struct Text {
    std::string text;  // UTF-8, '\n' between lines
    std::string font;  // a font name or file; empty: sans-serif
    std::optional<int> pixelSize;
    Align align = Align::Left;
    std::optional<int> lineSpacing;
    int x = 0, y = 0;
};

// Every option of a conversion; the defaults are the window's conversion.
struct Options {
    Panel panel;
    InkOptions ink;
    Format format = Format::Coe;
    std::string name;  // the C header's array; empty: from the source's name
    CStyle cStyle = CStyle::Plain;
    std::string cType;  // uint8_t, "unsigned char" or char; empty: the style's
    bool progmem = false;
    int bytesPerLine = 16;
    bool allFrames = false;  // every frame of an animation, one after another
    bool delays = false;     // with allFrames: each frame's time as a comment and a C array
    std::uint64_t maxPixels = 40000000;  // larger pictures are refused before they are decoded
    int maxFrames = 1000;  // with allFrames: longer animations are refused (ErrorCode::TooLarge)
    bool exifOrientation = false;  // JPEGs turned as their EXIF orientation says
    std::optional<Text> text;
    bool warnings = true;
};

struct Result {
    std::vector<std::uint8_t> memory;  // the panel's bytes, frame after frame
    std::size_t frames = 0;
    std::string file;      // the memory file's exact contents
    std::string fileName;  // the name oled2coe gives it
    std::vector<Warning> warnings;
    std::vector<std::uint8_t> previewPng;  // with --preview-png: the PNG's bytes
    std::string previewPngName;
};

// One picture converted under the options.
OLEDCOE_API Result Convert(const Source& source, const Options& options);

// One picture converted under oled2coe's own words (its options, without the program's name and
// without a picture: the source is the picture): what the command line would write, without
// touching any file. Throws Error with ErrorCode::Usage for words it would refuse, the message as
// oled2coe says it.
OLEDCOE_API Result ConvertArguments(std::span<const std::string_view> words, const Source& source);

// The library's version, "MAJOR.MINOR.PATCH".
const char* Version();

OLEDCOE_END_NAMESPACE
