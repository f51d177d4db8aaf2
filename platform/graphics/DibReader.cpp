#include "platform/graphics/DibReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <string>

#include "core/Exception.h"
#include "platform/graphics/ByteCursor.h"

// Conventions where the format leaves room (each is checked in tests/graphics/DibReaderTest.cpp):
// - Size cap: width and height at most kMaxDimension, and at most kMaxPixels pixels in all
//   (1 GiB decoded). Beyond that the bitmap is refused as bad.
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
// - RLE: pixels the stream skips (delta, early end of line or of bitmap) take palette entry 0.
//   A run or a skip that leaves the bitmap, a stream that ends before the picture is complete
//   without an end-of-bitmap code, and a top-down RLE bitmap are bad. Since one two-byte code
//   paints at most 255 pixels, an RLE bitmap may claim at most kRlePixelsPerByte pixels for each
//   byte of its data (kRleFreePixels are always allowed); more would let a few bytes of skip
//   codes allocate gigabytes.
// - 2 bpp (Windows CE) is read like the other indexed layouts; 64 bpp, RLE24, Huffman, JPEG and
//   PNG payloads are refused as bad.

namespace {

constexpr int kMaxDimension = 32768;
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 28;
constexpr std::uint64_t kRlePixelsPerByte = 256;
constexpr std::uint64_t kRleFreePixels = std::uint64_t{1} << 22;

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint16_t kBitmapSignature = 0x4D42;  // "BM"

enum TCompression : std::uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitfields = 3,
    kJpegOrRle24 = 4,
    kPng = 5,
    kAlphaBitfields = 6,
};

[[noreturn]] void ThrowShortHeader() { throw EReadError(std::string(kStreamReadMessage)); }
[[noreturn]] void ThrowBadBitmap() { throw EInvalidGraphic(std::string(kBadBitmapMessage)); }

void Require(bool condition) {
    if (!condition) ThrowBadBitmap();
}

struct TDibHeader {
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // of the colour image (half the field for an icon image)
    bool bottomUp = true;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t imageSize = 0;
    std::uint32_t coloursUsed = 0;
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
    bool hasMasks = false;
    bool coreHeader = false;  // three-byte palette entries
    bool os2Header = false;   // compression 3 and 4 mean Huffman and RLE24

    std::uint64_t Stride() const {
        return (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
    }
    bool Indexed() const { return bitCount <= 8; }
};

bool KnownHeaderSize(std::uint32_t size) {
    switch (size) {
        case 12:
        case 16:
        case 40:
        case 52:
        case 56:
        case 64:
        case 108:
        case 124:
            return true;
        default:
            return false;
    }
}

// Reads the info header and the masks that follow a 40-byte header; leaves the cursor at the
// palette.
TDibHeader ReadHeader(TByteCursor& in, bool iconImage) {
    TDibHeader h;
    const std::size_t start = in.Offset();
    h.headerSize = in.U32();
    if (!KnownHeaderSize(h.headerSize)) ThrowBadBitmap();
    if (!in.CanRead(h.headerSize - 4)) ThrowShortHeader();

    std::int64_t rawHeight = 0;
    if (h.headerSize == 12) {
        h.coreHeader = true;
        h.width = in.U16();
        rawHeight = in.U16();
        h.planes = in.U16();
        h.bitCount = in.U16();
    } else {
        h.os2Header = h.headerSize == 16 || h.headerSize == 64;
        h.width = in.I32();
        rawHeight = in.I32();
        h.planes = in.U16();
        h.bitCount = in.U16();
        if (h.headerSize >= 40) {
            h.compression = in.U32();
            h.imageSize = in.U32();
            in.Skip(8);  // resolution: only a hint for display
            h.coloursUsed = in.U32();
            in.Skip(4);  // important colours
        }
        if (h.headerSize >= 52 && !h.os2Header) {
            for (int i = 0; i < (h.headerSize >= 56 ? 4 : 3); ++i) h.masks[i] = in.U32();
        }
    }
    in.Seek(start + h.headerSize);

    h.bottomUp = rawHeight > 0;
    h.height = rawHeight < 0 ? -rawHeight : rawHeight;
    if (iconImage) h.height /= 2;

    const bool masked = h.compression == kBitfields || h.compression == kAlphaBitfields;
    if (masked && h.headerSize == 40) {
        for (int i = 0; i < (h.compression == kAlphaBitfields ? 4 : 3); ++i) h.masks[i] = in.U32();
    }
    h.hasMasks = masked;
    return h;
}

void Validate(const TDibHeader& h, bool iconImage) {
    Require(h.planes == 1);
    Require(h.width > 0 && h.height > 0);
    Require(h.width <= kMaxDimension && h.height <= kMaxDimension);
    Require(static_cast<std::uint64_t>(h.width) * static_cast<std::uint64_t>(h.height) <=
            kMaxPixels);
    switch (h.bitCount) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            ThrowBadBitmap();
    }
    switch (h.compression) {
        case kRgb:
            break;
        case kRle8:
            Require(h.bitCount == 8 && h.bottomUp && !iconImage);
            break;
        case kRle4:
            Require(h.bitCount == 4 && h.bottomUp && !iconImage);
            break;
        case kBitfields:
            Require(!h.os2Header && (h.bitCount == 16 || h.bitCount == 32));
            break;
        case kAlphaBitfields:
            Require(h.bitCount == 16 || h.bitCount == 32);
            break;
        default:
            ThrowBadBitmap();
    }
}

