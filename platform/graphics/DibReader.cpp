#include "platform/graphics/DibReader.h"

#include <algorithm>
#include <optional>

#include "platform/graphics/ByteSource.h"
#include "platform/graphics/DibFormat.h"

// Conventions where the format leaves room (each is checked in tests/graphics/DibReaderTest.cpp):
// - Size cap: width and height at most 32768, and at most 2^28 pixels in all (1 GiB decoded).
//   Beyond that the bitmap is refused as bad.
// - The file header's size field and the info header's image-size field are not trusted for
//   uncompressed bitmaps (real files get them wrong); the pixel offset and the rows the header
//   implies must fit in the file, or the bitmap is bad.
// - A palette is read up to 256 entries; it may be shorter than 2^bpp (the pixel offset decides
//   how many entries a file without a colour count really holds), and the missing entries are
//   black, so every index has a colour. A colour count whose entries don't fit before the pixel
//   array is bad; one above 256 whose entries do fit is read for its first 256.
// - Masks: each channel mask must be one run of set bits; a channel of n bits is widened with
//   round(v * 255 / (2^n - 1)), so all-ones is 255 and 8-bit channels pass unchanged. A zero mask
//   gives that channel 0.
// - RLE: pixels the stream skips (delta, early end of line or of bitmap) take palette entry 0;
//   runs past the end of a row are clipped there (DibRle.cpp). A top-down RLE bitmap is bad.
//   Since one two-byte code paints at most 255 pixels, an RLE bitmap may claim at most
//   kRlePixelsPerByte pixels for each byte of its data (kRleFreePixels are always allowed); more
//   would let a few bytes of skip codes allocate gigabytes.
// - 2 bpp (Windows CE) is read like the other indexed layouts; 64 bpp, RLE24, Huffman, JPEG and
//   PNG payloads are refused as bad.

using namespace dib;

namespace {

constexpr std::uint64_t kRlePixelsPerByte = 256;
constexpr std::uint64_t kRleFreePixels = std::uint64_t{1} << 22;

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint16_t kBitmapSignature = 0x4D42;  // "BM"
// The largest info header, masks and a full palette: all a DIB holds before its pixels.
constexpr std::uint64_t kLargestHead = 124 + 16 + 256 * 4;

void ShortFileHeader() { ThrowReadError("the file ends inside the file header"); }

bool CarriesAlpha(const THeader& h, const TMaskLayout& m) {
    return !h.Indexed() && h.bitCount != 24 && m.alpha.mask != 0;
}

// Sizes the kept area of `out` for the header.
void SizeKeptArea(const THeader& h, const TLoadOptions& keep, TDibPixels& out) {
    out.width = static_cast<int>(std::min<std::int64_t>(h.width, std::max(0, keep.keepWidth)));
    out.height = static_cast<int>(std::min<std::int64_t>(h.height, std::max(0, keep.keepHeight)));
}

std::size_t KeptPixels(const TDibPixels& out) {
    return static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height);
}

// The RLE stream from `start` of `bits`; returns where its last code ends.
std::size_t DecodeRlePixels(TByteSource& bits, std::uint64_t start, const THeader& h,
                            const TPalette& palette, const TKeptArea& area) {
    std::uint64_t dataSize = bits.Size() - start;
    if (h.imageSize != 0) dataSize = std::min<std::uint64_t>(dataSize, h.imageSize);
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(h.width) * static_cast<std::uint64_t>(h.height);
    Check(pixels <= std::max(kRleFreePixels, dataSize * kRlePixelsPerByte),
          "RLE claims more pixels than its bytes can paint");
    area.out.colours.assign(KeptPixels(area.out), palette[0]);
    return DecodeRle(bits.View(start, static_cast<std::size_t>(dataSize)), h, palette, area);
}

// The uncompressed pixel array from `start` of `bits`: only the rows of the kept area are read.
// With `classOf`, an indexed array is decoded into classes instead of colours.
// The rows of the uncompressed pixel array's layout into the area.
void DecodeLayout(const TStoredRows& rows, const THeader& h, const TPalette& palette,
                  const TMaskLayout& masks, const TKeptArea& area) {
    if (h.Indexed()) {
        DecodeIndexed(rows, h, palette, area);
    } else if (h.bitCount == 24) {
        DecodeRgb24(rows, h, area);
    } else {
        DecodeMasked(rows, h, masks, area);
    }
}

// What a band of rows read at once may take of the file: the bytes and the colours of a band stay
// within a few megabytes, whatever the bitmap's size.
constexpr std::uint64_t kBandBytes = 1 << 20;

