// Tiny PNG, APNG and GIF files built in code, so that a test says exactly which chunk, control
// byte or disposal it is about.
#pragma once

#include <gif_lib.h>
#include <zlib.h>

#include <cstdio>
// After cstdio, which it needs.
#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace pictures {

using TBytes = std::vector<std::uint8_t>;

// Highest byte first, as PNG stores its numbers: 0x01020304 is appended as 01 02 03 04.
inline void AppendBigEndian32(TBytes& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

inline void AppendBigEndian16(TBytes& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value));
}

// Writes length, type, data and CRC in that order. The type needs at least four characters, and
// the first four are taken. Nothing checks that the chunk makes sense, so tests can append unknown
// or faulty ones with a correct CRC.
inline void AppendChunk(TBytes& png, const char* type, const TBytes& data) {
    AppendBigEndian32(png, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so it starts here. An offset is
    // kept because the inserts may move the vector's storage.
    const std::size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const auto crc = crc32(0, png.data() + typeAt, static_cast<uInt>(png.size() - typeAt));
    AppendBigEndian32(png, static_cast<std::uint32_t>(crc));
}

// Rows of 8-bit samples (bytesPerPixel of them a pixel), each with filter byte 0, deflated.
inline TBytes Deflated(const TBytes& samples, int width, int height, int bytesPerPixel) {
    TBytes raw;
    // The samples must hold at least stride * height bytes; the copy below doesn't check. For 4 x
    // 2 RGB the stride is 12, and with a filter byte for each row the raw data comes to 26 bytes.
    const std::size_t stride = static_cast<std::size_t>(width) * bytesPerPixel;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), samples.begin() + static_cast<long>(y * stride),
                   samples.begin() + static_cast<long>((y + 1) * stride));
    }
    // The bound is the most that compress can need. The call then sets packedSize to the size
    // really used, and the resize drops the unused tail, which would otherwise end up in the
    // chunk.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    TBytes packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    return packed;
}

// Holds for 8-bit samples. Type 3 takes one byte because a pixel is an index into the palette; any
// type not listed counts as RGBA, colour type 6.
inline int BytesPerPixel(int colourType) {
    switch (colourType) {
        case 0:
            return 1;
        case 2:
            return 3;
        case 3:
            return 1;
        case 4:
            return 2;
        default:
            return 4;
    }
}

struct TChunk {
    // Not owned: the text has to live as long as the chunk, as a string literal does.
    const char* type;
    TBytes data;
};

// Gives the 13 bytes of IHDR data without checking them, so a test can ask for a width of 0.
inline TBytes PngHeader(int width, int height, int colourType) {
    TBytes header;
    AppendBigEndian32(header, static_cast<std::uint32_t>(width));
    AppendBigEndian32(header, static_cast<std::uint32_t>(height));
    // Bit depth 8 and the colour type, then compression, filter and interlace methods, all 0: the
    // picture is not interlaced.
    header.insert(header.end(), {8, static_cast<std::uint8_t>(colourType), 0, 0, 0});
    return header;
}

inline TBytes PngSignature() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}; }

// An 8-bit PNG of the colour type, with the chunks (PLTE, tRNS, ...) before its one IDAT.
inline TBytes PngFile(int width, int height, int colourType, const TBytes& samples,
                      const std::vector<TChunk>& before = {}) {
    TBytes png = PngSignature();
    AppendChunk(png, "IHDR", PngHeader(width, height, colourType));
    // PNG wants the palette and its transparency ahead of the image data they apply to.
    for (const TChunk& chunk : before) AppendChunk(png, chunk.type, chunk.data);
    AppendChunk(png, "IDAT", Deflated(samples, width, height, BytesPerPixel(colourType)));
    AppendChunk(png, "IEND", {});
    return png;
}

// One frame of an animated PNG: its rectangle, how it is undone and how it is laid on.
struct TApngFrame {
    int left = 0, top = 0, width = 0, height = 0;
    int dispose = 0;  // 0 none, 1 to transparent, 2 to what was before
    int blend = 0;    // 0 source, 1 over
    // Four bytes a pixel, row by row, for the frame's own rectangle and not the whole picture.
    TBytes rgba;
};

