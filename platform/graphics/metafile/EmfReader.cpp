// Enhanced metafiles: EMR_HEADER (with the " EMF" signature) and then records of 32-bit-aligned
// sizes until EMR_EOF.
//
// The picture's size is rclFrame (hundredths of a millimetre) at 96 dpi: the frame is what the
// file's writer meant as the picture, whereas rclBounds is only the ink that happened to be
// drawn. Records draw in the reference device's units (szlDevice pixels over szlMillimeters);
// those map through millimetres onto the frame, so the frame fills the picture exactly.

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/graphics/ByteCursor.h"
#include "platform/graphics/metafile/MetaObjects.h"
#include "platform/graphics/metafile/MetafileReaders.h"

namespace metafile {

namespace {

enum TEmrType : std::uint32_t {
    kEmrPolyBezier = 2,
    kEmrPolygon = 3,
    kEmrPolyline = 4,
    kEmrPolyBezierTo = 5,
    kEmrPolylineTo = 6,
    kEmrPolyPolyline = 7,
    kEmrPolyPolygon = 8,
    kEmrSetWindowExtEx = 9,
    kEmrSetWindowOrgEx = 10,
    kEmrSetViewportExtEx = 11,
    kEmrSetViewportOrgEx = 12,
    kEmrEof = 14,
    kEmrSetMapMode = 17,
    kEmrSetPolyFillMode = 19,
    kEmrSetTextAlign = 22,
    kEmrSetTextColor = 24,
    kEmrMoveToEx = 27,
    kEmrScaleViewportExtEx = 31,
    kEmrScaleWindowExtEx = 32,
    kEmrSaveDc = 33,
    kEmrRestoreDc = 34,
    kEmrSetWorldTransform = 35,
    kEmrModifyWorldTransform = 36,
    kEmrSelectObject = 37,
    kEmrCreatePen = 38,
    kEmrCreateBrushIndirect = 39,
    kEmrDeleteObject = 40,
    kEmrEllipse = 42,
    kEmrRectangle = 43,
    kEmrRoundRect = 44,
    kEmrCreatePalette = 49,
    kEmrLineTo = 54,
    kEmrBeginPath = 59,
    kEmrEndPath = 60,
    kEmrCloseFigure = 61,
    kEmrFillPath = 62,
    kEmrStrokeAndFillPath = 63,
    kEmrStrokePath = 64,
    kEmrSelectClipPath = 67,
    kEmrIntersectClipRect = 30,
    kEmrExtSelectClipRgn = 75,
    kEmrAbortPath = 68,
    kEmrBitBlt = 76,
    kEmrStretchBlt = 77,
    kEmrSetDiBitsToDevice = 80,
    kEmrStretchDiBits = 81,
    kEmrExtCreateFontIndirectW = 82,
    kEmrExtTextOutA = 83,
    kEmrExtTextOutW = 84,
    kEmrPolyBezier16 = 85,
    kEmrPolygon16 = 86,
    kEmrPolyline16 = 87,
    kEmrPolyBezierTo16 = 88,
    kEmrPolylineTo16 = 89,
    kEmrPolyPolyline16 = 90,
    kEmrPolyPolygon16 = 91,
    kEmrPolyDraw = 56,
    kEmrPolyDraw16 = 92,
    kEmrCreateMonoBrush = 93,
    kEmrCreateDibPatternBrushPt = 94,
    kEmrExtCreatePen = 95,
    kEmrCreateColorSpace = 99,
    kEmrAngleArc = 41,
    kEmrArc = 45,
    kEmrChord = 46,
    kEmrPie = 47,
    kEmrArcTo = 55,
    kEmrSetArcDirection = 57,
    kEmrSmallTextOut = 108,
    kEmrAlphaBlend = 114,
    kEmrTransparentBlt = 116,
    kEmrCreateColorSpaceW = 122,
};

constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::uint64_t kHeaderFixedSize = 88;
constexpr std::uint64_t kRecordHeader = 8;
constexpr std::uint32_t kStockObject = 0x80000000;
constexpr std::uint32_t kPsNull = 5, kPsTypeMask = 0x000F0000;
constexpr std::uint32_t kDibPalColours = 1;
constexpr std::uint32_t kEtoGlyphIndex = 0x0010, kEtoNoRect = 0x0100, kEtoSmallChars = 0x0200;
constexpr std::uint32_t kEtoPdy = 0x2000;

struct TEmfHeader {
    std::int32_t boundsLeft, boundsTop, boundsRight, boundsBottom;
    std::int32_t frameLeft, frameTop, frameRight, frameBottom;
    std::int32_t deviceWidth, deviceHeight, millimetresWidth, millimetresHeight;
    std::uint16_t handles;
    std::uint64_t size;
};

TEmfHeader ReadHeader(TByteCursor& in) {
    TEmfHeader h{};
    in.U32();  // type, checked by the caller
    h.size = in.U32();
    h.boundsLeft = in.I32();
    h.boundsTop = in.I32();
    h.boundsRight = in.I32();
    h.boundsBottom = in.I32();
    h.frameLeft = in.I32();
    h.frameTop = in.I32();
    h.frameRight = in.I32();
    h.frameBottom = in.I32();
    const std::uint32_t signature = in.U32();
    in.U32();  // version
    in.U32();  // nBytes: a hint, which real files sometimes get wrong
    in.U32();  // nRecords: likewise
    h.handles = in.U16();
    in.U16();
    const std::uint64_t descriptionChars = in.U32();
    const std::uint64_t descriptionOffset = in.U32();
    in.U32();  // palette entries
    h.deviceWidth = in.I32();
    h.deviceHeight = in.I32();
    h.millimetresWidth = in.I32();
    h.millimetresHeight = in.I32();

    const bool sizeFits = h.size >= kHeaderFixedSize && h.size % 4 == 0 && h.size <= in.Size();
    // The description is part of the header record; pointing outside it is a broken header.
    const bool descriptionFits =
        descriptionChars == 0 || (descriptionOffset >= kHeaderFixedSize &&
                                  descriptionOffset + 2 * descriptionChars <= h.size);
    const bool frameHasArea = h.frameRight > h.frameLeft && h.frameBottom > h.frameTop;
    const bool deviceHasSize = h.deviceWidth > 0 && h.deviceHeight > 0 && h.millimetresWidth > 0 &&
                               h.millimetresHeight > 0;
    if (signature != kEmfSignature || !sizeFits || !descriptionFits || !frameHasArea ||
        !deviceHasSize) {
        FailBadMetafile();
    }
    return h;
}

// Some writers place the frame at the origin while everything they draw lies elsewhere (whole
// diagrams at negative y). When the drawn bounds cover less than half of the frame, the frame
// keeps its size and moves to the bounds' top-left corner, so the drawing is shown at all. (A
// stray mark far outside a well-placed frame leaves the frame covered, and it stays.)
void PlaceFrameOverDrawing(TEmfHeader& h) {
    if (h.boundsRight < h.boundsLeft || h.boundsBottom < h.boundsTop) return;  // nothing drawn
    const double perUnitX = 100.0 * h.millimetresWidth / h.deviceWidth;
    const double perUnitY = 100.0 * h.millimetresHeight / h.deviceHeight;
    const double left = h.boundsLeft * perUnitX, right = (h.boundsRight + 1.0) * perUnitX;
    const double top = h.boundsTop * perUnitY, bottom = (h.boundsBottom + 1.0) * perUnitY;
    const double overlapX =
        std::min<double>(right, h.frameRight) - std::max<double>(left, h.frameLeft);
    const double overlapY =
        std::min<double>(bottom, h.frameBottom) - std::max<double>(top, h.frameTop);
    const double covered = std::max(0.0, overlapX) * std::max(0.0, overlapY);
    const double width = static_cast<double>(h.frameRight) - h.frameLeft;
    const double height = static_cast<double>(h.frameBottom) - h.frameTop;
    if (covered >= 0.5 * width * height) return;
    h.frameLeft = static_cast<std::int32_t>(std::clamp(std::floor(left), -2e9, 2e9));
    h.frameTop = static_cast<std::int32_t>(std::clamp(std::floor(top), -2e9, 2e9));
    h.frameRight = static_cast<std::int32_t>(std::clamp(h.frameLeft + width, -2e9, 2e9));
    h.frameBottom = static_cast<std::int32_t>(std::clamp(h.frameTop + height, -2e9, 2e9));
}

int PictureSide(double hundredthsOfMm) {
    const double pixels = std::round(hundredthsOfMm * 96 / 2540);
    if (pixels > kMaxPictureSide) FailBadMetafile();
    return std::max(1, static_cast<int>(pixels));
}

TGdiObject StockObject(std::uint32_t index) {
    enum : std::uint32_t { kWhiteBrush = 0, kNullBrush = 5, kWhitePen = 6, kNullPen = 8 };
    constexpr TColor kBrushGreys[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    TGdiObject object;
    if (index <= kNullBrush) {
        object.kind = TGdiObject::TKind::Brush;
        object.brush = index == kNullBrush ? TMetaBrush{false, clWhite}
                                           : TMetaBrush{true, kBrushGreys[index - kWhiteBrush]};
    } else if (index <= kNullPen) {
        object.kind = TGdiObject::TKind::Pen;
        object.pen = {index != kNullPen, index == kWhitePen ? clWhite : clBlack, 0, true};
    } else if (index >= 10 && index <= 17) {
        object.kind = TGdiObject::TKind::Font;  // the device's fonts, at their default size
    }
    return object;
}

float ReadFloat(TByteCursor& in) { return std::bit_cast<float>(in.U32()); }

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

// Plays one record at a time. Handlers read the record through a cursor that starts after its
// type and size; offsets inside a record count from its start.
class TEmfPlayer {
public:
    TEmfPlayer(TMetaCanvas& canvas, std::uint32_t handles) : canvas_(canvas), objects_(handles) {}

    void Play(std::uint32_t type, std::span<const std::uint8_t> record) {
        using THandler = void (TEmfPlayer::*)(std::uint32_t, TByteCursor&);
        struct TRoute {
            std::uint32_t type;
            THandler handler;
        };
        // The family that plays each record we draw; every other record (comments with EMF+
        // among them) is skipped.
        static constexpr TRoute kRoutes[] = {
            {kEmrSetWindowExtEx, &TEmfPlayer::Mapping},
            {kEmrSetWindowOrgEx, &TEmfPlayer::Mapping},
            {kEmrSetViewportExtEx, &TEmfPlayer::Mapping},
            {kEmrSetViewportOrgEx, &TEmfPlayer::Mapping},
            {kEmrSetMapMode, &TEmfPlayer::Mapping},
            {kEmrScaleViewportExtEx, &TEmfPlayer::Mapping},
            {kEmrScaleWindowExtEx, &TEmfPlayer::Mapping},
            {kEmrSetWorldTransform, &TEmfPlayer::Mapping},
            {kEmrModifyWorldTransform, &TEmfPlayer::Mapping},
            {kEmrSetPolyFillMode, &TEmfPlayer::DcState},
            {kEmrSetTextAlign, &TEmfPlayer::DcState},
            {kEmrSetTextColor, &TEmfPlayer::DcState},
            {kEmrSaveDc, &TEmfPlayer::DcState},
            {kEmrRestoreDc, &TEmfPlayer::DcState},
            {kEmrMoveToEx, &TEmfPlayer::DcState},
            {kEmrLineTo, &TEmfPlayer::DcState},
            {kEmrSetArcDirection, &TEmfPlayer::DcState},
            {kEmrCreatePen, &TEmfPlayer::CreateObject},
            {kEmrExtCreatePen, &TEmfPlayer::CreateObject},
            {kEmrCreateBrushIndirect, &TEmfPlayer::CreateObject},
            {kEmrCreateMonoBrush, &TEmfPlayer::CreateObject},
            {kEmrCreateDibPatternBrushPt, &TEmfPlayer::CreateObject},
            {kEmrExtCreateFontIndirectW, &TEmfPlayer::CreateObject},
            {kEmrCreatePalette, &TEmfPlayer::CreateObject},
            {kEmrCreateColorSpace, &TEmfPlayer::CreateObject},
            {kEmrCreateColorSpaceW, &TEmfPlayer::CreateObject},
            {kEmrSelectObject, &TEmfPlayer::UseObject},
            {kEmrDeleteObject, &TEmfPlayer::UseObject},
            {kEmrPolyBezier, &TEmfPlayer::Poly},
            {kEmrPolygon, &TEmfPlayer::Poly},
            {kEmrPolyline, &TEmfPlayer::Poly},
            {kEmrPolyBezierTo, &TEmfPlayer::Poly},
            {kEmrPolylineTo, &TEmfPlayer::Poly},
            {kEmrPolyBezier16, &TEmfPlayer::Poly},
            {kEmrPolygon16, &TEmfPlayer::Poly},
            {kEmrPolyline16, &TEmfPlayer::Poly},
            {kEmrPolyBezierTo16, &TEmfPlayer::Poly},
            {kEmrPolylineTo16, &TEmfPlayer::Poly},
            {kEmrPolyPolyline, &TEmfPlayer::PolyPoly},
            {kEmrPolyPolygon, &TEmfPlayer::PolyPoly},
            {kEmrPolyPolyline16, &TEmfPlayer::PolyPoly},
            {kEmrPolyPolygon16, &TEmfPlayer::PolyPoly},
            {kEmrPolyDraw, &TEmfPlayer::PolyDraw},
            {kEmrPolyDraw16, &TEmfPlayer::PolyDraw},
            {kEmrEllipse, &TEmfPlayer::Box},
            {kEmrRectangle, &TEmfPlayer::Box},
            {kEmrRoundRect, &TEmfPlayer::Box},
            {kEmrArc, &TEmfPlayer::Arcs},
            {kEmrChord, &TEmfPlayer::Arcs},
            {kEmrPie, &TEmfPlayer::Arcs},
            {kEmrArcTo, &TEmfPlayer::Arcs},
            {kEmrAngleArc, &TEmfPlayer::Arcs},
            {kEmrBeginPath, &TEmfPlayer::Path},
            {kEmrEndPath, &TEmfPlayer::Path},
            {kEmrCloseFigure, &TEmfPlayer::Path},
            {kEmrFillPath, &TEmfPlayer::Path},
            {kEmrStrokeAndFillPath, &TEmfPlayer::Path},
            {kEmrStrokePath, &TEmfPlayer::Path},
            {kEmrSelectClipPath, &TEmfPlayer::Clip},
            {kEmrIntersectClipRect, &TEmfPlayer::Clip},
            {kEmrExtSelectClipRgn, &TEmfPlayer::Clip},
            {kEmrAbortPath, &TEmfPlayer::Path},
            {kEmrExtTextOutA, &TEmfPlayer::Text},
            {kEmrExtTextOutW, &TEmfPlayer::Text},
            {kEmrSmallTextOut, &TEmfPlayer::SmallText},
            {kEmrBitBlt, &TEmfPlayer::Blit},
            {kEmrStretchBlt, &TEmfPlayer::Blit},
            {kEmrSetDiBitsToDevice, &TEmfPlayer::Blit},
            {kEmrStretchDiBits, &TEmfPlayer::Blit},
            {kEmrAlphaBlend, &TEmfPlayer::Blit},
            {kEmrTransparentBlt, &TEmfPlayer::Blit},
        };
        for (const TRoute& route : kRoutes) {
            if (route.type != type) continue;
            record_ = record;
            TByteCursor in(record, FailBadMetafile);
            in.Skip(kRecordHeader);
            return (this->*route.handler)(type, in);
        }
    }

private:
    void Mapping(std::uint32_t type, TByteCursor& in) {
        switch (type) {
            case kEmrSetMapMode:
                return canvas_.SetMapMode(in.U32());
            case kEmrSetWorldTransform:
                return canvas_.SetWorldTransform(ReadXform(in));
            case kEmrModifyWorldTransform: {
                const TAffine xform = ReadXform(in);
                return canvas_.ModifyWorldTransform(xform, in.U32());
            }
            case kEmrScaleViewportExtEx:
            case kEmrScaleWindowExtEx: {
                const double xNum = in.I32(), xDenom = in.I32(), yNum = in.I32(), yDenom = in.I32();
                return type == kEmrScaleWindowExtEx
                           ? canvas_.ScaleWindowExt(xNum, xDenom, yNum, yDenom)
                           : canvas_.ScaleViewportExt(xNum, xDenom, yNum, yDenom);
            }
            default:
                break;
        }
        const double x = in.I32(), y = in.I32();
        switch (type) {
            case kEmrSetWindowExtEx:
                return canvas_.SetWindowExt(x, y);
            case kEmrSetWindowOrgEx:
                return canvas_.SetWindowOrg(x, y);
            case kEmrSetViewportExtEx:
                return canvas_.SetViewportExt(x, y);
            default:
                return canvas_.SetViewportOrg(x, y);
        }
    }

    void DcState(std::uint32_t type, TByteCursor& in) {
        TDcState& s = canvas_.State();
        switch (type) {
            case kEmrSetPolyFillMode:
                s.windingFill = in.U32() == 2;
                return;
            case kEmrSetTextAlign:
                s.textAlign = in.U32();
                return;
            case kEmrSetTextColor:
                s.textColour = in.U32() & 0x00FFFFFF;
                return;
            case kEmrSaveDc:
                return canvas_.SaveDc();
            case kEmrRestoreDc:
                return canvas_.RestoreDc(in.I32());
            case kEmrSetArcDirection:
                s.clockwiseArcs = in.U32() == 2;
                return;
            default:
                break;
        }
        const double x = in.I32(), y = in.I32();
        return type == kEmrMoveToEx ? canvas_.MoveTo({x, y}) : canvas_.LineTo({x, y});
    }

    // Index 0 is the metafile itself; an index past the header's table is a broken file.
    std::uint32_t ObjectIndex(TByteCursor& in) {
        const std::uint32_t index = in.U32();
        if (index == 0 || !objects_.Holds(index)) FailBadMetafile();
        return index;
    }

    void CreateObject(std::uint32_t type, TByteCursor& in) {
        const std::uint32_t index = ObjectIndex(in);
        TGdiObject object;
        if (type == kEmrCreatePen || type == kEmrExtCreatePen) {
            object.kind = TGdiObject::TKind::Pen;
            object.pen = type == kEmrCreatePen ? ReadPen(in) : ReadExtPen(in);
        } else if (type == kEmrCreateBrushIndirect) {
            object.kind = TGdiObject::TKind::Brush;
            const std::uint32_t style = in.U32();
            const std::uint32_t colour = in.U32();
            object.brush = BrushOf(style, colour, in.U32());
        } else if (type == kEmrCreateMonoBrush || type == kEmrCreateDibPatternBrushPt) {
            object.kind = TGdiObject::TKind::Brush;
            object.brush = {true, kPatternBrushColour};
        } else if (type == kEmrExtCreateFontIndirectW) {
            object.kind = TGdiObject::TKind::Font;
            object.font = ReadFont(in);
        }
        objects_.Put(index, object);
    }

    static TDcPen ReadPen(TByteCursor& in) {
        const std::uint32_t style = in.U32();
        const std::int32_t width = in.I32();
        in.I32();  // the height of the width point is unused
        return {(style & 0x0F) != kPsNull, in.U32() & 0x00FFFFFF,
                std::abs(static_cast<double>(width)), width == 0, DashOf(style)};
    }

    static TDcPen ReadExtPen(TByteCursor& in) {
        in.Skip(16);  // the pattern bitmap of a pattern pen: drawn in its colour
        const std::uint32_t style = in.U32();
        const std::uint32_t width = in.U32();
        const std::uint32_t brushStyle = in.U32();
        const std::uint32_t colour = in.U32();
        const TMetaBrush brush = BrushOf(brushStyle, colour, in.U32());
        const bool cosmetic = (style & kPsTypeMask) == 0;
        return {(style & 0x0F) != kPsNull && brush.visible, brush.colour,
                static_cast<double>(width), cosmetic || width == 0, DashOf(style)};
    }

    // LOGFONTW: 32-bit fields and a face name of 32 UTF-16 characters.
    static TDcFont ReadFont(TByteCursor& in) {
        TDcFont font;
        font.height = in.I32();
        in.I32();  // width
        font.escapement = in.I32();
        in.I32();  // orientation
        font.weight = in.I32();
        font.italic = in.U8() != 0;
        font.underline = in.U8() != 0;
        font.strikeOut = in.U8() != 0;
        font.charset = in.U8();
        in.Skip(4);  // precisions, quality, pitch and family
        font.face = Utf16ToUtf8(in.Bytes(std::min<std::uint64_t>(in.Remaining(), 64)));
        return font;
    }

    void UseObject(std::uint32_t type, TByteCursor& in) {
        const std::uint32_t raw = in.U32();
        if (raw & kStockObject) {
            if (type == kEmrSelectObject)
                SelectInto(canvas_.State(), StockObject(raw & ~kStockObject));
            return;  // stock objects are never deleted
        }
        if (raw == 0 || !objects_.Holds(raw)) FailBadMetafile();
        if (type == kEmrDeleteObject) return objects_.Erase(raw);
        // Selecting a deleted or never created object fails on a device; the drawing goes on.
        if (const TGdiObject* object = objects_.Find(raw)) SelectInto(canvas_.State(), *object);
    }

    static bool Wide(std::uint32_t type) { return type < kEmrPolyBezier16; }

    void Poly(std::uint32_t type, TByteCursor& in) {
        in.Skip(16);  // bounds
        const std::uint32_t count = in.U32();
        const auto points = ReadPoints(in, count, Wide(type));
        switch (type) {
            case kEmrPolyBezier:
            case kEmrPolyBezier16:
                return canvas_.PolyBezier(points);
            case kEmrPolygon:
            case kEmrPolygon16:
                return canvas_.Polygon(points, {});
            case kEmrPolyline:
            case kEmrPolyline16:
                return canvas_.Polyline(points);
            case kEmrPolyBezierTo:
            case kEmrPolyBezierTo16:
                return canvas_.PolyBezierTo(points);
            default:
                return canvas_.PolylineTo(points);
        }
    }

    // Points, each with a type byte: move, line, or one of three Bezier points, any of them
    // possibly closing the figure. A device refuses a call with an unknown type or a Bezier
    // short of its points, and draws none of it; so do we.
    void PolyDraw(std::uint32_t type, TByteCursor& in) {
        enum : std::uint8_t { kClose = 1, kLineTo = 2, kBezierTo = 4, kMoveTo = 6 };
        in.Skip(16);  // bounds
        const std::uint32_t count = in.U32();
        const auto points = ReadPoints(in, count, type == kEmrPolyDraw);
        const auto kinds = in.Bytes(count);
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const std::uint8_t kind = kinds[i] & ~kClose;
            if (kind == kBezierTo) {
                if (i + 2 >= kinds.size() || (kinds[i + 1] & ~kClose) != kBezierTo ||
                    (kinds[i + 2] & ~kClose) != kBezierTo) {
                    return;
                }
                i += 2;
            } else if (kind != kMoveTo && kind != kLineTo) {
                return;
            }
        }
        TMetaPoint figureStart = canvas_.State().position;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const std::uint8_t kind = kinds[i] & ~kClose;
            if (kind == kMoveTo) {
                canvas_.MoveTo(points[i]);
                figureStart = points[i];
            } else if (kind == kLineTo) {
                canvas_.LineTo(points[i]);
            } else {
                canvas_.PolyBezierTo(std::span(points).subspan(i, 3));
                i += 2;
            }
            if (kinds[i] & kClose) canvas_.LineTo(figureStart);
        }
    }

