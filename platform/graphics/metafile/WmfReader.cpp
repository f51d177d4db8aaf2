// Placeable Windows metafiles: the 22-byte placeable header (key, bounding box, units per inch,
// checksum), the 18-byte metafile header, then records of 16-bit words until META_EOF.
//
// The picture is the bounding box at 96 dpi. Drawing plays the records as a player would that
// maps the metafile's window onto that box: the window starts as the bounding box and the file's
// own SetWindowOrg/SetWindowExt move and scale it; the viewport starts as the bounding box too,
// in the box's units, so a file that also sets a viewport scales within the box.

#include <cmath>

#include "platform/graphics/ByteCursor.h"
#include "platform/graphics/metafile/MetaObjects.h"
#include "platform/graphics/metafile/MetafileReaders.h"

namespace metafile {

namespace {

enum TWmfFunction : std::uint16_t {
    kMetaEof = 0x0000,
    kMetaSaveDc = 0x001E,
    kMetaSetMapMode = 0x0103,
    kMetaSetPolyFillMode = 0x0106,
    kMetaRestoreDc = 0x0127,
    kMetaSelectObject = 0x012D,
    kMetaSetTextAlign = 0x012E,
    kMetaDibCreatePatternBrush = 0x0142,
    kMetaDeleteObject = 0x01F0,
    kMetaCreatePalette = 0x00F7,
    kMetaCreatePatternBrush = 0x01F9,
    kMetaSetTextColor = 0x0209,
    kMetaSetWindowOrg = 0x020B,
    kMetaSetWindowExt = 0x020C,
    kMetaSetViewportOrg = 0x020D,
    kMetaSetViewportExt = 0x020E,
    kMetaOffsetWindowOrg = 0x020F,
    kMetaOffsetViewportOrg = 0x0211,
    kMetaLineTo = 0x0213,
    kMetaMoveTo = 0x0214,
    kMetaCreatePenIndirect = 0x02FA,
    kMetaCreateFontIndirect = 0x02FB,
    kMetaCreateBrushIndirect = 0x02FC,
    kMetaPolygon = 0x0324,
    kMetaPolyline = 0x0325,
    kMetaScaleWindowExt = 0x0410,
    kMetaScaleViewportExt = 0x0412,
    kMetaEllipse = 0x0418,
    kMetaRectangle = 0x041B,
    kMetaTextOut = 0x0521,
    kMetaPolyPolygon = 0x0538,
    kMetaRoundRect = 0x061C,
    kMetaPatBlt = 0x061D,
    kMetaCreateRegion = 0x06FF,
    kMetaDibBitBlt = 0x0940,
    kMetaExtTextOut = 0x0A32,
    kMetaDibStretchBlt = 0x0B41,
    kMetaSetDibToDev = 0x0D33,
    kMetaStretchDib = 0x0F43,
    kMetaArc = 0x0817,
    kMetaPie = 0x081A,
    kMetaChord = 0x0830,
    kMetaIntersectClipRect = 0x0416,
};

constexpr std::uint32_t kPsNull = 5;
constexpr std::uint16_t kEtoOpaque = 0x0002, kEtoClipped = 0x0004;
constexpr std::uint16_t kDibPalColours = 1;

struct TPlaceable {
    std::int16_t left, top, right, bottom;
    std::uint16_t unitsPerInch;
};

TPlaceable ReadPlaceableHeader(TByteCursor& in) {
    std::uint16_t words[11];
    for (std::uint16_t& w : words) w = in.U16();
    std::uint16_t sum = 0;
    for (int i = 0; i < 10; ++i) sum ^= words[i];
    // words: key (2), handle, left, top, right, bottom, inch, reserved (2), checksum
    if ((words[0] | (std::uint32_t{words[1]} << 16)) != kPlaceableKey) FailBadMetafile();
    if (sum != words[10]) FailBadMetafile();
    const TPlaceable header{
        static_cast<std::int16_t>(words[3]), static_cast<std::int16_t>(words[4]),
        static_cast<std::int16_t>(words[5]), static_cast<std::int16_t>(words[6]), words[7]};
    if (header.unitsPerInch == 0 || header.left == header.right || header.top == header.bottom) {
        FailBadMetafile();
    }
    return header;
}

// The 18-byte header after the placeable one; gives the size of the object table.
std::uint16_t ReadMetaHeader(TByteCursor& in) {
    const std::uint16_t type = in.U16();
    const std::uint16_t headerWords = in.U16();
    in.U16();  // version
    in.U32();  // size in words: a hint, which real files often get slightly wrong
    const std::uint16_t objectCount = in.U16();
    in.U32();  // largest record
    in.U16();  // unused
    if ((type != 1 && type != 2) || headerWords != 9) FailBadMetafile();
    return objectCount;
}

int PictureSide(double extent, double unitsPerInch) {
    const double pixels = std::round(std::abs(extent) * 96 / unitsPerInch);
    if (pixels > kMaxPictureSide) FailBadMetafile();
    return std::max(1, static_cast<int>(pixels));
}

// Plays one record at a time. The record's parameter bytes bound every read of it.
class TWmfPlayer {
public:
    TWmfPlayer(TMetaCanvas& canvas, std::uint32_t objectCount)
        : canvas_(canvas), objects_(objectCount) {}

