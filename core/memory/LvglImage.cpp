/*
 * Writes a frame's bytes as a C source for LVGL 8 or 9: an array of image data and the descriptor
 * that points to it. One table ties each LVGL colour format to its constants, its pixel format and
 * its palette depth, and the queries on formats as well as the writer go by it. The writer settles
 * the version and format first, then checks the size, converts the bytes and only then puts the
 * text together, since the array's length and the descriptor need the converted image.
 */
#include "core/memory/LvglImage.h"

#include <algorithm>
#include <vector>

#include "core/Exception.h"
#include "core/memory/Formats.h"
#include "core/memory/TextCursor.h"
#include "core/text/OptionWords.h"

namespace {

// What one colour format is called in each version and which pixels it is made from.
struct TLvglRow {
    TLvglFormat format;
    std::string_view v9;  // the lv_color_format_t constant
    std::string_view v8;  // the lv_img_cf_t constant; empty: version 8 has none
    TPixelFormat pixel;
    int paletteBits;  // indexed: the palette's 2^bits colours come first
};

// RowOf takes the enum's value as the index, so the rows must stay in TLvglFormat's order without
// gaps. In version 8 RGB565 and RGB888 share one constant; the library's colour depth tells them
// apart, which is why DepthCheck exists.
constexpr TLvglRow kRows[] = {
    {TLvglFormat::I1, "LV_COLOR_FORMAT_I1", "LV_IMG_CF_INDEXED_1BIT", TPixelFormat::Mono, 1},
    {TLvglFormat::I2, "LV_COLOR_FORMAT_I2", "LV_IMG_CF_INDEXED_2BIT", TPixelFormat::Grey2, 2},
    {TLvglFormat::I4, "LV_COLOR_FORMAT_I4", "LV_IMG_CF_INDEXED_4BIT", TPixelFormat::Grey4, 4},
    {TLvglFormat::I8, "LV_COLOR_FORMAT_I8", "LV_IMG_CF_INDEXED_8BIT", TPixelFormat::Grey8, 8},
    {TLvglFormat::L8, "LV_COLOR_FORMAT_L8", {}, TPixelFormat::Grey8, 0},
    {TLvglFormat::A1, "LV_COLOR_FORMAT_A1", "LV_IMG_CF_ALPHA_1BIT", TPixelFormat::Mono, 0},
    {TLvglFormat::A2, "LV_COLOR_FORMAT_A2", "LV_IMG_CF_ALPHA_2BIT", TPixelFormat::Grey2, 0},
    {TLvglFormat::A4, "LV_COLOR_FORMAT_A4", "LV_IMG_CF_ALPHA_4BIT", TPixelFormat::Grey4, 0},
    {TLvglFormat::A8, "LV_COLOR_FORMAT_A8", "LV_IMG_CF_ALPHA_8BIT", TPixelFormat::Grey8, 0},
    {TLvglFormat::Rgb565, "LV_COLOR_FORMAT_RGB565", "LV_IMG_CF_TRUE_COLOR", TPixelFormat::Rgb565,
     0},
    {TLvglFormat::Rgb565A8, "LV_COLOR_FORMAT_RGB565A8", "LV_IMG_CF_RGB565A8", TPixelFormat::Rgb565,
     0},
    {TLvglFormat::Rgb888, "LV_COLOR_FORMAT_RGB888", "LV_IMG_CF_TRUE_COLOR", TPixelFormat::Rgb888,
     0},
    {TLvglFormat::Argb8888, "LV_COLOR_FORMAT_ARGB8888", "LV_IMG_CF_TRUE_COLOR_ALPHA",
     TPixelFormat::Rgb888, 0},
};

const TLvglRow& RowOf(TLvglFormat format) { return kRows[static_cast<int>(format)]; }

// The largest width and height each version's header holds (11 and 16 bits).
int LargestSide(int version) { return version == 8 ? 2047 : 65535; }

// The image's bytes in the format: a palette of blue, green, red and alpha first where it is
// indexed, then the rows as LVGL reads them.
std::vector<std::uint8_t> ImageBytes(std::span<const std::uint8_t> bytes, const TMemoryShape& shape,
                                     const TLvglRow& row, int version) {
    // Filled in the order LVGL reads it: palette, colours, then RGB565A8's alpha. That alpha is a
    // plane of its own behind all the colours, not mixed in: 10 pixels give 20 bytes of colour and
    // 10 of alpha.
    std::vector<std::uint8_t> image;
    if (row.paletteBits > 0) {
        // The palette is written at full length whatever the shape gives: I4 has 16 colours of 4
        // bytes, 64 bytes in all.
        for (std::uint32_t n = 0; n < (1u << row.paletteBits); ++n) {
            // Places past the end of a short palette, and all places of a format without one, get
            // the colour the pixel value itself stands for. Three colours in an I2 image leave the
            // fourth to ColourOfValue.
            const std::uint32_t rgb = IsIndexed(shape.pixel) && n < shape.palette.size()
                                          ? shape.palette[n]
                                          : ColourOfValue(n, shape.pixel);
            // Low byte first, then opaque: 0x112233 becomes 0x33, 0x22, 0x11, 0xFF.
            image.insert(image.end(),
                         {static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
                          static_cast<std::uint8_t>(rgb >> 16), 0xFF});
        }
    }
    const bool little = shape.byteOrder == TByteOrder::Little;
    const int bits = BitsPerPixel(shape.pixel);
    // These bytes go out untouched. For version 9's RGB565 the descriptor names the byte order
    // instead, so swapping here as well would make the two disagree.
    if (bits < 16 || (row.format == TLvglFormat::Rgb565 && version == 9)) {
        image.insert(image.end(), bytes.begin(), bytes.end());
        return image;
    }
    const std::size_t size = static_cast<std::size_t>(bits / 8);
    // Whole pixels only; the division drops any bytes left over at the end.
    const std::size_t pixels = bytes.size() / size;
    for (std::size_t n = 0; n < pixels; ++n) {
        const std::uint8_t* at = bytes.data() + n * size;
        if (size == 2) {
            // LVGL 8's true colour keeps the order LV_COLOR_16_SWAP says; RGB565A8 is low first.
            const bool keep = little || row.format == TLvglFormat::Rgb565;
            // For RGB565A8 a pixel held high byte first, 0xF8 0x00, is written 0x00 0xF8.
            image.insert(image.end(), {keep ? at[0] : at[1], keep ? at[1] : at[0]});
            continue;
        }
        // Ends up low byte first from either order: a pixel held high byte first as 0x11 0x22 0x33
        // is written 0x33 0x22 0x11.
        image.insert(image.end(), {little ? at[0] : at[2], at[1], little ? at[2] : at[0]});
        // LVGL 8 keeps its colours in 32 bits whatever the alpha.
        if (row.format == TLvglFormat::Argb8888 || version == 8) image.push_back(0xFF);
    }
    // The pictures are composited onto the background: every pixel is opaque.
    if (row.format == TLvglFormat::Rgb565A8) image.insert(image.end(), pixels, 0xFF);
    return image;
}

// Bytes a row of the image's colours takes (RGB565A8's alpha plane has one a pixel besides).
std::size_t StrideOf(const TMemoryShape& shape, const TLvglRow& row) {
    // Widened before multiplying, so the products are taken in size_t.
    const auto width = static_cast<std::size_t>(shape.width);
    switch (row.format) {
        case TLvglFormat::Rgb565:
        case TLvglFormat::Rgb565A8:
            return 2 * width;
        case TLvglFormat::Rgb888:
            return 3 * width;
        case TLvglFormat::Argb8888:
            return 4 * width;
        default:
            // Rounds up to whole bytes, as each row starts on one: 10 mono pixels take (10 + 7) /
            // 8 = 2 bytes.
            return (width * static_cast<std::size_t>(BitsPerPixel(shape.pixel)) + 7) / 8;
    }
}

// LVGL 8's colour depth and byte swap that its true-colour formats need, as a check at compile
// time; none for the others.
std::string DepthCheck(const TMemoryShape& shape, const TLvglRow& row) {
    // Below 16 bits the data doesn't depend on how LVGL was built, so nothing is checked.
    const int bits = BitsPerPixel(shape.pixel);
    if (bits < 16) return {};
    // ImageBytes writes four bytes a pixel for version 8 here, which is LVGL's colour only at
    // depth 32.
    if (bits == 24)
        return "#if LV_COLOR_DEPTH != 32\n#error \"" + shape.name +
               ": LVGL must be built with LV_COLOR_DEPTH 32\"\n#endif\n";
    // Only plain RGB565 keeps a high-first order. RGB565A8 has been put low byte first by
    // ImageBytes, so it asks for a swap of 0 whatever the shape's order.
    const bool swapped = row.format == TLvglFormat::Rgb565 && shape.byteOrder == TByteOrder::Big;
    const std::string swap = swapped ? "1" : "0";
    return "#if LV_COLOR_DEPTH != 16 || LV_COLOR_16_SWAP != " + swap + "\n#error \"" + shape.name +
           ": LVGL must be built with LV_COLOR_DEPTH 16 and LV_COLOR_16_SWAP " + swap +
           "\"\n#endif\n";
}

// valuesALine must be at least 1, as it divides; the caller sees to that.
void AppendBytes(std::string& text, std::span<const std::uint8_t> bytes, std::size_t valuesALine) {
    // Six characters a byte, as in " 0xFF,", plus a little; indents and line ends may take more,
    // and the string then grows.
    text.reserve(text.size() + bytes.size() * 6 + 8);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        text += n % valuesALine == 0 ? "    0x" : " 0x";
        AppendHexByte(text, bytes[n]);
        // No comma after the last value, and the line ends there even when it is not full.
        if (n + 1 < bytes.size()) text += ',';
        if (n % valuesALine == valuesALine - 1 || n + 1 == bytes.size()) text += '\n';
    }
}

