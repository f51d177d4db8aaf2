// The bitmap reader's uncompressed layouts: indexed (1, 2, 4, 8 bpp), 24 bpp and masked (16 and
// 32 bpp). Whole source bytes are unpacked at a time, and the standard masks take direct paths:
// these loops are where a large load spends its time.
#include <array>
#include <cstring>
#include <optional>

#include "platform/graphics/DibFormat.h"

namespace dib {

namespace {

std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);  // little-endian machines only, as the whole reader assumes
    return v;
}

std::uint16_t Load16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Indices of `bpp` bits, most significant first, `perByte` of them in each source byte. The entries
// are a palette's colours, or whatever a caller made of each of them.
template <int bpp, typename TEntry>
void UnpackRow(const std::uint8_t* src, int width, const std::array<TEntry, 256>& palette,
               TEntry* dst) {
    constexpr int kPerByte = 8 / bpp;
    constexpr unsigned kValueMask = (1u << bpp) - 1;
    const int wholeBytes = width / kPerByte;
    for (int i = 0; i < wholeBytes; ++i, dst += kPerByte) {
        const unsigned byte = src[i];
        for (int k = 0; k < kPerByte; ++k)
            dst[k] = palette[(byte >> (8 - bpp * (k + 1))) & kValueMask];
    }
    if (width % kPerByte == 0) return;  // no byte past the row's own is touched
    const unsigned last = src[wholeBytes];
    for (int k = 0; k < width % kPerByte; ++k)
        dst[k] = palette[(last >> (8 - bpp * (k + 1))) & kValueMask];
}

// 1 bpp: the eight entries of each byte value, looked up once a byte instead of once a pixel.
template <typename TEntry>
struct TByteEntries {
    std::array<std::array<TEntry, 8>, 256> entries;
    explicit TByteEntries(const std::array<TEntry, 256>& palette) {
        for (std::size_t value = 0; value < 256; ++value) {
            for (std::size_t k = 0; k < 8; ++k) entries[value][k] = palette[(value >> (7 - k)) & 1];
        }
    }
};

template <typename TEntry>
void MonoRow(const std::uint8_t* src, int width, const std::array<TEntry, 256>& palette,
             const TByteEntries<TEntry>& table, TEntry* dst) {
    const int wholeBytes = width / 8;
    for (int i = 0; i < wholeBytes; ++i, dst += 8)
        std::memcpy(dst, table.entries[src[i]].data(), 8 * sizeof(TEntry));
    if (width % 8 == 0) return;
    const unsigned last = src[wholeBytes];
    for (int k = 0; k < width % 8; ++k) dst[k] = palette[(last >> (7 - k)) & 1];
}

template <typename TEntry>
void PaletteRow(const std::uint8_t* src, int width, const std::array<TEntry, 256>& palette,
                TEntry* dst) {
    for (int x = 0; x < width; ++x) dst[x] = palette[src[x]];
}

// Every kept pixel of an indexed layout as its palette entry, rows top to bottom.
template <typename TEntry>
void IndexedInto(const TStoredRows& rows, const THeader& h, const std::array<TEntry, 256>& palette,
                 int width, int height, TEntry* out) {
    // The byte table pays for itself from a few thousand pixels on.
    std::optional<TByteEntries<TEntry>> byteEntries;
    if (h.bitCount == 1 && static_cast<std::int64_t>(width) * height >= 8192)
        byteEntries.emplace(palette);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = rows.Row(h.SourceRow(y));
        TEntry* dst = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        switch (h.bitCount) {
            case 1:
                if (byteEntries) {
                    MonoRow(src, width, palette, *byteEntries, dst);
                } else {
                    UnpackRow<1>(src, width, palette, dst);
                }
                break;
            case 2:
                UnpackRow<2>(src, width, palette, dst);
                break;
            case 4:
                UnpackRow<4>(src, width, palette, dst);
                break;
            default:
                PaletteRow(src, width, palette, dst);
        }
    }
}