    void Play(std::uint16_t function, std::span<const std::uint8_t> params) {
        using THandler = void (TWmfPlayer::*)(std::uint16_t, TByteCursor&);
        struct TRoute {
            std::uint16_t function;
            THandler handler;
        };
        // The family that plays each record we draw; every other record is skipped.
        static constexpr TRoute kRoutes[] = {
            {kMetaSetMapMode, &TWmfPlayer::Mapping},
            {kMetaSetWindowOrg, &TWmfPlayer::Mapping},
            {kMetaSetWindowExt, &TWmfPlayer::Mapping},
            {kMetaSetViewportOrg, &TWmfPlayer::Mapping},
            {kMetaSetViewportExt, &TWmfPlayer::Mapping},
            {kMetaOffsetWindowOrg, &TWmfPlayer::Mapping},
            {kMetaOffsetViewportOrg, &TWmfPlayer::Mapping},
            {kMetaScaleWindowExt, &TWmfPlayer::Mapping},
            {kMetaScaleViewportExt, &TWmfPlayer::Mapping},
            {kMetaIntersectClipRect, &TWmfPlayer::Clip},
            {kMetaSaveDc, &TWmfPlayer::DcState},
            {kMetaRestoreDc, &TWmfPlayer::DcState},
            {kMetaSetPolyFillMode, &TWmfPlayer::DcState},
            {kMetaSetTextColor, &TWmfPlayer::DcState},
            {kMetaSetTextAlign, &TWmfPlayer::DcState},
            {kMetaCreatePenIndirect, &TWmfPlayer::CreateObject},
            {kMetaCreateBrushIndirect, &TWmfPlayer::CreateObject},
            {kMetaCreateFontIndirect, &TWmfPlayer::CreateObject},
            {kMetaCreatePalette, &TWmfPlayer::CreateObject},
            {kMetaCreatePatternBrush, &TWmfPlayer::CreateObject},
            {kMetaDibCreatePatternBrush, &TWmfPlayer::CreateObject},
            {kMetaCreateRegion, &TWmfPlayer::CreateObject},
            {kMetaSelectObject, &TWmfPlayer::UseObject},
            {kMetaDeleteObject, &TWmfPlayer::UseObject},
            {kMetaMoveTo, &TWmfPlayer::Lines},
            {kMetaLineTo, &TWmfPlayer::Lines},
            {kMetaPolyline, &TWmfPlayer::Lines},
            {kMetaPolygon, &TWmfPlayer::Lines},
            {kMetaPolyPolygon, &TWmfPlayer::Lines},
            {kMetaRectangle, &TWmfPlayer::Boxes},
            {kMetaRoundRect, &TWmfPlayer::Boxes},
            {kMetaEllipse, &TWmfPlayer::Boxes},
            {kMetaArc, &TWmfPlayer::Arcs},
            {kMetaPie, &TWmfPlayer::Arcs},
            {kMetaChord, &TWmfPlayer::Arcs},
            {kMetaTextOut, &TWmfPlayer::Text},
            {kMetaExtTextOut, &TWmfPlayer::Text},
            {kMetaPatBlt, &TWmfPlayer::Blit},
            {kMetaDibBitBlt, &TWmfPlayer::Blit},
            {kMetaDibStretchBlt, &TWmfPlayer::Blit},
            {kMetaStretchDib, &TWmfPlayer::Blit},
            {kMetaSetDibToDev, &TWmfPlayer::Blit},
        };
        for (const TRoute& route : kRoutes) {
            if (route.function != function) continue;
            TByteCursor in(params, FailBadMetafile);
            return (this->*route.handler)(function, in);
        }
    }

private:
    void Mapping(std::uint16_t function, TByteCursor& in) {
        if (function == kMetaSetMapMode) return canvas_.SetMapMode(in.U16());
        if (function == kMetaScaleWindowExt || function == kMetaScaleViewportExt) {
            const double yDenom = in.I16(), yNum = in.I16(), xDenom = in.I16(), xNum = in.I16();
            return function == kMetaScaleWindowExt
                       ? canvas_.ScaleWindowExt(xNum, xDenom, yNum, yDenom)
                       : canvas_.ScaleViewportExt(xNum, xDenom, yNum, yDenom);
        }
        const double y = in.I16(), x = in.I16();
        TDcState& s = canvas_.State();
        switch (function) {
            case kMetaSetWindowOrg:
                return canvas_.SetWindowOrg(x, y);
            case kMetaSetWindowExt:
                return canvas_.SetWindowExt(x, y);
            case kMetaSetViewportOrg:
                return canvas_.SetViewportOrg(x, y);
            case kMetaSetViewportExt:
                return canvas_.SetViewportExt(x, y);
            case kMetaOffsetWindowOrg:
                return canvas_.SetWindowOrg(s.windowOrg.x + x, s.windowOrg.y + y);
            default:
                return canvas_.SetViewportOrg(s.viewportOrg.x + x, s.viewportOrg.y + y);
        }
    }

