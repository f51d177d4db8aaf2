// Windows metafile records that set the mapping, the clipping, the drawing state and the
// object table.

#include <cmath>

#include "core/Exception.h"
#include "platform/graphics/metafile/WmfRecords.h"

namespace metafile {

TByteCursor TWmfRecord::Fields() const {
    return TByteCursor(params, [] {
        ThrowInvalidGraphic(TMessage::BadMetafile, "record shorter than its fields");
    });
}

TWmfHandler WmfHandlerOf(std::uint16_t function) {
    static const TWmfHandlers kHandlers = [] {
        TWmfHandlers handlers{};
        AddWmfStateHandlers(handlers);
        AddWmfDrawingHandlers(handlers);
        return handlers;
    }();
    const TWmfEntry& entry = kHandlers[function & 0xFF];
    return entry.function == function ? entry.handler : nullptr;
}

namespace {

// A point as the records store it: y first.
TMetaPoint ReadPoint(TByteCursor& in) {
    const double y = in.I16();
    return {static_cast<double>(in.I16()), y};
}

void SetMapMode(TWmfPlayer& p, const TWmfRecord& r) { p.canvas.SetMapMode(r.Fields().U16()); }

// A record of one pair that sets the window's or the viewport's origin or extent.
template <void (TMetaCanvas::*Set)(double, double)>
void SetPair(TWmfPlayer& p, const TWmfRecord& r) {
    TByteCursor in = r.Fields();
    const TMetaPoint v = ReadPoint(in);
    (p.canvas.*Set)(v.x, v.y);
}

// A record that moves the window's or the viewport's origin by a pair.
template <TMetaPoint TDcState::*Origin, void (TMetaCanvas::*Set)(double, double)>
void OffsetOrigin(TWmfPlayer& p, const TWmfRecord& r) {
    TByteCursor in = r.Fields();
    const TMetaPoint d = ReadPoint(in);
    const TMetaPoint o = p.canvas.State().*Origin;
    (p.canvas.*Set)(o.x + d.x, o.y + d.y);
}

// The four factors of the scaling records, stored y denominator first.
struct TScaling {
    double xNum, xDenom, yNum, yDenom;
};

TScaling ReadScaling(const TWmfRecord& r) {
    TByteCursor in = r.Fields();
    TScaling s{};
    s.yDenom = in.I16();
    s.yNum = in.I16();
    s.xDenom = in.I16();
    s.xNum = in.I16();
    return s;
}

template <void (TMetaCanvas::*Scale)(double, double, double, double)>
void ScaleExtent(TWmfPlayer& p, const TWmfRecord& r) {
    const TScaling s = ReadScaling(r);
    (p.canvas.*Scale)(s.xNum, s.xDenom, s.yNum, s.yDenom);
}

// Clipping keeps boxes only; regions are not followed.
void IntersectClipRect(TWmfPlayer& p, const TWmfRecord& r) {
    TByteCursor in = r.Fields();
    const TMetaPoint bottomRight = ReadPoint(in);
    const TMetaPoint topLeft = ReadPoint(in);
    p.canvas.ClipToBox(topLeft, bottomRight, TMetaCanvas::TClipCombine::Intersect);
}

void SaveDc(TWmfPlayer& p, const TWmfRecord&) { p.canvas.SaveDc(); }
void RestoreDc(TWmfPlayer& p, const TWmfRecord& r) { p.canvas.RestoreDc(r.Fields().I16()); }

void SetPolyFillMode(TWmfPlayer& p, const TWmfRecord& r) {
    p.canvas.State().windingFill = r.Fields().U16() == 2;
}

void SetTextColour(TWmfPlayer& p, const TWmfRecord& r) {
    p.canvas.State().textColour = r.Fields().U32() & 0x00FFFFFF;
}

void SetTextAlign(TWmfPlayer& p, const TWmfRecord& r) {
    p.canvas.State().textAlign = r.Fields().U16();
}

// ---- objects: each new one goes to the lowest free index; a full table refuses it, as a device
// would, and later selections of it fail.

void CreatePen(TWmfPlayer& p, const TWmfRecord& r) {
    TByteCursor in = r.Fields();
    const std::uint16_t style = in.U16();
    const std::int16_t width = in.I16();
    in.I16();  // the height of the width point is unused
    const TColor colour = in.U32() & 0x00FFFFFF;
    const TGdiObject object =
        TGdiObject::Pen(PenOf(style, static_cast<double>(std::abs(width)), colour, width == 0));
    p.objects.Create(object);
}

void CreateBrush(TWmfPlayer& p, const TWmfRecord& r) {
    TByteCursor in = r.Fields();
    const std::uint16_t style = in.U16();
    const std::uint32_t colour = in.U32();
    const TGdiObject object = TGdiObject::Brush(BrushOf(style, colour, in.U16()));
    p.objects.Create(object);
}

void CreatePatternBrush(TWmfPlayer& p, const TWmfRecord&) {
    const TGdiObject object = TGdiObject::Brush({true, kPatternBrushColour});
    p.objects.Create(object);
}

// LOGFONT with 16-bit fields and a face name of up to 32 bytes, which writers often cut short
// at its terminating zero.
void CreateFont(TWmfPlayer& p, const TWmfRecord& r) {
    TByteCursor in = r.Fields();
    TDcFont font;
    font.height = in.I16();
    in.I16();  // width
    font.escapement = in.I16();
    in.I16();  // orientation
    font.weight = in.I16();
    font.italic = in.U8() != 0;
    font.underline = in.U8() != 0;
    font.strikeOut = in.U8() != 0;
    font.charset = in.U8();
    in.Skip(4);  // precisions, quality, pitch and family
    font.face = AnsiToUtf8(in.Bytes(std::min<std::uint64_t>(in.Remaining(), 32)), font.charset);
    const TGdiObject object = TGdiObject::Font(font);
    p.objects.Create(object);
}

// Palettes and regions take their slot and draw nothing.
void CreateOtherObject(TWmfPlayer& p, const TWmfRecord&) { p.objects.Create(TGdiObject{}); }

void SelectObject(TWmfPlayer& p, const TWmfRecord& r) {
    if (const TGdiObject* object = p.objects.Find(r.Fields().U16())) {
        SelectInto(p.canvas.State(), *object);
    }
}

void DeleteObject(TWmfPlayer& p, const TWmfRecord& r) { p.objects.Erase(r.Fields().U16()); }

}  // namespace

void AddWmfStateHandlers(TWmfHandlers& h) {
    AddWmfHandler(h, kMetaSetMapMode, SetMapMode);
    AddWmfHandler(h, kMetaSetWindowOrg, SetPair<&TMetaCanvas::SetWindowOrg>);
    AddWmfHandler(h, kMetaSetWindowExt, SetPair<&TMetaCanvas::SetWindowExt>);
    AddWmfHandler(h, kMetaSetViewportOrg, SetPair<&TMetaCanvas::SetViewportOrg>);
    AddWmfHandler(h, kMetaSetViewportExt, SetPair<&TMetaCanvas::SetViewportExt>);
    AddWmfHandler(h, kMetaOffsetWindowOrg,
                  OffsetOrigin<&TDcState::windowOrg, &TMetaCanvas::SetWindowOrg>);
    AddWmfHandler(h, kMetaOffsetViewportOrg,
                  OffsetOrigin<&TDcState::viewportOrg, &TMetaCanvas::SetViewportOrg>);
    AddWmfHandler(h, kMetaScaleWindowExt, ScaleExtent<&TMetaCanvas::ScaleWindowExt>);
    AddWmfHandler(h, kMetaScaleViewportExt, ScaleExtent<&TMetaCanvas::ScaleViewportExt>);
    AddWmfHandler(h, kMetaIntersectClipRect, IntersectClipRect);
    AddWmfHandler(h, kMetaSaveDc, SaveDc);
    AddWmfHandler(h, kMetaRestoreDc, RestoreDc);
    AddWmfHandler(h, kMetaSetPolyFillMode, SetPolyFillMode);
    AddWmfHandler(h, kMetaSetTextColour, SetTextColour);
    AddWmfHandler(h, kMetaSetTextAlign, SetTextAlign);
    AddWmfHandler(h, kMetaCreatePenIndirect, CreatePen);
    AddWmfHandler(h, kMetaCreateBrushIndirect, CreateBrush);
    AddWmfHandler(h, kMetaCreateFontIndirect, CreateFont);
    AddWmfHandler(h, kMetaCreatePatternBrush, CreatePatternBrush);
    AddWmfHandler(h, kMetaDibCreatePatternBrush, CreatePatternBrush);
    AddWmfHandler(h, kMetaCreatePalette, CreateOtherObject);
    AddWmfHandler(h, kMetaCreateRegion, CreateOtherObject);
    AddWmfHandler(h, kMetaSelectObject, SelectObject);
    AddWmfHandler(h, kMetaDeleteObject, DeleteObject);
}

}  // namespace metafile