    void PolyPoly(std::uint32_t type, TByteCursor& in) {
        in.Skip(16);  // bounds
        const std::uint32_t polys = in.U32();
        const std::uint32_t total = in.U32();
        if (!in.CanRead(std::uint64_t{polys} * 4)) FailBadMetafile();
        std::vector<std::uint32_t> sizes(polys);
        std::uint64_t sum = 0;
        for (std::uint32_t& size : sizes) sum += size = in.U32();
        if (sum != total) FailBadMetafile();
        const auto points = ReadPoints(in, total, Wide(type));
        if (type == kEmrPolyPolygon || type == kEmrPolyPolygon16)
            return canvas_.Polygon(points, sizes);
        std::size_t at = 0;
        for (const std::uint32_t size : sizes) {
            canvas_.Polyline(std::span(points).subspan(at, size));
            at += size;
        }
    }

    void Box(std::uint32_t type, TByteCursor& in) {
        const double left = in.I32(), top = in.I32(), right = in.I32(), bottom = in.I32();
        return type == kEmrEllipse ? canvas_.Ellipse({left, top}, {right, bottom})
                                   : canvas_.Rectangle({left, top}, {right, bottom});
    }

    void Path(std::uint32_t type, TByteCursor&) {
        switch (type) {
            case kEmrBeginPath:
                return canvas_.BeginPath();
            case kEmrEndPath:
                return canvas_.EndPath();
            case kEmrCloseFigure:
                return canvas_.CloseFigure();
            case kEmrFillPath:
                return canvas_.FillPath();
            case kEmrStrokeAndFillPath:
                return canvas_.StrokeAndFillPath();
            case kEmrStrokePath:
                return canvas_.StrokePath();
            default:
                return canvas_.AbortPath();
        }
    }

