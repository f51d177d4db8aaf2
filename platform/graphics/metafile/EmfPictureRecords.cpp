// Enhanced metafile records that draw text and bitmaps.

#include <cmath>
#include <optional>

#include "core/Exception.h"
#include "platform/graphics/metafile/EmfRecords.h"

namespace metafile {

namespace {

constexpr std::uint32_t kDibPalColours = 1;
constexpr std::uint32_t kEtoGlyphIndex = 0x0010, kEtoNoRect = 0x0100, kEtoSmallChars = 0x0200;
constexpr std::uint32_t kEtoPdy = 0x2000;

// The advance of each character unit, when the record holds them where it says: they only
// place the characters, so a writer that left them out loses nothing but the spacing.
std::vector<double> Advances(const TEmfRecord& r, std::uint64_t offset, std::uint64_t chars,
                             bool withDy) {
    const std::uint64_t stride = withDy ? 8 : 4;
    if (offset < kEmrRecordHeader || offset + chars * stride > r.bytes.size()) return {};
    TByteCursor in(r.bytes,
                   [] { ThrowInvalidGraphic(TMessage::BadMetafile, N_("advances cut short")); });
    in.Seek(offset);
    std::vector<double> advances;
    advances.reserve(static_cast<std::size_t>(chars));
    for (std::uint64_t i = 0; i < chars; ++i) {
        advances.push_back(in.I32());
        if (withDy) in.I32();
    }
    return advances;
}

void ExtTextOut(TEmfPlayer& p, const TEmfRecord& r) {
    TByteCursor in = r.Fields();
    in.Skip(16 + 12);  // bounds, graphics mode, scales
    const double x = in.I32(), y = in.I32();
    const std::uint64_t chars = in.U32();
    const std::uint64_t offset = in.U32();
    const std::uint32_t options = in.U32();
    const bool wide = r.type == kEmrExtTextOutW;
    const auto bytes = r.Slice(offset, chars * (wide ? 2 : 1));
    if (options & kEtoGlyphIndex) return;  // font glyph numbers, not characters
    if (!(options & kEtoNoRect)) in.Skip(16);
    p.canvas.Text({x, y},
                  wide ? DecodeUtf16(bytes) : DecodeAnsi(bytes, p.canvas.State().font.charset),
                  Advances(r, in.U32(), chars, (options & kEtoPdy) != 0));
}

// The text follows the fixed fields (and the clipping box, unless the options leave it out), in
// 8-bit characters when the options say so.
void SmallTextOut(TEmfPlayer& p, const TEmfRecord& r) {
    TByteCursor in = r.Fields();
    const double x = in.I32(), y = in.I32();
    const std::uint64_t chars = in.U32();
    const std::uint32_t options = in.U32();
    in.Skip(12);  // graphics mode, scales
    if (!(options & kEtoNoRect)) in.Skip(16);
    const bool narrow = options & kEtoSmallChars;
    const auto bytes = in.Bytes(chars * (narrow ? 1 : 2));
    if (options & kEtoGlyphIndex) return;
    p.canvas.Text({x, y},
                  narrow ? DecodeAnsi(bytes, p.canvas.State().font.charset) : DecodeUtf16(bytes));
}

// A blit as its record states it, whichever of the layouts it comes in.
struct TEmfBlit {
    TMetaPoint dst, dstSize;
    TSourceRect source;
    std::uint32_t rop = 0;  // the blend or the transparent colour for the blits that have those
    std::uint32_t usage = 0;
    std::uint32_t bmiOffset = 0, bmiSize = 0, bitsOffset = 0, bitsSize = 0;
};

// EMR_BITBLT and the stretch blit's layout, which the alpha and transparent blits share.
void ReadBitBltFields(TByteCursor& in, std::uint32_t type, TEmfBlit& b) {
    const double w = in.I32(), h = in.I32();
    b.dstSize = {w, h};
    b.rop = in.U32();
    b.source.x = in.I32();
    b.source.y = in.I32();
    in.Skip(24 + 4);  // source transform and background colour
    b.usage = in.U32();
    b.bmiOffset = in.U32();
    b.bmiSize = in.U32();
    b.bitsOffset = in.U32();
    b.bitsSize = in.U32();
    const bool stretched = type != kEmrBitBlt;
    b.source.width = stretched ? in.I32() : std::llround(w);
    b.source.height = stretched ? in.I32() : std::llround(h);
}

// EMR_SETDIBITSTODEVICE and EMR_STRETCHDIBITS: the source rectangle first.
void ReadDiBitsFields(TByteCursor& in, std::uint32_t type, TEmfBlit& b) {
    b.source.x = in.I32();
    b.source.y = in.I32();
    b.source.width = in.I32();
    b.source.height = in.I32();
    b.bmiOffset = in.U32();
    b.bmiSize = in.U32();
    b.bitsOffset = in.U32();
    b.bitsSize = in.U32();
    b.usage = in.U32();
    if (type == kEmrStretchDiBits) {
        in.U32();  // raster operation: the image is drawn as it is
        const double w = in.I32();
        b.dstSize = {w, static_cast<double>(in.I32())};
    } else {
        b.dstSize = {static_cast<double>(b.source.width), static_cast<double>(b.source.height)};
    }
}

TEmfBlit ReadBlit(const TEmfRecord& r) {
    TByteCursor in = r.Fields();
    in.Skip(16);  // bounds
    TEmfBlit b;
    const double x = in.I32();
    b.dst = {x, static_cast<double>(in.I32())};
    if (r.type == kEmrSetDiBitsToDevice || r.type == kEmrStretchDiBits) {
        ReadDiBitsFields(in, r.type, b);
    } else {
        ReadBitBltFields(in, r.type, b);
    }
    return b;
}

void ApplyConstantAlpha(TArgbImage& image, std::uint32_t alpha) {
    for (std::uint32_t& px : image.pixels) {
        px = (px & 0x00FFFFFF) | (((px >> 24) * alpha / 255) << 24);
    }
}

// The transparent colour (0x00BBGGRR) becomes fully transparent.
void KeyOut(TArgbImage& image, std::uint32_t colour) {
    const std::uint32_t argb =
        0xFF000000 | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    for (std::uint32_t& px : image.pixels) {
        if (px == argb) px = 0;
    }
}

void DrawBlit(TEmfPlayer& p, const TEmfRecord& r, const TEmfBlit& b) {
    const TMetaPoint a = b.dst, z{b.dst.x + b.dstSize.x, b.dst.y + b.dstSize.y};
    if (b.bmiSize == 0) {
        if (r.type == kEmrBitBlt || r.type == kEmrStretchBlt) p.canvas.PatternBlit(b.rop, a, z);
        return;
    }
    const auto bmi = r.Slice(b.bmiOffset, b.bmiSize);
    const auto bits = r.Slice(b.bitsOffset, b.bitsSize);
    if (b.usage == kDibPalColours) return;  // indices into a palette we don't keep
    // The pixels are where the record says, not where the header and palette end: writers
    // size the header part as a whole BITMAPINFO, which may run past the palette.
    std::optional<TArgbImage> image = DecodeEmbeddedDib(p.images, bmi, bits, b.source);
    if (!image) return;
    if (r.type == kEmrAlphaBlend) ApplyConstantAlpha(*image, (b.rop >> 16) & 0xFF);
    if (r.type == kEmrTransparentBlt) KeyOut(*image, b.rop);
    p.canvas.Image(a, z, std::move(*image));
}

void Blit(TEmfPlayer& p, const TEmfRecord& r) { DrawBlit(p, r, ReadBlit(r)); }

}  // namespace

void AddEmfPictureHandlers(TEmfHandlers& h) {
    h[kEmrExtTextOutA] = h[kEmrExtTextOutW] = ExtTextOut;
    h[kEmrSmallTextOut] = SmallTextOut;
    h[kEmrBitBlt] = h[kEmrStretchBlt] = h[kEmrAlphaBlend] = h[kEmrTransparentBlt] = Blit;
    h[kEmrSetDiBitsToDevice] = h[kEmrStretchDiBits] = Blit;
}

}  // namespace metafile
