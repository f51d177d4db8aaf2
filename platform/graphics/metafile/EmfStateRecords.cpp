// Enhanced metafile records that set the mapping, the drawing state and the object table.

#include <cmath>

#include "core/Exception.h"
#include "platform/graphics/metafile/EmfRecords.h"

namespace metafile {

// Lays a cursor over the whole record and steps past the eight bytes of type and size. Each call
// starts a fresh cursor at the first field, so a handler that reads several fields must keep one
// in a local: calling r.Fields().U32() twice would read the same field twice.
TByteCursor TEmfRecord::Fields() const {
    TByteCursor in(bytes, [] {
        ThrowInvalidGraphic(TMessage::BadMetafile, N_("record shorter than its fields"));
    });
    in.Skip(kEmrRecordHeader);
    return in;
}

// An empty part is returned before its offset is looked at, so a record may name any offset with
// length 0. The sum is taken in 64 bits, where two 32-bit fields can't wrap. In a record of 100
// bytes, offset 60 with length 40 just fits, and offset 61 refuses the file.
std::span<const std::uint8_t> TEmfRecord::Slice(std::uint64_t offset, std::uint64_t length) const {
    if (length == 0) return {};
    if (offset < kEmrRecordHeader || offset + length > bytes.size()) {
        ThrowInvalidGraphic(TMessage::BadMetafile, N_("record part outside the record"));
    }
    return bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

TEmfHandler EmfHandlerOf(std::uint32_t type) {
    // Built once, on the first call, and constant afterwards. The braces in handlers{} null the
    // table first, so a type that none of the three functions fills stays null.
    static const TEmfHandlers kHandlers = [] {
        TEmfHandlers handlers{};
        AddEmfStateHandlers(handlers);
        AddEmfShapeHandlers(handlers);
        AddEmfPictureHandlers(handlers);
        return handlers;
    }();
    // The type comes straight from the file and can be any 32-bit number, so it is checked before
    // it indexes the table.
    return type < kHandlers.size() ? kHandlers[type] : nullptr;
}

namespace {

// Set in an object number that means a stock object; the remaining bits are then the index
// StockObject takes.
constexpr std::uint32_t kStockObject = 0x80000000;
constexpr std::uint32_t kPsUserStyle = 7, kPsTypeMask = 0x000F0000;

float ReadFloat(TByteCursor& in) { return FloatOfBits(in.U32()); }

// Six floats in file order, one statement each, so that the reads can't change places.
TAffine ReadXform(TByteCursor& in) {
    TAffine m;
    m.m11 = ReadFloat(in);
    m.m12 = ReadFloat(in);
    m.m21 = ReadFloat(in);
    m.m22 = ReadFloat(in);
    m.dx = ReadFloat(in);
    m.dy = ReadFloat(in);
    return m;
}

// The cast is needed because braces don't allow an implicit conversion from integer to double.
TMetaPoint ReadPoint(TByteCursor& in) {
    const double x = in.I32();
    return {x, static_cast<double>(in.I32())};
}

// ---- mapping

void SetMapMode(TEmfPlayer& p, const TEmfRecord& r) { p.canvas.SetMapMode(r.Fields().U32()); }

// A record of one pair that sets the window's or the viewport's origin or extent.
template <void (TMetaCanvas::*Set)(double, double)>
void SetPair(TEmfPlayer& p, const TEmfRecord& r) {
    // ReadPoint advances the cursor through a reference, so it needs a named one, not the
    // temporary that Fields() returns.
    TByteCursor in = r.Fields();
    const TMetaPoint v = ReadPoint(in);
    (p.canvas.*Set)(v.x, v.y);
}

// The four factors of the scaling records: x numerator and denominator, then y's.
struct TScaling {
    // Kept as read: nothing is divided here, so a zero denominator reaches the canvas as it is.
    double xNum, xDenom, yNum, yDenom;
};

TScaling ReadScaling(TByteCursor& in) {
    TScaling s{};
    s.xNum = in.I32();
    s.xDenom = in.I32();
    s.yNum = in.I32();
    s.yDenom = in.I32();
    return s;
}

template <void (TMetaCanvas::*Scale)(double, double, double, double)>
void ScaleExtent(TEmfPlayer& p, const TEmfRecord& r) {
    TByteCursor in = r.Fields();
    const TScaling s = ReadScaling(in);
    (p.canvas.*Scale)(s.xNum, s.xDenom, s.yNum, s.yDenom);
}

void SetWorldTransform(TEmfPlayer& p, const TEmfRecord& r) {
    TByteCursor in = r.Fields();
    p.canvas.SetWorldTransform(ReadXform(in));
}

void ModifyWorldTransform(TEmfPlayer& p, const TEmfRecord& r) {
    TByteCursor in = r.Fields();
    // Read into a local first. As two arguments of one call, the matrix and the mode could be read
    // in either order, and the mode might swallow the first float.
    const TAffine xform = ReadXform(in);
    p.canvas.ModifyWorldTransform(xform, in.U32());
}

// ---- drawing state

void SetPolyFillMode(TEmfPlayer& p, const TEmfRecord& r) {
    // Only 2 chooses winding; any other value turns it off.
    p.canvas.State().windingFill = r.Fields().U32() == 2;
}

void SetTextAlign(TEmfPlayer& p, const TEmfRecord& r) {
    p.canvas.State().textAlign = r.Fields().U32();
}

void SetTextColour(TEmfPlayer& p, const TEmfRecord& r) {
    // The top byte isn't part of the colour: 0x02FF8040 is kept as 0x00FF8040.
    p.canvas.State().textColour = r.Fields().U32() & 0x00FFFFFF;
}

void SetArcDirection(TEmfPlayer& p, const TEmfRecord& r) {
    p.canvas.State().clockwiseArcs = r.Fields().U32() == 2;
}

void SaveDc(TEmfPlayer& p, const TEmfRecord&) { p.canvas.SaveDc(); }
// Read as signed, because a negative number counts back from the current state: 0xFFFFFFFF in the
// file is -1, the state saved last.
void RestoreDc(TEmfPlayer& p, const TEmfRecord& r) { p.canvas.RestoreDc(r.Fields().I32()); }

// MoveTo and LineTo.
template <void (TMetaCanvas::*Go)(TMetaPoint)>
void ToPoint(TEmfPlayer& p, const TEmfRecord& r) {
    TByteCursor in = r.Fields();
    (p.canvas.*Go)(ReadPoint(in));
}

// ---- objects

TGdiObject StockObject(std::uint32_t index) {
    enum : std::uint32_t { kWhiteBrush = 0, kNullBrush = 5, kWhitePen = 6, kNullPen = 8 };
    // Indexed by stock brushes 0 to 4, so index 3 gives 0x404040. The null brush, 5, would be past
    // the end and is handled before the lookup.
    constexpr TColor kBrushGreys[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    TGdiObject object;
    if (index <= kNullBrush) {
        object.kind = TGdiObject::TKind::Brush;
        object.brush = index == kNullBrush ? TMetaBrush{false, clWhite}
                                           : TMetaBrush{true, kBrushGreys[index - kWhiteBrush]};
    } else if (index <= kNullPen) {
        object.kind = TGdiObject::TKind::Pen;
        // Index 6 gives a white pen, 7 a black one, and 8 one that isn't visible.
        object.pen = {index != kNullPen, index == kWhitePen ? clWhite : clBlack, 0, true};
    } else if (index >= 10 && index <= 17) {
        object.kind = TGdiObject::TKind::Font;  // the device's fonts, at their default size
    }
    // An index outside the ranges above, such as 9 or 18, returns the object as
    // default-constructed.
    return object;
}

// Index 0 is the metafile itself; an index past the header's table is a broken file.
std::uint32_t ObjectIndex(const TEmfPlayer& p, std::uint32_t index) {
    if (index == 0 || !p.objects.Holds(index)) {
        ThrowInvalidGraphic(TMessage::BadMetafile, N_("object index out of range"));
    }
    return index;
}

TDcPen ReadPen(TByteCursor& in) {
    const std::uint32_t style = in.U32();
    const std::int32_t width = in.I32();
    in.I32();  // the height of the width point is unused
    const TColor colour = in.U32() & 0x00FFFFFF;
    // Made a double before abs, since the lowest 32-bit integer, -2147483648, has no positive
    // counterpart in 32 bits. The last argument is the one ReadExtPen also sets for cosmetic pens,
    // so a zero width counts as cosmetic.
    return PenOf(style, std::abs(static_cast<double>(width)), colour, width == 0);
}

// PS_USERSTYLE: the pen's own dash and gap lengths follow it. A device refuses more than 16; a
// pen without usable lengths is drawn solid.
std::shared_ptr<const std::vector<double>> ReadDashLengths(TByteCursor& in) {
    // Checked before reading, because a read past the end would refuse the whole file over a
    // missing dash list.
    if (!in.CanRead(4)) return nullptr;
    const std::uint32_t count = in.U32();
    // The lengths must all be present before any is read: a count of 3 needs 12 more bytes. The
    // limit on the count also bounds the list that a broken file can ask for.
    if (count == 0 || count > kMaxDashLengths / 2 || !in.CanRead(std::uint64_t{count} * 4))
        return nullptr;
    auto lengths = std::make_shared<std::vector<double>>();
    for (std::uint32_t i = 0; i < count; ++i) lengths->push_back(in.U32());
    return lengths;
}

TDcPen ReadExtPen(TByteCursor& in) {
    in.Skip(16);  // the pattern bitmap of a pattern pen: drawn in its colour
    const std::uint32_t style = in.U32();
    const std::uint32_t width = in.U32();
    const std::uint32_t brushStyle = in.U32();
    const std::uint32_t colour = in.U32();
    // Colour and visibility come from the pen's brush. Style and colour are already in locals, so
    // only one argument moves the cursor.
    const TMetaBrush brush = BrushOf(brushStyle, colour, in.U32());
    // No type bits means a cosmetic pen. Style 0x00010007 has one, so it isn't cosmetic, and its
    // low four bits, 7, ask for user lengths.
    const bool cosmetic = (style & kPsTypeMask) == 0;
    TDcPen pen = PenOf(style, static_cast<double>(width), brush.colour, cosmetic || width == 0);
    // Either a null pen style or a null brush is enough to hide the pen.
    pen.visible = pen.visible && brush.visible;
    if ((style & 0x0F) == kPsUserStyle) {
        // The cursor now stands just after the brush fields, where the count of lengths begins. On
        // null the dash stays as PenOf chose it.
        pen.lengths = ReadDashLengths(in);
        if (pen.lengths) pen.dash = TMetaDash::User;
    }
    return pen;
}

// LOGFONTW: 32-bit fields and a face name of 32 UTF-16 characters.
TDcFont ReadFont(TByteCursor& in) {
    TDcFont font;
    font.height = in.I32();
    // Unused fields are still read, to bring the cursor to the next one.
    in.I32();  // width
    font.escapement = in.I32();
    in.I32();  // orientation
    font.weight = in.I32();
    font.italic = in.U8() != 0;
    font.underline = in.U8() != 0;
    font.strikeOut = in.U8() != 0;
    font.charset = in.U8();
    in.Skip(4);  // precisions, quality, pitch and family
    // The name takes at most 64 bytes, 32 characters of two bytes. A record that ends sooner gives
    // a shorter name instead of refusing the file.
    font.face = Utf16ToUtf8(in.Bytes(std::min<std::uint64_t>(in.Remaining(), 64)));
    return font;
}

// Serves both pen records, which start with the object index and differ after it; the record type
// picks the reader.
void CreatePen(TEmfPlayer& p, const TEmfRecord& r) {
    TByteCursor in = r.Fields();
    const std::uint32_t index = ObjectIndex(p, in.U32());
    const TGdiObject object =
        TGdiObject::Pen(r.type == kEmrCreatePen ? ReadPen(in) : ReadExtPen(in));
    p.objects.Put(index, object);
}

void CreateBrush(TEmfPlayer& p, const TEmfRecord& r) {
    TByteCursor in = r.Fields();
    const std::uint32_t index = ObjectIndex(p, in.U32());
    const std::uint32_t style = in.U32();
    const std::uint32_t colour = in.U32();
    p.objects.Put(index, TGdiObject::Brush(BrushOf(style, colour, in.U32())));
}

// The bitmap isn't read: the brush becomes a plain one of a fixed colour, and its slot is filled
// so that later selections find it.
void CreatePatternBrush(TEmfPlayer& p, const TEmfRecord& r) {
    const TGdiObject object = TGdiObject::Brush({true, kPatternBrushColour});
    p.objects.Put(ObjectIndex(p, r.Fields().U32()), object);
}

void CreateFont(TEmfPlayer& p, const TEmfRecord& r) {
    TByteCursor in = r.Fields();
    const std::uint32_t index = ObjectIndex(p, in.U32());
    const TGdiObject object = TGdiObject::Font(ReadFont(in));
    p.objects.Put(index, object);
}

// Palettes and colour spaces take their slot and draw nothing.
void CreateOtherObject(TEmfPlayer& p, const TEmfRecord& r) {
    p.objects.Put(ObjectIndex(p, r.Fields().U32()), TGdiObject{});
}

void SelectObject(TEmfPlayer& p, const TEmfRecord& r) {
    const std::uint32_t raw = r.Fields().U32();
    // Tested before the table is consulted, as such a number isn't a table index: 0x80000007
    // becomes stock index 7, the black pen.
    if (raw & kStockObject) return SelectInto(p.canvas.State(), StockObject(raw & ~kStockObject));
    // Selecting a deleted or never created object fails on a device; the drawing goes on.
    if (const TGdiObject* object = p.objects.Find(ObjectIndex(p, raw))) {
        SelectInto(p.canvas.State(), *object);
    }
}

void DeleteObject(TEmfPlayer& p, const TEmfRecord& r) {
    const std::uint32_t raw = r.Fields().U32();
    if (raw & kStockObject) return;  // stock objects are never deleted
    // Index 0 or one past the table refuses the file here too, just as when creating or selecting.
    p.objects.Erase(ObjectIndex(p, raw));
}

}  // namespace

// Runs while EmfHandlerOf builds its table. Records that differ only in the canvas method they
// call share one template, instantiated per method; a handler shared by unlike records, such as
// CreatePen, tells them apart by the record's type.
void AddEmfStateHandlers(TEmfHandlers& h) {
    h[kEmrSetMapMode] = SetMapMode;
    h[kEmrSetWindowExtEx] = SetPair<&TMetaCanvas::SetWindowExt>;
    h[kEmrSetWindowOrgEx] = SetPair<&TMetaCanvas::SetWindowOrg>;
    h[kEmrSetViewportExtEx] = SetPair<&TMetaCanvas::SetViewportExt>;
    h[kEmrSetViewportOrgEx] = SetPair<&TMetaCanvas::SetViewportOrg>;
    h[kEmrScaleWindowExtEx] = ScaleExtent<&TMetaCanvas::ScaleWindowExt>;
    h[kEmrScaleViewportExtEx] = ScaleExtent<&TMetaCanvas::ScaleViewportExt>;
    h[kEmrSetWorldTransform] = SetWorldTransform;
    h[kEmrModifyWorldTransform] = ModifyWorldTransform;
    h[kEmrSetPolyFillMode] = SetPolyFillMode;
    h[kEmrSetTextAlign] = SetTextAlign;
    h[kEmrSetTextColour] = SetTextColour;
    h[kEmrSetArcDirection] = SetArcDirection;
    h[kEmrSaveDc] = SaveDc;
    h[kEmrRestoreDc] = RestoreDc;
    h[kEmrMoveToEx] = ToPoint<&TMetaCanvas::MoveTo>;
    h[kEmrLineTo] = ToPoint<&TMetaCanvas::LineTo>;
    h[kEmrCreatePen] = CreatePen;
    h[kEmrExtCreatePen] = CreatePen;
    h[kEmrCreateBrushIndirect] = CreateBrush;
    h[kEmrCreateMonoBrush] = CreatePatternBrush;
    h[kEmrCreateDibPatternBrushPt] = CreatePatternBrush;
    h[kEmrExtCreateFontIndirectW] = CreateFont;
    h[kEmrCreatePalette] = CreateOtherObject;
    h[kEmrCreateColourSpace] = CreateOtherObject;
    h[kEmrCreateColourSpaceW] = CreateOtherObject;
    h[kEmrSelectObject] = SelectObject;
    h[kEmrDeleteObject] = DeleteObject;
}

}  // namespace metafile
