// Windows metafile records that draw lines, boxes, arcs, text and bitmaps.

#include <cmath>
#include <optional>

#include "core/Exception.h"
#include "platform/graphics/metafile/WmfRecords.h"

namespace metafile {

namespace {

constexpr std::uint16_t kEtoOpaque = 0x0002, kEtoClipped = 0x0004;
constexpr std::uint16_t kDibPalColours = 1;

// A point as the records store it: y first.
TMetaPoint ReadPoint(TByteCursor& in) {
    const double y = in.I16();
    return {static_cast<double>(in.I16()), y};
}

// A box as the records store it: bottom, right, top, left.
struct TBox {
    TMetaPoint topLeft, bottomRight;
};

TBox ReadBox(TByteCursor& in) {
    const TMetaPoint bottomRight = ReadPoint(in);
    return {ReadPoint(in), bottomRight};
}

std::int16_t ReadCount(TByteCursor& in) {
    const std::int16_t count = in.I16();
    if (count < 0) ThrowInvalidGraphic(TMessage::BadMetafile, N_("negative count"));
    return count;
}

// MoveTo and LineTo.
template <void (TMetaCanvas::*Go)(TMetaPoint)>
void ToPoint(TWmfPlayer& p, const TWmfRecord& r) {
    TByteCursor in = r.Fields();
    (p.canvas.*Go)(ReadPoint(in));
}

std::vector<TMetaPoint> ReadPolyPoints(const TWmfRecord& r) {
    TByteCursor in = r.Fields();
    const std::int16_t count = ReadCount(in);
    return ReadPoints(in, static_cast<std::uint64_t>(count), false);
}

void Polyline(TWmfPlayer& p, const TWmfRecord& r) { p.canvas.Polyline(ReadPolyPoints(r)); }
void Polygon(TWmfPlayer& p, const TWmfRecord& r) { p.canvas.Polygon(ReadPolyPoints(r), {}); }

void PolyPolygon(TWmfPlayer& p, const TWmfRecord& r) {
    TByteCursor in = r.Fields();
    const std::uint16_t polygons = in.U16();
    if (!in.CanRead(std::uint64_t{polygons} * 2)) {
        ThrowInvalidGraphic(TMessage::BadMetafile, N_("point counts past the end of the record"));
    }
    std::vector<std::uint32_t> sizes(polygons);
    std::uint64_t total = 0;
    for (std::uint32_t& size : sizes) total += size = in.U16();
    p.canvas.Polygon(ReadPoints(in, total, false), sizes);
}

void Rectangle(TWmfPlayer& p, const TWmfRecord& r) {
    TByteCursor in = r.Fields();
    if (r.function == kMetaRoundRect) in.Skip(4);  // corner size: drawn as a plain rectangle
    const TBox box = ReadBox(in);
    p.canvas.Rectangle(box.topLeft, box.bottomRight);
}

void Ellipse(TWmfPlayer& p, const TWmfRecord& r) {
    TByteCursor in = r.Fields();
    const TBox box = ReadBox(in);
    p.canvas.Ellipse(box.topLeft, box.bottomRight);
}

void Arc(TWmfPlayer& p, const TWmfRecord& r) {
    TByteCursor in = r.Fields();
    const TMetaPoint end = ReadPoint(in);
    const TMetaPoint start = ReadPoint(in);
    const TBox box = ReadBox(in);
    const TArcKind kind = r.function == kMetaArc   ? TArcKind::Arc
                          : r.function == kMetaPie ? TArcKind::Pie
                                                   : TArcKind::Chord;
    p.canvas.Arc(box.topLeft, box.bottomRight, start, end, kind);
}

void TextOut(TWmfPlayer& p, const TWmfRecord& r) {
    TByteCursor in = r.Fields();
    const std::int16_t length = ReadCount(in);
    const auto text = in.Bytes(static_cast<std::uint64_t>(length + (length & 1)));
    const TMetaPoint at = ReadPoint(in);
    p.canvas.Text(at, DecodeAnsi(text.first(static_cast<std::size_t>(length)),
                                 p.canvas.State().font.charset));
}

// Some writers set the clipping or opaquing flag without storing the rectangle; the record's
// length decides: after the rectangle come the string (padded to a word) and possibly its
// advances. The rectangle itself only bounds the text, which its own box does already.
bool HoldsTextRectangle(std::uint16_t options, std::uint64_t left, std::uint64_t length) {
    const std::uint64_t padded = length + (length & 1);
    return (options & (kEtoOpaque | kEtoClipped)) &&
           (left == 8 + padded || left >= 8 + padded + 2 * length);
}

void ExtTextOut(TWmfPlayer& p, const TWmfRecord& r) {
    TByteCursor in = r.Fields();
    const TMetaPoint at = ReadPoint(in);
    const std::int16_t length = in.I16();
    const std::uint16_t options = in.U16();
    if (length < 0) ThrowInvalidGraphic(TMessage::BadMetafile, N_("negative count"));
    const auto count = static_cast<std::uint64_t>(length);
    if (HoldsTextRectangle(options, in.Remaining(), count)) in.Skip(8);
    const auto text = in.Bytes(count);
    // The advances after the string (padded to a whole word), when the writer stored them.
    if ((length & 1) && in.CanRead(1)) in.Skip(1);
    std::vector<double> advances;
    if (in.CanRead(2 * count)) {
        for (std::int16_t i = 0; i < length; ++i) advances.push_back(in.I16());
    }
    p.canvas.Text(at, DecodeAnsi(text, p.canvas.State().font.charset), advances);
}

// A blit as its record states it, whichever of the layouts it comes in.
struct TWmfBlit {
    bool withBitmap = false;
    std::uint16_t usage = 0;
    std::uint32_t rop = 0;
    TSourceRect source;
    TMetaPoint dst, dstSize;
    std::span<const std::uint8_t> dib;
};

// The two blits with an optional bitmap are without it when the record is exactly as long as
// its function number's high byte says.
bool WithBitmap(const TWmfRecord& r) {
    const bool optional = r.function == kMetaDibBitBlt || r.function == kMetaDibStretchBlt;
    return r.function != kMetaPatBlt &&
           !(optional && r.params.size() == (r.function >> 8) * std::size_t{2});
}

// The fields before the destination: raster operation or usage, then the source.
void ReadBlitSource(TByteCursor& in, std::uint16_t function, TWmfBlit& b) {
    if (function == kMetaSetDibToDev) {
        b.usage = in.U16();
        in.Skip(4);  // the scan lines of a banded transfer: the DIB holds them all
        b.source.y = in.I16();
        b.source.x = in.I16();
        return;
    }
    b.rop = in.U32();
    if (function == kMetaStretchDib) b.usage = in.U16();
    if (function == kMetaStretchDib || function == kMetaDibStretchBlt) {
        b.source.height = in.I16();
        b.source.width = in.I16();
    }
    if (function != kMetaPatBlt) {
        b.source.y = in.I16();
        b.source.x = in.I16();
        if (!b.withBitmap) in.Skip(2);
    }
}

TWmfBlit ReadBlit(const TWmfRecord& r) {
    TByteCursor in = r.Fields();
    TWmfBlit b;
    b.withBitmap = WithBitmap(r);
    ReadBlitSource(in, r.function, b);
    b.dstSize = ReadPoint(in);
    b.dst = ReadPoint(in);
    if (r.function == kMetaDibBitBlt || r.function == kMetaSetDibToDev) {
        b.source.width = std::llround(b.dstSize.x);
        b.source.height = std::llround(b.dstSize.y);
    }
    if (b.withBitmap) b.dib = in.Bytes(in.Remaining());
    return b;
}

void DrawBlit(TWmfPlayer& p, const TWmfBlit& b) {
    const TMetaPoint a = b.dst, z{b.dst.x + b.dstSize.x, b.dst.y + b.dstSize.y};
    if (!b.withBitmap) return p.canvas.PatternBlit(b.rop, a, z);
    if (b.usage == kDibPalColours) return;  // indices into a palette we don't keep
    auto image = DecodeEmbeddedDib(p.images, b.dib, std::nullopt, b.source);
    if (image) p.canvas.Image(a, z, std::move(*image));
}

void Blit(TWmfPlayer& p, const TWmfRecord& r) { DrawBlit(p, ReadBlit(r)); }

}  // namespace

void AddWmfDrawingHandlers(TWmfHandlers& h) {
    AddWmfHandler(h, kMetaMoveTo, ToPoint<&TMetaCanvas::MoveTo>);
    AddWmfHandler(h, kMetaLineTo, ToPoint<&TMetaCanvas::LineTo>);
    AddWmfHandler(h, kMetaPolyline, Polyline);
    AddWmfHandler(h, kMetaPolygon, Polygon);
    AddWmfHandler(h, kMetaPolyPolygon, PolyPolygon);
    AddWmfHandler(h, kMetaRectangle, Rectangle);
    AddWmfHandler(h, kMetaRoundRect, Rectangle);
    AddWmfHandler(h, kMetaEllipse, Ellipse);
    AddWmfHandler(h, kMetaArc, Arc);
    AddWmfHandler(h, kMetaPie, Arc);
    AddWmfHandler(h, kMetaChord, Arc);
    AddWmfHandler(h, kMetaTextOut, TextOut);
    AddWmfHandler(h, kMetaExtTextOut, ExtTextOut);
    AddWmfHandler(h, kMetaPatBlt, Blit);
    AddWmfHandler(h, kMetaDibBitBlt, Blit);
    AddWmfHandler(h, kMetaDibStretchBlt, Blit);
    AddWmfHandler(h, kMetaStretchDib, Blit);
    AddWmfHandler(h, kMetaSetDibToDev, Blit);
}

}  // namespace metafile