    // Clipping keeps boxes only: a region or a path clips to its bounds.
    void Clip(std::uint32_t type, TByteCursor& in) {
        enum : std::uint32_t { kRgnAnd = 1, kRgnCopy = 5 };
        using TCombine = TMetaCanvas::TClipCombine;
        if (type == kEmrIntersectClipRect) {
            const double left = in.I32(), top = in.I32(), right = in.I32(), bottom = in.I32();
            return canvas_.ClipToBox({left, top}, {right, bottom}, TCombine::Intersect);
        }
        if (type == kEmrSelectClipPath) {
            const std::uint32_t mode = in.U32();
            if (mode == kRgnCopy || mode == kRgnAnd) {
                return canvas_.ClipToPath(mode == kRgnCopy ? TCombine::Replace
                                                           : TCombine::Intersect);
            }
            return canvas_.AbortPath();  // the path is used up either way
        }
        const std::uint32_t regionSize = in.U32();
        const std::uint32_t mode = in.U32();
        if (mode == kRgnCopy && regionSize == 0) return canvas_.ResetClip();
        if ((mode != kRgnCopy && mode != kRgnAnd) || regionSize == 0) return;
        in.Skip(16);  // the region header's size, type, count and byte size
        const double left = in.I32(), top = in.I32(), right = in.I32(), bottom = in.I32();
        canvas_.ClipToDeviceBox({left, top}, {right, bottom},
                                mode == kRgnCopy ? TCombine::Replace : TCombine::Intersect);
    }