// The descriptor's fields, each designated once (no nested designators: C++ takes them), in the
// order the header declares them.
std::string Descriptor(const TMemoryShape& shape, const TLvglRow& row, int version,
                       std::size_t height, std::size_t size) {
    // The name must match the array LvglImageText writes. The height passed in is that of all
    // frames together, and the size counts palette and alpha too.
    const std::string map = shape.name + "_map";
    std::string text = "    .header = {\n";
    if (version == 9) {
        // Only the constant changes for high-first pixels; the bytes were left in their order.
        const bool swapped =
            row.format == TLvglFormat::Rgb565 && shape.byteOrder == TByteOrder::Big;
        text += "        .magic = LV_IMAGE_HEADER_MAGIC,\n        .cf = " +
                std::string(swapped ? "LV_COLOR_FORMAT_RGB565_SWAPPED" : row.v9) +
                ",\n        .flags = 0,\n        .w = " + std::to_string(shape.width) +
                ",\n        .h = " + std::to_string(height) +
                ",\n        .stride = " + std::to_string(StrideOf(shape, row)) + ",\n";
    } else {
        text += "        .cf = " + std::string(row.v8) +
                ",\n        .always_zero = 0,\n        .reserved = 0,\n        .w = " +
                std::to_string(shape.width) + ",\n        .h = " + std::to_string(height) + ",\n";
    }
    if (version == 9) text += "        .reserved_2 = 0,\n";
    // The header's braces close here, so what follows are fields of the descriptor itself.
    text += "    },\n    .data_size = " + std::to_string(size) + ",\n    .data = " + map + ",\n";
    // The descriptor's reserved pointers, as far as the release has them, so that C++'s
    // -Wextra finds every field given.
    if (version == 9)
        for (const auto& [field, minor] : {std::pair{"reserved", "1"}, {"reserved_2", "3"}})
            text += std::string("#if LVGL_VERSION_MINOR >= ") + minor +
                    " && defined(__cplusplus)\n    ." + field +
                    " = nullptr,\n#elif LVGL_VERSION_MINOR >= " + minor + "\n    ." + field +
                    " = NULL,\n#endif\n";
    return text;
}

}  // namespace