// One channel of a masked layout.
struct TChannel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint64_t max = 0;
    // The widened value of each value of a channel of at most 8 bits (all zero for a zero mask),
    // so that the common layouts divide once per value instead of once per pixel.
    std::array<std::uint8_t, 256> narrow{};

    explicit TChannel(std::uint32_t m) : mask(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        const std::uint32_t run = m >> shift;
        Require((run & (run + 1)) == 0);  // one run of set bits
        max = run;
        if (max < narrow.size()) {
            for (std::uint64_t v = 0; v <= max; ++v) narrow[v] = Widened(v);
        }
    }
    std::uint8_t Widen(std::uint32_t pixel) const {
        const std::uint64_t v = (pixel & mask) >> shift;
        return max < narrow.size() ? narrow[v] : Widened(v);
    }

private:
    std::uint8_t Widened(std::uint64_t v) const {
        return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
    }
};

struct TMaskLayout {
    TChannel red, green, blue, alpha;
};

TMaskLayout MaskLayoutOf(const TDibHeader& h, bool iconImage) {
    if (h.hasMasks) {
        return {TChannel(h.masks[0]), TChannel(h.masks[1]), TChannel(h.masks[2]),
                TChannel(h.masks[3])};
    }
    if (h.bitCount == 16)
        return {TChannel(0x7C00), TChannel(0x03E0), TChannel(0x001F), TChannel(0)};
    // 32 bpp without masks: the top byte is unused in a bitmap and alpha in an icon image.
    return {TChannel(0xFF0000), TChannel(0xFF00), TChannel(0xFF),
            TChannel(iconImage ? 0xFF000000u : 0u)};
}

using TPalette = std::array<TColor, 256>;

TPalette ReadPalette(TByteCursor& in, const TDibHeader& h, std::uint64_t available) {
    TPalette palette{};  // black
    if (!h.Indexed()) return palette;
    const std::uint64_t entrySize = h.coreHeader ? 3 : 4;
    std::uint64_t count = h.coloursUsed != 0 && !h.coreHeader ? h.coloursUsed : (1u << h.bitCount);
    count = std::min<std::uint64_t>({count, 256, available / entrySize});
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto bgr = in.Bytes(entrySize);
        palette[i] = RGB(bgr[2], bgr[1], bgr[0]);
    }
    return palette;
}

// Bytes the palette takes in the file, as far as the header says.
std::uint64_t DeclaredPaletteBytes(const TDibHeader& h) {
    const std::uint64_t entrySize = h.coreHeader ? 3 : 4;
    if (h.coloursUsed != 0 && !h.coreHeader) return h.coloursUsed * entrySize;
    return h.Indexed() ? (std::uint64_t{1} << h.bitCount) * entrySize : 0;
}

// The output: the top-left keep area of the picture.
struct TTarget {
    TDibPixels& out;
    bool withAlpha;

    TColor* Row(int y) { return out.colours.data() + static_cast<std::size_t>(y) * out.width; }
    std::uint8_t* AlphaRow(int y) {
        return out.alpha.data() + static_cast<std::size_t>(y) * out.width;
    }
};

// The file row that holds output row y.
std::uint64_t SourceRow(const TDibHeader& h, int y) {
    return h.bottomUp ? static_cast<std::uint64_t>(h.height - 1 - y)
                      : static_cast<std::uint64_t>(y);
}

void DecodeIndexed(std::span<const std::uint8_t> bits, const TDibHeader& h, const TPalette& palette,
                   TTarget& t) {
    const std::uint64_t stride = h.Stride();
    const int bpp = h.bitCount;
    const unsigned valueMask = (1u << bpp) - 1;
    for (int y = 0; y < t.out.height; ++y) {
        const std::uint8_t* src = bits.data() + SourceRow(h, y) * stride;
        TColor* dst = t.Row(y);
        if (bpp == 8) {
            for (int x = 0; x < t.out.width; ++x) dst[x] = palette[src[x]];
            continue;
        }
        for (int x = 0; x < t.out.width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * bpp;
            const unsigned shift = 8 - bpp - static_cast<unsigned>(bit % 8);
            dst[x] = palette[(src[bit / 8] >> shift) & valueMask];
        }
    }
}