    // A span of the record named by an offset and a length; it must lie after the record's
    // type and size and inside the record.
    std::span<const std::uint8_t> Part(std::uint64_t offset, std::uint64_t length) const {
        if (length == 0) return {};
        if (offset < kRecordHeader || offset + length > record_.size()) FailBadMetafile();
        return record_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    }

    void Arcs(std::uint32_t type, TByteCursor& in) {
        if (type == kEmrAngleArc) {
            const double x = in.I32(), y = in.I32(), radius = in.U32();
            const double start = ReadFloat(in);
            return canvas_.AngleArc({x, y}, radius, start, ReadFloat(in));
        }
        const double left = in.I32(), top = in.I32(), right = in.I32(), bottom = in.I32();
        const double xStart = in.I32(), yStart = in.I32(), xEnd = in.I32(), yEnd = in.I32();
        const TArcKind kind = type == kEmrArc     ? TArcKind::Arc
                              : type == kEmrArcTo ? TArcKind::ArcTo
                              : type == kEmrPie   ? TArcKind::Pie
                                                  : TArcKind::Chord;
        canvas_.Arc({left, top}, {right, bottom}, {xStart, yStart}, {xEnd, yEnd}, kind);
    }

    void Text(std::uint32_t type, TByteCursor& in) {
        in.Skip(16 + 12);  // bounds, graphics mode, scales
        const double x = in.I32(), y = in.I32();
        const std::uint64_t chars = in.U32();
        const std::uint64_t offset = in.U32();
        const std::uint32_t options = in.U32();
        const bool wide = type == kEmrExtTextOutW;
        const auto bytes = Part(offset, chars * (wide ? 2 : 1));
        if (options & kEtoGlyphIndex) return;  // font glyph numbers, not characters
        if (!(options & kEtoNoRect)) in.Skip(16);
        canvas_.Text({x, y},
                     wide ? DecodeUtf16(bytes) : DecodeAnsi(bytes, canvas_.State().font.charset),
                     Advances(in.U32(), chars, (options & kEtoPdy) != 0));
    }