std::optional<TLvglFormat> LvglFormatNamed(std::string_view name) {
    return kLvglFormatWords.Named(name);
}

std::string_view LvglFormatName(TLvglFormat format) { return kLvglFormatWords.WordOf(format); }

TPixelFormat PixelOfLvglFormat(TLvglFormat format) { return RowOf(format).pixel; }

bool LvglFormatFits(TLvglFormat format, TPixelFormat pixel, int version) {
    const TLvglRow& row = RowOf(format);
    // An empty version 8 constant marks a format that version lacks, as L8 does.
    if (version == 8 && row.v8.empty()) return false;
    // An indexed pixel needs a palette of exactly its own depth, so index4 goes into I4 and never
    // into L8 or A4, whose paletteBits are 0.
    if (IsIndexed(pixel)) return row.paletteBits == BitsPerPixel(pixel);
    // Several formats may take the same pixels: grey8 fits I8, L8 and A8. The table has room for
    // one pixel format a row, so rgb332 for I8 is named here.
    return row.pixel == pixel || (format == TLvglFormat::I8 && pixel == TPixelFormat::Rgb332);
}

std::optional<TLvglFormat> DefaultLvglFormat(TPixelFormat pixel, int version) {
    // LvglImageText uses the answer without asking LvglFormatFits again, so a case added here must
    // fit the version by itself.
    switch (pixel) {
        case TPixelFormat::Mono:
            return TLvglFormat::I1;
        case TPixelFormat::Grey2:
            return TLvglFormat::I2;
        case TPixelFormat::Grey4:
            return TLvglFormat::I4;
        case TPixelFormat::Grey8:
            return version == 8 ? TLvglFormat::I8 : TLvglFormat::L8;
        case TPixelFormat::Rgb332:
            return TLvglFormat::I8;
        case TPixelFormat::Rgb565:
            return TLvglFormat::Rgb565;
        case TPixelFormat::Rgb888:
            return TLvglFormat::Rgb888;
        case TPixelFormat::Index1:
            return TLvglFormat::I1;
        case TPixelFormat::Index2:
            return TLvglFormat::I2;
        case TPixelFormat::Index4:
            return TLvglFormat::I4;
        case TPixelFormat::Index8:
            return TLvglFormat::I8;
        default:
            return std::nullopt;
    }
}

