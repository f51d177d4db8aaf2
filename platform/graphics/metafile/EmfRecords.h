#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/graphics/ByteCursor.h"
#include "platform/graphics/metafile/EmbeddedDib.h"
#include "platform/graphics/metafile/MetaCanvas.h"
#include "platform/graphics/metafile/MetaObjects.h"

// The records of enhanced metafiles: one small handler per record type, found in a table indexed
// by the type. Every other record (comments with EMF+ among them) is skipped.

namespace metafile {

// An IEEE single from its little-endian bits (std::bit_cast is missing from some toolchains we
// build with).
inline float FloatOfBits(std::uint32_t bits) {
    static_assert(sizeof(float) == sizeof bits);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

enum TEmrType : std::uint32_t {
    kEmrHeaderType = 1,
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
    kEmrSetTextColour = 24,
    kEmrMoveToEx = 27,
    kEmrIntersectClipRect = 30,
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
    kEmrAngleArc = 41,
    kEmrEllipse = 42,
    kEmrRectangle = 43,
    kEmrRoundRect = 44,
    kEmrArc = 45,
    kEmrChord = 46,
    kEmrPie = 47,
    kEmrCreatePalette = 49,
    kEmrLineTo = 54,
    kEmrArcTo = 55,
    kEmrPolyDraw = 56,
    kEmrSetArcDirection = 57,
    kEmrBeginPath = 59,
    kEmrEndPath = 60,
    kEmrCloseFigure = 61,
    kEmrFillPath = 62,
    kEmrStrokeAndFillPath = 63,
    kEmrStrokePath = 64,
    kEmrSelectClipPath = 67,
    kEmrAbortPath = 68,
    kEmrExtSelectClipRgn = 75,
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
    kEmrPolyDraw16 = 92,
    kEmrCreateMonoBrush = 93,
    kEmrCreateDibPatternBrushPt = 94,
    kEmrExtCreatePen = 95,
    kEmrCreateColourSpace = 99,
    kEmrSmallTextOut = 108,
    kEmrAlphaBlend = 114,
    kEmrTransparentBlt = 116,
    kEmrCreateColourSpaceW = 122,
    kEmrTypeCount,  // one past the highest type we know
};

inline constexpr std::uint64_t kEmrRecordHeader = 8;  // type and size

// One record, type and size included; offsets inside it count from its start.
struct TEmfRecord {
    std::uint32_t type = 0;
    std::span<const std::uint8_t> bytes;

    // A cursor over the fields after the type and size; reading past the record refuses the file.
    TByteCursor Fields() const;
    // The bytes at an offset the record names; they must lie after its type and size and inside
    // it.
    std::span<const std::uint8_t> Slice(std::uint64_t offset, std::uint64_t length) const;
};

// What the records of one file play on.
struct TEmfPlayer {
    TMetaCanvas& canvas;
    TObjectTable objects;
    TImageBudget images;
};

using TEmfHandler = void (*)(TEmfPlayer& player, const TEmfRecord& record);
using TEmfHandlers = std::array<TEmfHandler, kEmrTypeCount>;

// The handler of a record type; null for records we don't draw.
TEmfHandler EmfHandlerOf(std::uint32_t type);

// Each fills its part of the table.
void AddEmfStateHandlers(TEmfHandlers& handlers);    // mapping, state, objects
void AddEmfShapeHandlers(TEmfHandlers& handlers);    // lines, boxes, arcs, paths, clipping
void AddEmfPictureHandlers(TEmfHandlers& handlers);  // text and bitmaps

}  // namespace metafile