    // Clipping keeps boxes only; regions are not followed.
    void Clip(std::uint16_t, TByteCursor& in) {
        const double bottom = in.I16(), right = in.I16(), top = in.I16(), left = in.I16();
        canvas_.ClipToBox({left, top}, {right, bottom}, TMetaCanvas::TClipCombine::Intersect);
    }

    void DcState(std::uint16_t function, TByteCursor& in) {
        TDcState& s = canvas_.State();
        switch (function) {
            case kMetaSaveDc:
                return canvas_.SaveDc();
            case kMetaRestoreDc:
                return canvas_.RestoreDc(in.I16());
            case kMetaSetPolyFillMode:
                s.windingFill = in.U16() == 2;
                return;
            case kMetaSetTextColor:
                s.textColour = in.U32() & 0x00FFFFFF;
                return;
            default:
                s.textAlign = in.U16();
                return;
        }
    }

    void CreateObject(std::uint16_t function, TByteCursor& in) {
        TGdiObject object;
        if (function == kMetaCreatePenIndirect) {
            object.kind = TGdiObject::TKind::Pen;
            object.pen = ReadPen(in);
        } else if (function == kMetaCreateBrushIndirect) {
            object.kind = TGdiObject::TKind::Brush;
            const std::uint16_t style = in.U16();
            const std::uint32_t colour = in.U32();
            object.brush = BrushOf(style, colour, in.U16());
        } else if (function == kMetaCreateFontIndirect) {
            object.kind = TGdiObject::TKind::Font;
            object.font = ReadFont(in);
        } else if (function == kMetaCreatePatternBrush || function == kMetaDibCreatePatternBrush) {
            object.kind = TGdiObject::TKind::Brush;
            object.brush = {true, kPatternBrushColour};
        }
        // A full table refuses the object, as a device would; later selections of it fail.
        objects_.Create(object);
    }

    static TDcPen ReadPen(TByteCursor& in) {
        const std::uint16_t style = in.U16();
        const std::int16_t width = in.I16();
        in.I16();  // the height of the width point is unused
        return {(style & 0x0F) != kPsNull, in.U32() & 0x00FFFFFF,
                static_cast<double>(std::abs(width)), width == 0, DashOf(style)};
    }