    // The advance of each character unit, when the record holds them where it says: they only
    // place the characters, so a writer that left them out loses nothing but the spacing.
    std::vector<double> Advances(std::uint64_t offset, std::uint64_t chars, bool withDy) const {
        const std::uint64_t stride = withDy ? 8 : 4;
        if (offset < kRecordHeader || offset + chars * stride > record_.size()) return {};
        TByteCursor in(record_.subspan(static_cast<std::size_t>(offset)), FailBadMetafile);
        std::vector<double> advances;
        advances.reserve(static_cast<std::size_t>(chars));
        for (std::uint64_t i = 0; i < chars; ++i) {
            advances.push_back(in.I32());
            if (withDy) in.I32();
        }
        return advances;
    }

    // EMR_SMALLTEXTOUT: the text follows the fixed fields (and the clipping box, unless the
    // options leave it out), in 8-bit characters when the options say so.
    void SmallText(std::uint32_t, TByteCursor& in) {
        const double x = in.I32(), y = in.I32();
        const std::uint64_t chars = in.U32();
        const std::uint32_t options = in.U32();
        in.Skip(12);  // graphics mode, scales
        if (!(options & kEtoNoRect)) in.Skip(16);
        const bool narrow = options & kEtoSmallChars;
        const auto bytes = in.Bytes(chars * (narrow ? 1 : 2));
        if (options & kEtoGlyphIndex) return;
        canvas_.Text({x, y},
                     narrow ? DecodeAnsi(bytes, canvas_.State().font.charset) : DecodeUtf16(bytes));
    }