// An animated RGBA PNG; the default image is the first frame when firstIsDefault, else a
// separate image (of the default's pixels) that the animation leaves out.
inline TBytes ApngFile(int width, int height, const std::vector<TApngFrame>& frames,
                       bool firstIsDefault = true, const TBytes& defaultImage = {}) {
    TBytes png = PngSignature();
    AppendChunk(png, "IHDR", PngHeader(width, height, 6));
    TBytes animation;
    AppendBigEndian32(animation, static_cast<std::uint32_t>(frames.size()));
    // The number of plays, where 0 means to repeat without end. The frame count before it leaves
    // out a separate default image.
    AppendBigEndian32(animation, 0);
    AppendChunk(png, "acTL", animation);
    // fcTL and fdAT chunks share this one counter, in file order. Two frames, the first being the
    // default image, give fcTL 0, fcTL 1, fdAT 2.
    std::uint32_t sequence = 0;
    // Appends the frame's fcTL: 26 bytes, made of five 32-bit numbers, two 16-bit ones and two
    // single bytes. It has to come right before the frame's image data, and calling it uses up a
    // sequence number.
    const auto control = [&](const TApngFrame& frame) {
        TBytes data;
        AppendBigEndian32(data, sequence++);
        AppendBigEndian32(data, static_cast<std::uint32_t>(frame.width));
        AppendBigEndian32(data, static_cast<std::uint32_t>(frame.height));
        AppendBigEndian32(data, static_cast<std::uint32_t>(frame.left));
        AppendBigEndian32(data, static_cast<std::uint32_t>(frame.top));
        // The delay as a fraction: 1/10 of a second.
        AppendBigEndian16(data, 1);
        AppendBigEndian16(data, 10);
        data.push_back(static_cast<std::uint8_t>(frame.dispose));
        data.push_back(static_cast<std::uint8_t>(frame.blend));
        AppendChunk(png, "fcTL", data);
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const TApngFrame& frame = frames[i];
        // The default image goes into IDAT, which has no sequence number. As the first frame it
        // gets an fcTL before it and is done. Otherwise it goes in without one, which keeps it out
        // of the animation, and the first frame follows below as fdAT like the rest.
        if (i == 0) {
            if (firstIsDefault) {
                control(frame);
                AppendChunk(png, "IDAT", Deflated(frame.rgba, frame.width, frame.height, 4));
                continue;
            }
            // Covers the whole picture, so defaultImage has to hold width * height * 4 bytes
            // whenever firstIsDefault is false.
            AppendChunk(png, "IDAT", Deflated(defaultImage, width, height, 4));
        }
        control(frame);
        TBytes data;
        // The sequence number in front of the compressed data is what sets fdAT apart from IDAT.
        AppendBigEndian32(data, sequence++);
        const TBytes packed = Deflated(frame.rgba, frame.width, frame.height, 4);
        data.insert(data.end(), packed.begin(), packed.end());
        AppendChunk(png, "fdAT", data);
    }
    AppendChunk(png, "IEND", {});
    return png;
}

// One image of a GIF, with its graphic control extension.
struct TGifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    TBytes indices;
    int transparent = -1;  // none when negative
    int disposal = 0;
    int delay = 0;                         // hundredths of a second
    std::vector<std::uint32_t> colours{};  // its own colour table (0xRRGGBB) when not empty
};

inline ColorMapObject* GifColourMap(const std::vector<std::uint32_t>& colours) {
    int size = 2;
    while (size < static_cast<int>(colours.size())) size *= 2;
    std::vector<GifColorType> table(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < colours.size(); ++i)
        table[i] = {static_cast<GifByteType>(colours[i] >> 16),
                    static_cast<GifByteType>(colours[i] >> 8),
                    static_cast<GifByteType>(colours[i])};
    return GifMakeMapObject(size, table.data());
}

// The callback giflib writes through. UserData is the vector's address given to EGifOpen, and
// returning the full count reports that everything was written.
inline int WriteToBytes(GifFileType* gif, const GifByteType* data, int count) {
    auto* bytes = static_cast<TBytes*>(gif->UserData);
    bytes->insert(bytes->end(), data, data + count);
    return count;
}