    // LOGFONT with 16-bit fields and a face name of up to 32 bytes, which writers often cut
    // short at its terminating zero.
    static TDcFont ReadFont(TByteCursor& in) {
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
        return font;
    }

    void UseObject(std::uint16_t function, TByteCursor& in) {
        const std::uint16_t index = in.U16();
        if (function == kMetaDeleteObject) return objects_.Erase(index);
        if (const TGdiObject* object = objects_.Find(index)) SelectInto(canvas_.State(), *object);
    }

    void Lines(std::uint16_t function, TByteCursor& in) {
        if (function == kMetaMoveTo || function == kMetaLineTo) {
            const double y = in.I16(), x = in.I16();
            return function == kMetaMoveTo ? canvas_.MoveTo({x, y}) : canvas_.LineTo({x, y});
        }
        if (function == kMetaPolyPolygon) {
            const std::uint16_t polygons = in.U16();
            if (!in.CanRead(std::uint64_t{polygons} * 2)) FailBadMetafile();
            std::vector<std::uint32_t> sizes(polygons);
            std::uint64_t total = 0;
            for (std::uint32_t& size : sizes) total += size = in.U16();
            return canvas_.Polygon(ReadPoints(in, total, false), sizes);
        }
        const std::int16_t count = in.I16();
        if (count < 0) FailBadMetafile();
        const auto points = ReadPoints(in, static_cast<std::uint64_t>(count), false);
        return function == kMetaPolyline ? canvas_.Polyline(points) : canvas_.Polygon(points, {});
    }

    void Boxes(std::uint16_t function, TByteCursor& in) {
        if (function == kMetaRoundRect) in.Skip(4);  // corner size: drawn as a plain rectangle
        const double bottom = in.I16(), right = in.I16(), top = in.I16(), left = in.I16();
        return function == kMetaEllipse ? canvas_.Ellipse({left, top}, {right, bottom})
                                        : canvas_.Rectangle({left, top}, {right, bottom});
    }

    void Arcs(std::uint16_t function, TByteCursor& in) {
        const double yEnd = in.I16(), xEnd = in.I16(), yStart = in.I16(), xStart = in.I16();
        const double bottom = in.I16(), right = in.I16(), top = in.I16(), left = in.I16();
        const TArcKind kind = function == kMetaArc   ? TArcKind::Arc
                              : function == kMetaPie ? TArcKind::Pie
                                                     : TArcKind::Chord;
        canvas_.Arc({left, top}, {right, bottom}, {xStart, yStart}, {xEnd, yEnd}, kind);
    }

    void Text(std::uint16_t function, TByteCursor& in) {
        double x = 0, y = 0;
        std::int16_t length = 0;
        if (function == kMetaTextOut) {
            length = in.I16();
            if (length < 0) FailBadMetafile();
            const auto text = in.Bytes(static_cast<std::uint64_t>(length + (length & 1)));
            y = in.I16();
            x = in.I16();
            return canvas_.Text({x, y},
                                DecodeAnsi(text.first(length), canvas_.State().font.charset));
        }
        y = in.I16();
        x = in.I16();
        length = in.I16();
        const std::uint16_t options = in.U16();
        if (length < 0) FailBadMetafile();
        // Some writers set the clipping flag without storing the rectangle; the record's length
        // decides: the string (padded to a word) and possibly its advances follow the rectangle.
        const std::uint64_t padded = length + (length & 1), left = in.Remaining();
        if ((options & (kEtoOpaque | kEtoClipped)) &&
            (left == 8 + padded || left >= 8 + padded + 2 * std::uint64_t(length))) {
            in.Skip(8);
        }
        const auto text = in.Bytes(static_cast<std::uint64_t>(length));
        // The advances after the string (padded to a whole word), when the writer stored them.
        if ((length & 1) && in.CanRead(1)) in.Skip(1);
        std::vector<double> advances;
        if (in.CanRead(2 * std::uint64_t(length))) {
            for (std::int16_t i = 0; i < length; ++i) advances.push_back(in.I16());
        }
        canvas_.Text({x, y}, DecodeAnsi(text, canvas_.State().font.charset), advances);
    }