    void Blit(std::uint32_t type, TByteCursor& in) {
        in.Skip(16);  // bounds
        const double dstX = in.I32(), dstY = in.I32();
        double dstW = 0, dstH = 0, srcX, srcY, srcW = 0, srcH = 0;
        std::uint32_t rop = 0, usage = 0, bmiOffset, bmiSize, bitsOffset, bitsSize;
        // The alpha and transparent blits share the stretch blit's layout; their raster
        // operation field holds the blend or the transparent colour instead.
        const bool stretched =
            type == kEmrStretchBlt || type == kEmrAlphaBlend || type == kEmrTransparentBlt;
        if (type == kEmrBitBlt || stretched) {
            dstW = in.I32();
            dstH = in.I32();
            rop = in.U32();
            srcX = in.I32();
            srcY = in.I32();
            in.Skip(24 + 4);  // source transform and background colour
            usage = in.U32();
            bmiOffset = in.U32();
            bmiSize = in.U32();
            bitsOffset = in.U32();
            bitsSize = in.U32();
            if (stretched) {
                srcW = in.I32();
                srcH = in.I32();
            } else {
                srcW = dstW;
                srcH = dstH;
            }
        } else {
            srcX = in.I32();
            srcY = in.I32();
            srcW = in.I32();
            srcH = in.I32();
            bmiOffset = in.U32();
            bmiSize = in.U32();
            bitsOffset = in.U32();
            bitsSize = in.U32();
            usage = in.U32();
            if (type == kEmrStretchDiBits) {
                in.U32();  // raster operation: the image is drawn as it is
                dstW = in.I32();
                dstH = in.I32();
            } else {
                dstW = srcW;
                dstH = srcH;
            }
        }
        const TMetaPoint a{dstX, dstY}, b{dstX + dstW, dstY + dstH};
        if (bmiSize == 0) {
            if (type == kEmrBitBlt || type == kEmrStretchBlt) canvas_.PatternBlit(rop, a, b);
            return;
        }
        const auto bmi = Part(bmiOffset, bmiSize);
        const auto bits = Part(bitsOffset, bitsSize);
        if (usage == kDibPalColours) return;  // indices into a palette we don't keep
        // The pixels are where the record says, not where the header and palette end: writers
        // size the header part as a whole BITMAPINFO, which may run past the palette.
        std::optional<TArgbImage> image =
            DecodeEmbeddedDib(canvas_, bmi, bits, std::llround(srcX), std::llround(srcY),
                              std::llround(srcW), std::llround(srcH));
        if (!image) return;
        if (type == kEmrAlphaBlend) ApplyConstantAlpha(*image, (rop >> 16) & 0xFF);
        if (type == kEmrTransparentBlt) KeyOut(*image, rop);
        canvas_.Image(a, b, std::move(*image));
    }

