#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "core/Exception.h"
#include "platform/graphics/ByteCursor.h"
#include "platform/graphics/metafile/DrawingState.h"

namespace metafile {

// A pen, brush or font of a metafile's object table; other objects (palettes, regions, colour
// spaces) take their slot but draw nothing.
struct TGdiObject {
    enum class TKind { Pen, Brush, Font, Other };
    TKind kind = TKind::Other;
    TDcPen pen;
    TMetaBrush brush;
    TDcFont font;

    static TGdiObject Pen(const TDcPen& pen) {
        TGdiObject object;
        object.kind = TKind::Pen;
        object.pen = pen;
        return object;
    }
    static TGdiObject Brush(const TMetaBrush& brush) {
        TGdiObject object;
        object.kind = TKind::Brush;
        object.brush = brush;
        return object;
    }
    static TGdiObject Font(const TDcFont& font) {
        TGdiObject object;
        object.kind = TKind::Font;
        object.font = font;
        return object;
    }
};

// The object table, as large as the header says, filled only as records create objects (so a
// large stated size costs nothing until records pay for it).
class TObjectTable {
public:
    explicit TObjectTable(std::uint32_t capacity) : capacity_(capacity) {}

    bool Holds(std::uint32_t index) const { return index < capacity_; }

    // Enhanced metafiles name the index of each object they create.
    void Put(std::uint32_t index, const TGdiObject& object) { objects_[index] = object; }

    // Windows metafiles put each new object at the lowest free index; false when none is left.
    bool Create(const TGdiObject& object) {
        const std::uint32_t index = free_.empty() ? next_ : *free_.begin();
        if (index >= capacity_) return false;
        objects_[index] = object;
        if (index == next_) {
            ++next_;
        } else {
            free_.erase(index);
        }
        return true;
    }
    const TGdiObject* Find(std::uint32_t index) const {
        const auto it = objects_.find(index);
        return it == objects_.end() ? nullptr : &it->second;
    }
    void Erase(std::uint32_t index) {
        if (objects_.erase(index) != 0 && index < next_) free_.insert(index);
    }

private:
    std::uint32_t capacity_;
    std::map<std::uint32_t, TGdiObject> objects_;
    std::set<std::uint32_t> free_;  // freed indices below next_
    std::uint32_t next_ = 0;        // every index from here on is free
};

// Selects the object into the drawing state.
inline void SelectInto(TDcState& state, const TGdiObject& object) {
    switch (object.kind) {
        case TGdiObject::TKind::Pen:
            state.pen = object.pen;
            break;
        case TGdiObject::TKind::Brush:
            state.brush = object.brush;
            break;
        case TGdiObject::TKind::Font:
            state.font = object.font;
            break;
        case TGdiObject::TKind::Other:
            break;
    }
}

// Brush styles of both forms.
enum : std::uint32_t { kBsSolid = 0, kBsNull = 1, kBsHatched = 2 };
// A pattern brush is drawn as a mid grey: the pattern itself is more than the display shows.
inline constexpr TColor kPatternBrushColour = 0x00808080;

inline TMetaBrush BrushOf(std::uint32_t style, std::uint32_t colour, std::uint32_t hatch) {
    constexpr std::uint32_t kHatches = 6;  // HS_HORIZONTAL .. HS_DIAGCROSS
    if (style == kBsNull) return {false, clWhite};
    if (style == kBsSolid) return {true, colour & 0x00FFFFFF};
    if (style == kBsHatched) {
        return {true, colour & 0x00FFFFFF,
                hatch < kHatches ? static_cast<TMetaHatch>(hatch + 1) : TMetaHatch::None};
    }
    return {true, kPatternBrushColour};
}

// The dash pattern of a pen style (its low four bits); the styles without one draw solid.
inline TMetaDash DashOf(std::uint32_t style) {
    switch (style & 0x0F) {
        case 1:
            return TMetaDash::Dash;
        case 2:
            return TMetaDash::Dot;
        case 3:
            return TMetaDash::DashDot;
        case 4:
            return TMetaDash::DashDotDot;
        case 8:
            return TMetaDash::Dot;  // PS_ALTERNATE: every other pixel
        default:
            return TMetaDash::Solid;
    }
}

// The end cap and the join of a wide pen's style.
inline TMetaCap CapOf(std::uint32_t style) {
    switch ((style >> 8) & 0x0F) {
        case 1:
            return TMetaCap::Square;
        case 2:
            return TMetaCap::Flat;
        default:
            return TMetaCap::Round;
    }
}

inline TMetaJoin JoinOf(std::uint32_t style) {
    switch ((style >> 12) & 0x0F) {
        case 1:
            return TMetaJoin::Bevel;
        case 2:
            return TMetaJoin::Miter;
        default:
            return TMetaJoin::Round;
    }
}

// A pen of the style and width (logical units; 0 is cosmetic) in the colour: a wide one ends and
// joins as its style says.
inline TDcPen PenOf(std::uint32_t style, double width, TColor colour, bool cosmetic) {
    constexpr std::uint32_t kPsNull = 5;
    TDcPen pen{(style & 0x0F) != kPsNull, colour, width, cosmetic, DashOf(style)};
    if (!cosmetic) {
        pen.cap = CapOf(style);
        pen.join = JoinOf(style);
    }
    return pen;
}

// `count` points of two 16-bit or 32-bit coordinates each; the record must hold them all.
inline std::vector<TMetaPoint> ReadPoints(TByteCursor& in, std::uint64_t count, bool wide) {
    if (!in.CanRead(count * (wide ? 8 : 4))) {
        ThrowInvalidGraphic(TMessage::BadMetafile, "points past the end of the record");
    }
    std::vector<TMetaPoint> points(static_cast<std::size_t>(count));
    for (TMetaPoint& p : points) {
        p.x = wide ? in.I32() : in.I16();
        p.y = wide ? in.I32() : in.I16();
    }
    return points;
}

// Picture sides beyond this are refused, so that a tiny file can't claim a picture nobody could
// render at its own size. The largest real metafile we know (a poster, 3.2 x 4.1 m) is 15591
// pixels high at 96 dpi.
inline constexpr double kMaxPictureSide = 16384;

}  // namespace metafile