std::string LvglImageText(std::span<const std::uint8_t> bytes, const TMemoryShape& shape) {
    const TCHeaderOptions& c = shape.c;
    // Any version but 8 is taken as 9.
    const int version = c.lvglVersion == 8 ? 8 : 9;
    // A format asked for that the pixels or the version can't give is passed over for the default,
    // without an error.
    const std::optional<TLvglFormat> chosen =
        c.lvglFormat && LvglFormatFits(*c.lvglFormat, shape.pixel, version)
            ? c.lvglFormat
            : DefaultLvglFormat(shape.pixel, version);
    // The frames are stacked into one tall image, so the limit below applies to the stack: in
    // version 8, 31 frames of 64 rows make 1984 and pass, while 32 make 2048 and are refused.
    const std::size_t height = static_cast<std::size_t>(shape.height) * shape.frames;
    if (!chosen)
        throw EInvalidOperation(TMessage::LvglNoFormat,
                                {std::string(PixelFormatName(shape.pixel))});
    if (shape.width > LargestSide(version) ||
        height > static_cast<std::size_t>(LargestSide(version)))
        throw EInvalidOperation(TMessage::LvglTooLarge,
                                {std::to_string(shape.width), std::to_string(height),
                                 std::to_string(version), std::to_string(LargestSide(version))});
    // Safe to dereference only after the check for no format above.
    const TLvglRow& row = RowOf(*chosen);
    const std::vector<std::uint8_t> image = ImageBytes(bytes, shape, row, version);
    const std::string& name = shape.name;
    const std::string map = name + "_map";
    // The frame count is held to at least 1 where it divides the bytes, so a shape of no frames
    // doesn't divide by zero.
    std::string text = "/* " + name + ": " + std::to_string(shape.width) + " x " +
                       std::to_string(shape.height) + " pixels, " + std::to_string(shape.frames) +
                       (shape.frames == 1 ? " frame" : " frames") + " of " +
                       std::to_string(bytes.size() / std::max<std::size_t>(shape.frames, 1)) +
                       " bytes.\n   " + shape.layout + "\n   An LVGL " + std::to_string(version) +
                       " image in " + std::string(version == 9 ? row.v9 : row.v8) +
                       (shape.frames > 1 ? ", the frames one above the other" : "") +
                       (row.paletteBits ? ", its palette first" : "") + ". */\n";
    // Defined once for other files to declare, it is a source file of its own: no guard, and
    // no macros that nothing there uses.
    if (!c.external) text += "#pragma once\n";
    text += "\n#include \"lvgl.h\"\n\n";
    // Has to follow the include, which brings in the macros it tests.
    if (version == 8) text += DepthCheck(shape, row);
    // Lets the array below compile where the included header doesn't define the attribute.
    text += "#ifndef LV_ATTRIBUTE_MEM_ALIGN\n#define LV_ATTRIBUTE_MEM_ALIGN\n#endif\n\n";
    // The height given here is one frame's, whereas the descriptor's .h covers the whole stack;
    // with the frame count, code can find each frame's rows.
    if (!c.external) {
        text += "#define " + name + "_WIDTH " + std::to_string(shape.width) + "\n";
        text += "#define " + name + "_HEIGHT " + std::to_string(shape.height) + "\n";
        text += "#define " + name + "_FRAMES " + std::to_string(shape.frames) + "\n\n";
    }
    // Static even when the descriptor is external, since other files reach the bytes through the
    // descriptor. It comes before the descriptor, which refers to it by name.
    text += "static const LV_ATTRIBUTE_MEM_ALIGN uint8_t " + map + "[" +
            std::to_string(image.size()) + "] = {\n";
    AppendBytes(text, image, static_cast<std::size_t>(std::max(c.valuesALine, 1)));
    text += "};\n";
    // Left out altogether when there are no delays, as C has no arrays of length zero.
    if (!shape.delays.empty()) {
        text += "\n/* Each frame's time, in milliseconds. */\nstatic const unsigned short " + name +
                "_delays[" + std::to_string(shape.delays.size()) + "] = {";
        for (std::size_t n = 0; n < shape.delays.size(); ++n)
            text += (n ? ", " : "") + std::to_string(shape.delays[n]);
        text += "};\n";
    }
    const std::string type = version == 9 ? "lv_image_dsc_t" : "lv_img_dsc_t";
    text += "\n";
    // Defined for other files to declare (LV_IMAGE_DECLARE): the declaration first gives it
    // external linkage in C++ and a prototype in C.
    if (c.external) text += "extern const " + type + " " + name + ";\n";
    text += std::string(c.external ? "" : "static ") + "const " + type + " " + name + " = {\n" +
            Descriptor(shape, row, version, height, image.size()) + "};\n";
    return text;
}