void DecodeRgb24(std::span<const std::uint8_t> bits, const TDibHeader& h, TTarget& t) {
    const std::uint64_t stride = h.Stride();
    for (int y = 0; y < t.out.height; ++y) {
        const std::uint8_t* src = bits.data() + SourceRow(h, y) * stride;
        TColor* dst = t.Row(y);
        for (int x = 0; x < t.out.width; ++x, src += 3) dst[x] = RGB(src[2], src[1], src[0]);
    }
}

void DecodeMasked(std::span<const std::uint8_t> bits, const TDibHeader& h, const TMaskLayout& m,
                  TTarget& t) {
    const std::uint64_t stride = h.Stride();
    const int bytesPerPixel = h.bitCount / 8;
    for (int y = 0; y < t.out.height; ++y) {
        const std::uint8_t* src = bits.data() + SourceRow(h, y) * stride;
        TColor* dst = t.Row(y);
        std::uint8_t* alpha = t.withAlpha ? t.AlphaRow(y) : nullptr;
        for (int x = 0; x < t.out.width; ++x, src += bytesPerPixel) {
            std::uint32_t pixel = std::uint32_t{src[0]} | (std::uint32_t{src[1]} << 8);
            if (bytesPerPixel == 4)
                pixel |= (std::uint32_t{src[2]} << 16) | (std::uint32_t{src[3]} << 24);
            dst[x] = RGB(m.red.Widen(pixel), m.green.Widen(pixel), m.blue.Widen(pixel));
            if (alpha) alpha[x] = m.alpha.Widen(pixel);
        }
    }
}

// RLE4 and RLE8: rows from the bottom up, codes of two bytes.
class TRleDecoder {
public:
    TRleDecoder(std::span<const std::uint8_t> data, const TDibHeader& h, const TPalette& palette,
                TTarget& t)
        : in_(data, ThrowBadBitmap), h_(h), palette_(palette), t_(t), nibbles_(h.bitCount == 4) {}

    // Returns the offset just past the last code read.
    std::size_t Run() {
        for (;;) {
            if (in_.Remaining() < 2) {
                Require(Complete());  // a stream cut short is bad; a missing final code is not
                return in_.Offset();
            }
            const std::uint8_t count = in_.U8();
            const std::uint8_t value = in_.U8();
            if (count > 0) {
                EncodedRun(count, value);
            } else if (value == 0) {  // end of line
                x_ = 0;
                ++y_;
            } else if (value == 1) {  // end of bitmap
                return in_.Offset();
            } else if (value == 2) {  // delta
                x_ += in_.U8();
                y_ += in_.U8();
                Require(x_ <= h_.width && y_ <= h_.height);
            } else {
                AbsoluteRun(value);
            }
        }
    }

private:
    bool Complete() const { return y_ >= h_.height || (y_ == h_.height - 1 && x_ == h_.width); }

    void StartRun(int count) { Require(y_ < h_.height && x_ + count <= h_.width); }
    void Put(std::uint8_t index) {
        const std::int64_t outY = h_.height - 1 - y_;
        if (x_ < t_.out.width && outY < t_.out.height)
            t_.Row(static_cast<int>(outY))[x_] = palette_[index];
        ++x_;
    }
    void EncodedRun(int count, std::uint8_t value) {
        StartRun(count);
        for (int i = 0; i < count; ++i) {
            Put(nibbles_ ? ((i % 2 == 0) ? value >> 4 : value & 0x0F) : value);
        }
    }
    void AbsoluteRun(int count) {
        StartRun(count);
        const int bytes = nibbles_ ? (count + 1) / 2 : count;
        const auto src = in_.Bytes(bytes + (bytes % 2));  // padded to a whole word
        for (int i = 0; i < count; ++i) {
            Put(nibbles_ ? ((i % 2 == 0) ? src[i / 2] >> 4 : src[i / 2] & 0x0F) : src[i]);
        }
    }

    TByteCursor in_;
    const TDibHeader& h_;
    const TPalette& palette_;
    TTarget& t_;
    bool nibbles_;
    std::int64_t x_ = 0;
    std::int64_t y_ = 0;  // rows from the bottom
};

bool CarriesAlpha(const TDibHeader& h, const TMaskLayout& m) {
    return !h.Indexed() && h.bitCount != 24 && m.alpha.mask != 0;
}

