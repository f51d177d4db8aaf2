#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/graphics/ByteCursor.h"
#include "platform/graphics/metafile/EmbeddedDib.h"
#include "platform/graphics/metafile/MetaCanvas.h"
#include "platform/graphics/metafile/MetaObjects.h"

// The records of Windows metafiles: one small handler per record function, found in a table
// indexed by the function's low byte (the high byte is a size hint; the low bytes of the
// functions are all different). Every other record is skipped.

namespace metafile {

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
    kMetaSetTextColour = 0x0209,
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
    kMetaIntersectClipRect = 0x0416,
    kMetaEllipse = 0x0418,
    kMetaRectangle = 0x041B,
    kMetaTextOut = 0x0521,
    kMetaPolyPolygon = 0x0538,
    kMetaRoundRect = 0x061C,
    kMetaPatBlt = 0x061D,
    kMetaCreateRegion = 0x06FF,
    kMetaArc = 0x0817,
    kMetaPie = 0x081A,
    kMetaChord = 0x0830,
    kMetaDibBitBlt = 0x0940,
    kMetaExtTextOut = 0x0A32,
    kMetaDibStretchBlt = 0x0B41,
    kMetaSetDibToDev = 0x0D33,
    kMetaStretchDib = 0x0F43,
};

// One record: its function and its parameter bytes, which bound every read of it.
struct TWmfRecord {
    std::uint16_t function = 0;
    std::span<const std::uint8_t> params;

    // A cursor over the parameters; reading past them refuses the file.
    TByteCursor Fields() const;
};

// What the records of one file play on.
struct TWmfPlayer {
    TMetaCanvas& canvas;
    TObjectTable objects;
    TImageBudget images;
};

using TWmfHandler = void (*)(TWmfPlayer& player, const TWmfRecord& record);

struct TWmfEntry {
    std::uint16_t function = 0;
    TWmfHandler handler = nullptr;
};
using TWmfHandlers = std::array<TWmfEntry, 256>;

// The handler of a record function; null for records we don't draw.
TWmfHandler WmfHandlerOf(std::uint16_t function);

// Each fills its part of the table.
void AddWmfStateHandlers(TWmfHandlers& handlers);    // mapping, clipping, state, objects
void AddWmfDrawingHandlers(TWmfHandlers& handlers);  // lines, boxes, arcs, text, bitmaps

inline void AddWmfHandler(TWmfHandlers& handlers, std::uint16_t function, TWmfHandler handler) {
    handlers[function & 0xFF] = {function, handler};
}

}  // namespace metafile