    static void ApplyConstantAlpha(TArgbImage& image, std::uint32_t alpha) {
        for (std::uint32_t& px : image.pixels) {
            px = (px & 0x00FFFFFF) | (((px >> 24) * alpha / 255) << 24);
        }
    }

    // The transparent colour (0x00BBGGRR) becomes fully transparent.
    static void KeyOut(TArgbImage& image, std::uint32_t colour) {
        const std::uint32_t argb =
            0xFF000000 | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
        for (std::uint32_t& px : image.pixels) {
            if (px == argb) px = 0;
        }
    }

    TMetaCanvas& canvas_;
    TObjectTable objects_;
    std::span<const std::uint8_t> record_;  // the record being played
};

}  // namespace

TMetaDisplayList ReadEmf(std::span<const std::uint8_t> bytes) {
    TByteCursor in(bytes, FailShortHeader);
    TEmfHeader header = ReadHeader(in);
    PlaceFrameOverDrawing(header);
    in.SetFailure(FailBadMetafile);
    in.Seek(header.size);

    TMetaDisplayList list;
    const double frameWidth = static_cast<double>(header.frameRight) - header.frameLeft;
    const double frameHeight = static_cast<double>(header.frameBottom) - header.frameTop;
    list.width = PictureSide(frameWidth);
    list.height = PictureSide(frameHeight);

    // device unit -> hundredths of a millimetre -> picture pixel
    TDeviceFrame device;
    const double perPixelX = list.width / frameWidth, perPixelY = list.height / frameHeight;
    device.scaleX = 100.0 * header.millimetresWidth / header.deviceWidth * perPixelX;
    device.scaleY = 100.0 * header.millimetresHeight / header.deviceHeight * perPixelY;
    // Negated as doubles: the frame may start at the smallest 32-bit value.
    device.offsetX = -static_cast<double>(header.frameLeft) * perPixelX;
    device.offsetY = -static_cast<double>(header.frameTop) * perPixelY;
    device.unitsPerMmX = static_cast<double>(header.deviceWidth) / header.millimetresWidth;
    device.unitsPerMmY = static_cast<double>(header.deviceHeight) / header.millimetresHeight;
    TMetaCanvas canvas(list, device, TDcState{});
    TEmfPlayer player(canvas, header.handles);

    // Records until EMR_EOF; bytes after it are ignored, and a file that ends on a record
    // boundary without it (or with less than a record header left) keeps what it drew.
    while (in.Remaining() >= kRecordHeader) {
        const std::size_t start = in.Offset();
        const std::uint32_t type = in.U32();
        const std::uint64_t size = in.U32();
        if (size < kRecordHeader || size % 4 != 0 || size - kRecordHeader > in.Remaining()) {
            FailBadMetafile();
        }
        in.Skip(size - kRecordHeader);
        if (type == kEmrEof) break;
        player.Play(type, bytes.subspan(start, static_cast<std::size_t>(size)));
    }
    return list;
}

}  // namespace metafile