TColor SwappedRgb(std::uint32_t bgrx) { return __builtin_bswap32(bgrx) >> 8; }

bool StandardThirtyTwo(const TMaskLayout& m) {
    return m.red.mask == 0xFF0000 && m.green.mask == 0xFF00 && m.blue.mask == 0xFF &&
           (m.alpha.mask == 0 || m.alpha.mask == 0xFF000000u);
}

bool NarrowChannels(const TMaskLayout& m) {
    return m.red.max < 256 && m.green.max < 256 && m.blue.max < 256 && m.alpha.max < 256;
}

void StandardThirtyTwoRow(const std::uint8_t* src, int width, TColor* dst, std::uint8_t* alpha) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t p = Load32(src + 4 * x);
        dst[x] = ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
    }
    if (!alpha) return;
    for (int x = 0; x < width; ++x) alpha[x] = src[4 * x + 3];
}

// The two standard 16-bit layouts, 5-6-5 and 5-5-5 without alpha, widened by arithmetic that
// equals round(v * 255 / max) for every value, so the loop needs no table.
enum class TSixteenBit { Other, Rgb565, Rgb555 };

TSixteenBit SixteenBitLayoutOf(const TMaskLayout& m) {
    if (m.alpha.mask != 0 || m.blue.mask != 0x001F) return TSixteenBit::Other;
    if (m.red.mask == 0xF800 && m.green.mask == 0x07E0) return TSixteenBit::Rgb565;
    if (m.red.mask == 0x7C00 && m.green.mask == 0x03E0) return TSixteenBit::Rgb555;
    return TSixteenBit::Other;
}

std::uint32_t WidenFive(std::uint32_t v) { return (v * 527 + 23) >> 6; }
std::uint32_t WidenSix(std::uint32_t v) { return (v * 259 + 33) >> 6; }

template <TSixteenBit layout>
void StandardSixteenRow(const std::uint8_t* src, int width, TColor* dst) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t p = Load16(src + 2 * x);
        const std::uint32_t red = layout == TSixteenBit::Rgb565 ? p >> 11 : (p >> 10) & 0x1F;
        const std::uint32_t green =
            layout == TSixteenBit::Rgb565 ? WidenSix((p >> 5) & 0x3F) : WidenFive((p >> 5) & 0x1F);
        dst[x] = WidenFive(red) | (green << 8) | (WidenFive(p & 0x1F) << 16);
    }
}

// Channels of at most 8 bits: one table look-up each.
template <int bytesPerPixel>
void NarrowMaskedRow(const std::uint8_t* src, int width, const TMaskLayout& m, TColor* dst,
                     std::uint8_t* alpha) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t p = bytesPerPixel == 2 ? Load16(src + 2 * x) : Load32(src + 4 * x);
        dst[x] = TColor{m.red.narrow[(p & m.red.mask) >> m.red.shift]} |
                 (TColor{m.green.narrow[(p & m.green.mask) >> m.green.shift]} << 8) |
                 (TColor{m.blue.narrow[(p & m.blue.mask) >> m.blue.shift]} << 16);
        if (alpha) alpha[x] = m.alpha.narrow[(p & m.alpha.mask) >> m.alpha.shift];
    }
}

void WideMaskedRow(const std::uint8_t* src, int width, int bytesPerPixel, const TMaskLayout& m,
                   TColor* dst, std::uint8_t* alpha) {
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* at = src + x * bytesPerPixel;
        const std::uint32_t p = bytesPerPixel == 2 ? Load16(at) : Load32(at);
        dst[x] = RGB(m.red.Widen(p), m.green.Widen(p), m.blue.Widen(p));
        if (alpha) alpha[x] = m.alpha.Widen(p);
    }
}

}  // namespace

void DecodeIndexed(const TStoredRows& rows, const THeader& h, const TPalette& palette,
                   const TKeptArea& area) {
    IndexedInto(rows, h, palette, area.out.width, area.out.height, area.Row(0));
}