// The uncompressed pixel array's kept area into `to`, a band of rows at a time.
void StreamStoredPixels(TByteSource& bits, std::uint64_t start, const THeader& h,
                        const TPalette& palette, const TMaskLayout& masks, TDibPixels& kept,
                        TBitmapRows& to) {
    const std::uint64_t stride = h.Stride();
    const auto keptRows = static_cast<std::uint64_t>(kept.height);
    const std::uint64_t bandRows = std::clamp<std::uint64_t>(kBandBytes / stride, 1, keptRows);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(bandRows * stride));
    TDibPixels band;
    band.width = kept.width;
    band.colours.resize(static_cast<std::size_t>(bandRows) * static_cast<std::size_t>(kept.width));
    for (std::uint64_t y0 = 0; y0 < keptRows; y0 += bandRows) {
        const std::uint64_t y1 = std::min(y0 + bandRows, keptRows);
        // The band as a bitmap of its own rows: its file rows lie together, upward or downward.
        THeader bandHeader = h;
        bandHeader.height = static_cast<std::int64_t>(y1 - y0);
        const std::uint64_t firstFileRow =
            h.bottomUp ? static_cast<std::uint64_t>(h.height) - y1 : y0;
        const std::span<std::uint8_t> part(bytes.data(),
                                           static_cast<std::size_t>((y1 - y0) * stride));
        bits.ReadInto(start + firstFileRow * stride, part);
        band.height = static_cast<int>(y1 - y0);
        DecodeLayout(TStoredRows{part.data(), 0, stride}, bandHeader, palette, masks,
                     TKeptArea{band, false});
        for (int i = 0; i < band.height; ++i)
            to.Row(static_cast<int>(y0) + i,
                   band.colours.data() +
                       static_cast<std::size_t>(i) * static_cast<std::size_t>(band.width));
    }
}

std::size_t DecodeStoredPixels(TByteSource& bits, std::uint64_t start, const THeader& h,
                               const TPalette& palette, const TMaskLayout& masks,
                               const TKeptArea& area, const TColourClasses* classOf,
                               TBitmapRows* streamTo = nullptr) {
    const std::uint64_t stride = h.Stride();
    const std::uint64_t used = stride * static_cast<std::uint64_t>(h.height);
    Check(used <= bits.Size() - start, "pixel array runs past the end of the file");
    if (streamTo) {
        streamTo->Begin(area.out.width, area.out.height);
        if (KeptPixels(area.out) > 0)
            StreamStoredPixels(bits, start, h, palette, masks, area.out, *streamTo);
        return static_cast<std::size_t>(used);
    }
    const bool classesOnly = classOf && (h.Indexed() || h.bitCount == 24);
    if (classesOnly) {
        area.out.classes.resize(KeptPixels(area.out));
    } else {
        area.out.colours.resize(KeptPixels(area.out));
    }
    if (area.withAlpha) area.out.alpha.resize(KeptPixels(area.out));
    if (KeptPixels(area.out) == 0) return static_cast<std::size_t>(used);

    const auto keptRows = static_cast<std::uint64_t>(area.out.height);
    const std::uint64_t firstRow = h.bottomUp ? static_cast<std::uint64_t>(h.height) - keptRows : 0;
    const auto view =
        bits.View(start + firstRow * stride, static_cast<std::size_t>(keptRows * stride));
    const TStoredRows rows{view.data(), firstRow, stride};
    if (classesOnly && h.bitCount == 24) {
        DecodeRgb24Classes(rows, h, *classOf, area.out);
    } else if (classesOnly) {
        TClassPalette classes{};
        for (std::size_t i = 0; i < palette.size(); ++i) classes[i] = classOf->Of(palette[i]);
        DecodeIndexedClasses(rows, h, classes, area.out);
    } else {
        DecodeLayout(rows, h, palette, masks, area);
    }
    return static_cast<std::size_t>(used);
}

// Decodes the pixels of a parsed header from `start` of `bits`, which runs to the end of what
// the caller can give; returns where the pixel array ends, counted from `start`.
std::size_t DecodePixels(TByteSource& bits, std::uint64_t start, const THeader& h,
                         const TPalette& palette, const TDibOptions& options, TDibPixels& out,
                         const TColourClasses* classOf = nullptr, TBitmapRows* streamTo = nullptr) {
    const TMaskLayout masks = MaskLayoutOf(h, options.iconImage);
    SizeKeptArea(h, options.keep, out);
    out.bottomUp = h.bottomUp;
    const TKeptArea area{out, !streamTo && CarriesAlpha(h, masks)};
    if (!h.Rle())
        return DecodeStoredPixels(bits, start, h, palette, masks, area, classOf, streamTo);
    const std::size_t end = DecodeRlePixels(bits, start, h, palette, area);
    if (streamTo) streamTo->Begin(out.width, out.height);
    if (streamTo)
        for (int y = 0; y < out.height; ++y)
            streamTo->Row(y, out.colours.data() +
                                 static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width));
    return end;
}

