// The bitmap reader's header, palette and masks.
#include <algorithm>
#include <bit>

#include "platform/graphics/DibFormat.h"
#include "platform/graphics/PictureLimits.h"

namespace dib {

namespace {

constexpr int kMaxDimension = kPictureSideLimit;
constexpr std::uint64_t kMaxPixels = kPicturePixelLimit;

// Both functions serve as the cursor's failure handler and so must throw. They differ in the error
// raised: a read error here, bad content below.
void ShortHeader() { ThrowReadError(N_("the file ends inside the bitmap header")); }
void ShortPalette() { Bad(N_("the palette or masks run past the end")); }

// Checked before the size is used: the smallest accepted value, 12, keeps headerSize - 4 from
// wrapping below zero.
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

// The fields are unsigned 16-bit here, so the height can't be negative and such a bitmap is never
// top-down. Compression, colour count and masks keep their defaults.
void ReadCoreFields(TByteCursor& in, THeader& h, std::int64_t& rawHeight) {
    h.coreHeader = true;
    h.width = in.U16();
    rawHeight = in.U16();
    h.planes = in.U16();
    h.bitCount = in.U16();
}

void ReadInfoFields(TByteCursor& in, THeader& h, std::int64_t& rawHeight) {
    h.os2Header = h.headerSize == 16 || h.headerSize == 64;
    h.width = in.I32();
    rawHeight = in.I32();
    h.planes = in.U16();
    h.bitCount = in.U16();
    // A 16-byte header ends at this point: 4 for the size, 4 + 4 for the sides, 2 + 2 for planes
    // and depth.
    if (h.headerSize >= 40) {
        h.compression = in.U32();
        h.imageSize = in.U32();
        in.Skip(8);  // resolution: only a hint for display
        h.coloursUsed = in.U32();
        in.Skip(4);  // important colours
    }
    // From 52 bytes on the masks are part of the header, with alpha from 56. The 64-byte header is
    // left out, so its bytes here are not taken for masks.
    if (h.headerSize >= 52 && !h.os2Header) {
        for (std::size_t i = 0; i < (h.headerSize >= 56 ? 4u : 3u); ++i) h.masks[i] = in.U32();
    }
}

THeader ReadHeader(TByteCursor& in, bool iconImage) {
    THeader h;
    const std::size_t start = in.Offset();
    h.headerSize = in.U32();
    Check(KnownHeaderSize(h.headerSize), N_("unknown info header size"));
    // The whole header must be there before any field is read, even the fields that are skipped
    // later.
    if (!in.CanRead(h.headerSize - 4)) ShortHeader();

    std::int64_t rawHeight = 0;
    if (h.headerSize == 12) {
        ReadCoreFields(in, h, rawHeight);
    } else {
        ReadInfoFields(in, h, rawHeight);
    }
    // Jumps over whatever part of a longer header was not read, so that the next read starts right
    // behind it.
    in.Seek(start + h.headerSize);

    // A negative height marks rows stored from the top. In 64 bits even the lowest 32-bit value
    // can be negated. Zero is refused later by Validate.
    h.bottomUp = rawHeight > 0;
    h.height = rawHeight < 0 ? -rawHeight : rawHeight;
    // A field of 64 means 32 rows of colour; a field of 1 becomes 0 and is refused.
    if (iconImage) h.height /= 2;

    h.hasMasks = h.compression == kBitfields || h.compression == kAlphaBitfields;
    // Only the 40-byte header has its masks behind it; longer ones have filled them already. With
    // three masks read, alpha stays 0.
    if (h.hasMasks && h.headerSize == 40) {
        const std::size_t count = h.compression == kAlphaBitfields ? 4 : 3;
        for (std::size_t i = 0; i < count; ++i) h.masks[i] = in.U32();
    }
    return h;
}

bool KnownBitCount(std::uint16_t bitCount) {
    switch (bitCount) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            return true;
        default:
            return false;
    }
}

void ValidateCompression(const THeader& h, bool iconImage) {
    switch (h.compression) {
        case kRgb:
            return;
        case kRle8:
        case kRle4:
            Check(h.bitCount == (h.compression == kRle8 ? 8 : 4), N_("RLE at the wrong depth"));
            Check(h.bottomUp, N_("top-down RLE"));
            Check(!iconImage, N_("RLE in an icon image"));
            return;
        case kBitfields:
            // The same number means another compression under an OS/2 header, so it can't be taken
            // for masks.
            Check(!h.os2Header, N_("OS/2 Huffman compression"));
            Check(h.bitCount == 16 || h.bitCount == 32, N_("bit fields at the wrong depth"));
            return;
        case kAlphaBitfields:
            Check(h.bitCount == 16 || h.bitCount == 32, N_("bit fields at the wrong depth"));
            return;
        case kJpegOrRle24:
        case kPng:
            Bad(N_("JPEG, PNG or RLE24 payload"));
        default:
            Bad(N_("unknown compression"));
    }
}

void Validate(const THeader& h, bool iconImage) {
    Check(h.planes == 1, N_("planes other than 1"));
    // Must come before the product below: a negative side cast to unsigned would become huge.
    // Later row arithmetic relies on positive sides too.
    Check(h.width > 0 && h.height > 0, N_("width or height not positive"));
    Check(h.width <= kMaxDimension && h.height <= kMaxDimension,
          N_("width or height above the cap"));
    Check(static_cast<std::uint64_t>(h.width) * static_cast<std::uint64_t>(h.height) <= kMaxPixels,
          N_("more pixels than the cap"));
    Check(KnownBitCount(h.bitCount), N_("unknown bit count"));
    ValidateCompression(h, iconImage);
}

}  // namespace