// A GIF89a of the screen's size with a global colour table of the colours (0xRRGGBB).
inline TBytes GifFile(int width, int height, const std::vector<std::uint32_t>& colours,
                      const std::vector<TGifFrame>& frames) {
    TBytes bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, WriteToBytes, &error);
    if (!gif) throw std::runtime_error("EGifOpen");
    EGifSetGifVersion(gif, true);
    int size = 2;
    while (size < static_cast<int>(colours.size())) size *= 2;
    std::vector<GifColorType> table(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < colours.size(); ++i)
        table[i] = {static_cast<GifByteType>(colours[i] >> 16),
                    static_cast<GifByteType>(colours[i] >> 8),
                    static_cast<GifByteType>(colours[i])};
    ColorMapObject* map = GifMakeMapObject(size, table.data());
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
    for (const TGifFrame& frame : frames) {
        const GifByteType control[4] = {
            static_cast<GifByteType>(frame.disposal << 2 | (frame.transparent >= 0 ? 1 : 0)),
            static_cast<GifByteType>(frame.delay & 0xFF),
            static_cast<GifByteType>(frame.delay >> 8),
            static_cast<GifByteType>(frame.transparent >= 0 ? frame.transparent : 0)};
        ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK;
        ColorMapObject* local = frame.colours.empty() ? nullptr : GifColourMap(frame.colours);
        ok = ok && EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, false,
                                    local) == GIF_OK;
        if (local) {
            // giflib keeps its own copy, which it forgets (and leaks) at an image without one.
            GifFreeMapObject(local);
            GifFreeMapObject(gif->Image.ColorMap);
            gif->Image.ColorMap = nullptr;
        }
        TBytes line;
        for (int y = 0; y < frame.height && ok; ++y) {
            line.assign(frame.indices.begin() + static_cast<long>(y) * frame.width,
                        frame.indices.begin() + static_cast<long>(y + 1) * frame.width);
            ok = EGifPutLine(gif, line.data(), frame.width) == GIF_OK;
        }
    }
    GifFreeMapObject(map);
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    if (!ok) throw std::runtime_error("EGif");
    return bytes;
}

// A baseline colour JPEG at quality 100 of 0xRRGGBB pixels (flat 8 x 8 blocks come out exact),
// with an EXIF segment declaring the orientation when it is not 0, in the byte order asked;
// its colour at half resolution both ways unless fullColour.
inline TBytes JpegFile(int width, int height, const std::vector<std::uint32_t>& rgb,
                       int orientation = 0, bool bigEndian = false, bool progressive = false,
                       bool fullColour = false, int restartRows = 0) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    if (fullColour) info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    if (progressive) jpeg_simple_progression(&info);
    info.restart_in_rows = restartRows;
    jpeg_start_compress(&info, TRUE);
    if (orientation != 0) {
        const auto u16 = [&](TBytes& b, std::uint16_t v) {
            if (bigEndian)
                b.insert(b.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
            else
                b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
        };
        const auto u32 = [&](TBytes& b, std::uint32_t v) {
            if (bigEndian)
                u16(b, std::uint16_t(v >> 16)), u16(b, std::uint16_t(v));
            else
                u16(b, std::uint16_t(v)), u16(b, std::uint16_t(v >> 16));
        };
        TBytes exif = {'E', 'x', 'i', 'f', 0, 0};
        if (bigEndian)
            exif.insert(exif.end(), {'M', 'M', 0, 42});
        else
            exif.insert(exif.end(), {'I', 'I', 42, 0});
        u32(exif, 8);
        u16(exif, 2);
        // An entry before the orientation, as cameras write them (the image's width).
        u16(exif, 0x0100), u16(exif, 4), u32(exif, 1), u32(exif, std::uint32_t(width));
        u16(exif, 0x0112), u16(exif, 3), u32(exif, 1), u16(exif, std::uint16_t(orientation)),
            u16(exif, 0);
        u32(exif, 0);
        jpeg_write_marker(&info, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
    }
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = rgb[static_cast<std::size_t>(y) * width + x];
            row[x * 3] = JSAMPLE(c >> 16), row[x * 3 + 1] = JSAMPLE(c >> 8),
                    row[x * 3 + 2] = JSAMPLE(c);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    TBytes jpeg(out, out + size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return jpeg;
}

// 100 000 frames of one pixel each on a 128 x 32 screen: a small file that costs a reader its
// frame count, not its pixels.
inline TBytes OnePixelFramesGif() {
    std::vector<TGifFrame> frames;
    frames.push_back({0, 0, 128, 32, TBytes(128 * 32, 1)});
    for (int i = 1; i < 100000; ++i)
        frames.push_back({i % 128, (i / 128) % 32, 1, 1, {static_cast<std::uint8_t>(i % 2)}});
    return GifFile(128, 32, {0x000000, 0xFFFFFF}, frames);
}

}  // namespace pictures