// Decodes the pixels of a parsed header. `bits` starts at the pixel array and runs to the end of
// what the caller can give; returns where the pixel array ends within it.
std::size_t DecodePixels(std::span<const std::uint8_t> bits, const TDibHeader& h,
                         const TPalette& palette, const TDibOptions& options, TDibPixels& out) {
    const bool rle = h.compression == kRle4 || h.compression == kRle8;
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(h.width) * static_cast<std::uint64_t>(h.height);
    std::uint64_t used = 0;
    if (rle) {
        std::uint64_t dataSize = bits.size();
        if (h.imageSize != 0) dataSize = std::min<std::uint64_t>(dataSize, h.imageSize);
        bits = bits.first(static_cast<std::size_t>(dataSize));
        Require(pixels <= std::max(kRleFreePixels, dataSize * kRlePixelsPerByte));
    } else {
        used = h.Stride() * static_cast<std::uint64_t>(h.height);
        Require(used <= bits.size());
    }

    const TMaskLayout masks = h.Indexed() || h.bitCount == 24
                                  ? TMaskLayout{TChannel(0), TChannel(0), TChannel(0), TChannel(0)}
                                  : MaskLayoutOf(h, options.iconImage);
    out.fullWidth = static_cast<int>(h.width);
    out.fullHeight = static_cast<int>(h.height);
    out.width =
        static_cast<int>(std::min<std::int64_t>(h.width, std::max(0, options.keep.keepWidth)));
    out.height =
        static_cast<int>(std::min<std::int64_t>(h.height, std::max(0, options.keep.keepHeight)));
    const std::size_t count = static_cast<std::size_t>(out.width) * out.height;
    TTarget target{out, CarriesAlpha(h, masks)};

    if (rle) {
        out.colours.assign(count, palette[0]);
        return TRleDecoder(bits, h, palette, target).Run();
    }
    out.colours.resize(count);
    if (target.withAlpha) out.alpha.resize(count);
    if (h.Indexed()) {
        DecodeIndexed(bits, h, palette, target);
    } else if (h.bitCount == 24) {
        DecodeRgb24(bits, h, target);
    } else {
        DecodeMasked(bits, h, masks, target);
    }
    return static_cast<std::size_t>(used);
}

TDibHeader ReadValidHeader(TByteCursor& in, const TDibOptions& options) {
    const TDibHeader h = ReadHeader(in, options.iconImage);
    Validate(h, options.iconImage);
    in.SetFailure(ThrowBadBitmap);  // past the fixed-size header, a short file is bad content
    return h;
}

// The DIB whose info header starts at `headerOffset` of `bytes`. A bitmap file names where its
// pixels begin (`pixelOffset`); elsewhere they follow the palette.
TDibPixels DecodeAt(std::span<const std::uint8_t> bytes, std::size_t headerOffset,
                    std::optional<std::uint64_t> pixelOffset, const TDibOptions& options) {
    TByteCursor in(bytes, ThrowShortHeader);
    in.Seek(headerOffset);
    const TDibHeader h = ReadValidHeader(in, options);

    const std::uint64_t paletteStart = in.Offset();
    std::uint64_t pixelStart = paletteStart + DeclaredPaletteBytes(h);
    if (pixelOffset) {
        Require(*pixelOffset >= paletteStart && *pixelOffset < bytes.size());
        pixelStart = *pixelOffset;
    }
    Require(pixelStart <= bytes.size());
    // A colour count the file has no room for is a bad header, not a hint to be trimmed.
    Require(h.coloursUsed == 0 || !h.Indexed() ||
            paletteStart + DeclaredPaletteBytes(h) <= pixelStart);
    const TPalette palette = ReadPalette(in, h, pixelStart - paletteStart);

    TDibPixels out;
    out.bottomUp = h.bottomUp;
    const auto bits = bytes.subspan(static_cast<std::size_t>(pixelStart));
    out.pixelDataEnd =
        static_cast<std::size_t>(pixelStart) + DecodePixels(bits, h, palette, options, out);
    return out;
}

}  // namespace

TDibPixels DecodeDib(std::span<const std::uint8_t> dib, const TDibOptions& options) {
    return DecodeAt(dib, 0, std::nullopt, options);
}

TDibPixels DecodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                     const TDibOptions& options) {
    TByteCursor in(info, ThrowShortHeader);
    const TDibHeader h = ReadValidHeader(in, options);
    Require(DeclaredPaletteBytes(h) <= in.Remaining() || !h.Indexed());
    const TPalette palette = ReadPalette(in, h, in.Remaining());
    TDibPixels out;
    out.bottomUp = h.bottomUp;
    out.pixelDataEnd = DecodePixels(bits, h, palette, options, out);
    return out;
}

TDibPixels DecodeBitmapFile(std::span<const std::uint8_t> file, const TLoadOptions& keep) {
    TByteCursor in(file, ThrowShortHeader);
    const std::uint16_t signature = in.U16();
    in.Skip(8);  // file size and two reserved words: often wrong, never needed
    const std::uint32_t pixelOffset = in.U32();
    if (signature != kBitmapSignature) ThrowBadBitmap();
    return DecodeAt(file, kFileHeaderSize, pixelOffset, TDibOptions{false, keep});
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