THeader ReadValidHeader(TByteCursor& in, bool iconImage) {
    // The handler is changed only after validation, so every short read up to then is a read
    // error.
    in.SetFailure(ShortHeader);
    const THeader h = ReadHeader(in, iconImage);
    Validate(h, iconImage);
    in.SetFailure(ShortPalette);  // past the fixed-size header, a short file is bad content
    return h;
}

TPalette ReadPalette(TByteCursor& in, const THeader& h, std::uint64_t available) {
    TPalette palette{};  // black
    if (!h.Indexed()) return palette;
    const std::uint64_t entrySize = h.coreHeader ? 3 : 4;
    std::uint64_t count = h.coloursUsed != 0 && !h.coreHeader ? h.coloursUsed : (1u << h.bitCount);
    // An 8-bit bitmap with no colour count asks for 256 entries; with 100 bytes available, 4 each,
    // it gets 25. A count above 256 is cut, as an index can't reach further.
    count = std::min<std::uint64_t>({count, 256, available / entrySize});
    for (std::size_t i = 0; i < count; ++i) {
        const auto bgr = in.Bytes(entrySize);
        // Stored blue first; the fourth byte, where there is one, is ignored.
        palette[i] = RGB(bgr[2], bgr[1], bgr[0]);
    }
    return palette;
}

std::uint64_t DeclaredPaletteBytes(const THeader& h) {
    const std::uint64_t entrySize = h.coreHeader ? 3 : 4;
    // Unlike ReadPalette this neither caps the count nor looks at the depth: 300 declared colours
    // are 1200 bytes, also in a 24-bit bitmap. The 64-bit product can't overflow.
    if (h.coloursUsed != 0 && !h.coreHeader) return h.coloursUsed * entrySize;
    return h.Indexed() ? (std::uint64_t{1} << h.bitCount) * entrySize : 0;
}

TChannel::TChannel(std::uint32_t channelMask) : mask(channelMask) {
    // Leaves `max` at 0 and the table all zero, so Widen returns 0 and never reaches the division
    // by `max`.
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    const std::uint32_t run = mask >> shift;
    // A solid run of ones plus one shares no bit with it: 0x1F & 0x20 is 0. A mask of 5 gives 5 &
    // 6 = 4 and is refused.
    Check((run & (run + 1)) == 0, N_("a channel mask with gaps"));
    max = run;
    // Mask 0x03E0 has shift 5 and max 31, so value 16 widens to (16 * 255 + 15) / 31 = 132. Wider
    // channels are computed for each pixel instead.
    if (max < narrow.size()) {
        for (std::uint32_t v = 0; v <= max; ++v) narrow[v] = Widened(v);
    }
}

TMaskLayout MaskLayoutOf(const THeader& h, bool iconImage) {
    if (h.Indexed() || h.bitCount == 24)
        return {TChannel(0), TChannel(0), TChannel(0), TChannel(0)};
    if (h.hasMasks) {
        return {TChannel(h.masks[0]), TChannel(h.masks[1]), TChannel(h.masks[2]),
                TChannel(h.masks[3])};
    }
    // Five bits a channel; the top bit is in no mask and is ignored.
    if (h.bitCount == 16)
        return {TChannel(0x7C00), TChannel(0x03E0), TChannel(0x001F), TChannel(0)};
    // 32 bpp without masks: the top byte is unused in a bitmap and alpha in an icon image.
    return {TChannel(0xFF0000), TChannel(0xFF00), TChannel(0xFF),
            TChannel(iconImage ? 0xFF000000u : 0u)};
}

}  // namespace dib