void DecodeIndexedClasses(const TStoredRows& rows, const THeader& h, const TClassPalette& classes,
                          TDibPixels& out) {
    IndexedInto(rows, h, classes, out.width, out.height, out.classes.data());
}

void DecodeRgb24(const TStoredRows& rows, const THeader& h, const TKeptArea& area) {
    const int width = area.out.width;
    if (width == 0) return;
    for (int y = 0; y < area.out.height; ++y) {
        const std::uint8_t* src = rows.Row(h.SourceRow(y));
        TColor* dst = area.Row(y);
        // Four bytes are loaded for each three-byte pixel, so the row's last pixel, which may end
        // the pixel array, is read byte by byte.
        for (int x = 0; x + 1 < width; ++x) dst[x] = SwappedRgb(Load32(src + 3 * x));
        const std::uint8_t* last = src + 3 * (width - 1);
        dst[width - 1] = RGB(last[2], last[1], last[0]);
    }
}

void DecodeRgb24Classes(const TStoredRows& rows, const THeader& h, const TColourClasses& classes,
                        TDibPixels& out) {
    const int width = out.width;
    if (width == 0) return;
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t* src = rows.Row(h.SourceRow(y));
        std::uint8_t* dst =
            out.classes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        // As DecodeRgb24 reads them: four bytes a pixel but for the last, byte by byte; four
        // pixels (twelve bytes) at once where they are all white or all black, as drawings are.
        const auto one = [&](int x) {
            const std::uint32_t rgb = Load32(src + 3 * x) & 0x00FFFFFF;
            dst[x] = rgb == 0x00FFFFFF ? classes.white : rgb == 0 ? classes.black : classes.other;
        };
        int x = 0;
        for (; x + 5 <= width; x += 4) {
            const std::uint32_t a = Load32(src + 3 * x), b = Load32(src + 3 * x + 4),
                                c = Load32(src + 3 * x + 8);
            if ((a & b & c) == 0xFFFFFFFFu) {
                std::memset(dst + x, classes.white, 4);
            } else if ((a | b | c) == 0) {
                std::memset(dst + x, classes.black, 4);
            } else {
                for (int k = 0; k < 4; ++k) one(x + k);
            }
        }
        for (; x + 1 < width; ++x) one(x);
        const std::uint8_t* last = src + 3 * (width - 1);
        dst[width - 1] = classes.Of(RGB(last[2], last[1], last[0]));
    }
}

void DecodeMasked(const TStoredRows& rows, const THeader& h, const TMaskLayout& masks,
                  const TKeptArea& area) {
    const int width = area.out.width;
    const bool standard = h.bitCount == 32 && StandardThirtyTwo(masks);
    const bool narrow = NarrowChannels(masks);
    const TSixteenBit sixteen = h.bitCount == 16 ? SixteenBitLayoutOf(masks) : TSixteenBit::Other;
    for (int y = 0; y < area.out.height; ++y) {
        const std::uint8_t* src = rows.Row(h.SourceRow(y));
        TColor* dst = area.Row(y);
        std::uint8_t* alpha = area.withAlpha ? area.AlphaRow(y) : nullptr;
        if (standard) {
            StandardThirtyTwoRow(src, width, dst, alpha);
        } else if (sixteen == TSixteenBit::Rgb565) {
            StandardSixteenRow<TSixteenBit::Rgb565>(src, width, dst);
        } else if (sixteen == TSixteenBit::Rgb555) {
            StandardSixteenRow<TSixteenBit::Rgb555>(src, width, dst);
        } else if (narrow && h.bitCount == 16) {
            NarrowMaskedRow<2>(src, width, masks, dst, alpha);
        } else if (narrow) {
            NarrowMaskedRow<4>(src, width, masks, dst, alpha);
        } else {
            WideMaskedRow(src, width, h.bitCount / 8, masks, dst, alpha);
        }
    }
}

}  // namespace dib