    void Blit(std::uint16_t function, TByteCursor& in) {
        std::uint16_t usage = 0;
        double srcX = 0, srcY = 0, srcW = 0, srcH = 0, dstX, dstY, dstW, dstH;
        std::uint32_t rop = 0;
        // The two blits with an optional bitmap are without it when the record is exactly as
        // long as its function number's high byte says.
        const bool optional = function == kMetaDibBitBlt || function == kMetaDibStretchBlt;
        const bool withBitmap =
            function != kMetaPatBlt && !(optional && in.Size() == (function >> 8) * 2u);
        if (function == kMetaSetDibToDev) {
            usage = in.U16();
            in.Skip(4);  // the scan lines of a banded transfer: the DIB holds them all
            srcY = in.I16();
            srcX = in.I16();
        } else {
            rop = in.U32();
            if (function == kMetaStretchDib) usage = in.U16();
        }
        if (function == kMetaStretchDib || function == kMetaDibStretchBlt) {
            srcH = in.I16();
            srcW = in.I16();
        }
        if (function != kMetaPatBlt && function != kMetaSetDibToDev) {
            srcY = in.I16();
            srcX = in.I16();
            if (!withBitmap) in.Skip(2);
        }
        dstH = in.I16();
        dstW = in.I16();
        dstY = in.I16();
        dstX = in.I16();
        if (function == kMetaDibBitBlt || function == kMetaSetDibToDev) {
            srcW = dstW;
            srcH = dstH;
        }
        const TMetaPoint a{dstX, dstY}, b{dstX + dstW, dstY + dstH};
        if (!withBitmap) return canvas_.PatternBlit(rop, a, b);
        if (usage == kDibPalColours) return;  // indices into a palette we don't keep
        auto image =
            DecodeEmbeddedDib(canvas_, in.Bytes(in.Remaining()), std::nullopt, std::llround(srcX),
                              std::llround(srcY), std::llround(srcW), std::llround(srcH));
        if (image) canvas_.Image(a, b, std::move(*image));
    }

    TMetaCanvas& canvas_;
    TObjectTable objects_;
};

}  // namespace

TMetaDisplayList ReadPlaceableWmf(std::span<const std::uint8_t> bytes) {
    TByteCursor in(bytes, FailShortHeader);
    const TPlaceable box = ReadPlaceableHeader(in);
    const std::uint16_t objectCount = ReadMetaHeader(in);
    in.SetFailure(FailBadMetafile);

    TMetaDisplayList list;
    const double boxWidth = std::abs(box.right - box.left),
                 boxHeight = std::abs(box.bottom - box.top);
    list.width = PictureSide(boxWidth, box.unitsPerInch);
    list.height = PictureSide(boxHeight, box.unitsPerInch);

    TDeviceFrame device;
    device.scaleX = list.width / boxWidth;
    device.scaleY = list.height / boxHeight;
    device.offsetX = -std::min(box.left, box.right) * device.scaleX;
    device.offsetY = -std::min(box.top, box.bottom) * device.scaleY;
    device.unitsPerMmX = device.unitsPerMmY = box.unitsPerInch / 25.4;
    TDcState initial;
    initial.mapMode = kMmAnisotropic;
    initial.windowOrg =
        initial.viewportOrg = {static_cast<double>(box.left), static_cast<double>(box.top)};
    initial.windowExt = initial.viewportExt = {static_cast<double>(box.right - box.left),
                                               static_cast<double>(box.bottom - box.top)};
    TMetaCanvas canvas(list, device, initial);
    TWmfPlayer player(canvas, objectCount);

    // Records until META_EOF; bytes after it are ignored, and a file that ends on a record
    // boundary without it (or with less than a record header left) keeps what it drew.
    constexpr std::uint64_t kRecordHeader = 6;
    while (in.Remaining() >= kRecordHeader) {
        const std::uint64_t words = in.U32();
        const std::uint16_t function = in.U16();
        if (words < 3 || (words - 3) * 2 > in.Remaining()) FailBadMetafile();
        const auto params = in.Bytes((words - 3) * 2);
        if (function == kMetaEof) break;
        player.Play(function, params);
    }
    return list;
}

}  // namespace metafile