// The DIB whose info header starts at `headerOffset` of `input`. A bitmap file names where its
// pixels begin (`pixelOffset`); elsewhere they follow the palette.
TDibPixels DecodeAt(TByteSource& input, std::uint64_t headerOffset,
                    std::optional<std::uint64_t> pixelOffset, const TDibOptions& options,
                    const TColourClasses* classOf = nullptr, TBitmapRows* streamTo = nullptr) {
    const std::uint64_t size = input.Size();
    const auto head = input.View(
        headerOffset, static_cast<std::size_t>(std::min(size - headerOffset, kLargestHead)));
    TByteCursor in(head, ShortFileHeader);
    const THeader h = ReadValidHeader(in, options.iconImage);

    const std::uint64_t paletteStart = headerOffset + in.Offset();
    std::uint64_t pixelStart = paletteStart + DeclaredPaletteBytes(h);
    if (pixelOffset) {
        Check(*pixelOffset >= paletteStart, "pixel offset inside the header");
        Check(*pixelOffset < size, "pixel offset past the end of the file");
        pixelStart = *pixelOffset;
    }
    Check(pixelStart <= size, "palette runs past the end of the file");
    // A colour count the file has no room for is a bad header, not a hint to be trimmed.
    Check(
        h.coloursUsed == 0 || !h.Indexed() || paletteStart + DeclaredPaletteBytes(h) <= pixelStart,
        "colour count with no room before the pixels");
    const TPalette palette = ReadPalette(in, h, pixelStart - paletteStart);

    TDibPixels out;
    out.pixelDataEnd = static_cast<std::size_t>(pixelStart) +
                       DecodePixels(input, pixelStart, h, palette, options, out, classOf, streamTo);
    return out;
}

// Checks a bitmap file's header and returns where its pixels start.
std::uint32_t PixelOffsetOf(TByteSource& file) {
    const auto fileHeader = file.View(
        0, static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), kFileHeaderSize)));
    TByteCursor in(fileHeader, ShortFileHeader);
    const std::uint16_t signature = in.U16();
    in.Skip(8);  // file size and two reserved words: often wrong, never needed
    const std::uint32_t pixelOffset = in.U32();
    Check(signature == kBitmapSignature, "not a bitmap signature");
    return pixelOffset;
}

}  // namespace

TDibPixels DecodeDib(std::span<const std::uint8_t> dib, const TDibOptions& options) {
    TMemorySource input(dib);
    return DecodeAt(input, 0, std::nullopt, options);
}

TDibPixels DecodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                     const TDibOptions& options) {
    TByteCursor in(info, ShortFileHeader);
    const THeader h = ReadValidHeader(in, options.iconImage);
    Check(DeclaredPaletteBytes(h) <= in.Remaining() || !h.Indexed(), "palette cut short");
    const TPalette palette = ReadPalette(in, h, in.Remaining());
    TMemorySource pixels(bits);
    TDibPixels out;
    out.pixelDataEnd = DecodePixels(pixels, 0, h, palette, options, out);
    return out;
}

TDibPixels DecodeBitmapFile(std::span<const std::uint8_t> file, const TLoadOptions& keep) {
    TMemorySource input(file);
    return DecodeBitmapFile(input, keep);
}

TDibPixels DecodeBitmapFile(TByteSource& file, const TLoadOptions& keep) {
    return DecodeAt(file, kFileHeaderSize, PixelOffsetOf(file), TDibOptions{false, keep});
}

void DecodeBitmapRows(TByteSource& file, const TLoadOptions& keep, TBitmapRows& rows) {
    DecodeAt(file, kFileHeaderSize, PixelOffsetOf(file), TDibOptions{false, keep}, nullptr, &rows);
}

TDibPixels DecodeBitmapClasses(TByteSource& file, const TLoadOptions& keep,
                               const TColourClasses& classes) {
    TDibPixels out =
        DecodeAt(file, kFileHeaderSize, PixelOffsetOf(file), TDibOptions{false, keep}, &classes);
    if (out.classes.empty()) {  // neither indexed nor 24-bit: classes of the decoded colours
        out.classes.resize(out.colours.size());
        for (std::size_t i = 0; i < out.colours.size(); ++i)
            out.classes[i] = classes.Of(out.colours[i]);
        out.colours = {};
    }
    out.alpha = {};
    return out;
}

TArgbImage ToArgb(const TDibPixels& pixels) {
    TArgbImage image{pixels.width, pixels.height, {}};
    image.pixels.resize(pixels.colours.size());
    // Writers that never set alpha leave it zero everywhere; such a picture is opaque, not
    // invisible.
    const bool withAlpha = pixels.alpha.size() == pixels.colours.size() &&
                           std::any_of(pixels.alpha.begin(), pixels.alpha.end(),
                                       [](std::uint8_t a) { return a != 0; });
    for (std::size_t i = 0; i < pixels.colours.size(); ++i) {
        const TColor c = pixels.colours[i];
        const std::uint32_t a = withAlpha ? pixels.alpha[i] : 0xFF;
        image.pixels[i] = (a << 24) | (std::uint32_t{RedOf(c)} << 16) |
                          (std::uint32_t{GreenOf(c)} << 8) | BlueOf(c);
    }
    return image;
}
