#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/MetaDisplayList.h"

// The drawing state that both metafile forms share: how logical coordinates reach the picture,
// and the pen, brush, font and text settings that records select.

namespace metafile {

// Map modes as the formats number them.
enum TMapMode : std::uint32_t {
    kMmText = 1,
    kMmLoMetric = 2,
    kMmHiMetric = 3,
    kMmLoEnglish = 4,
    kMmHiEnglish = 5,
    kMmTwips = 6,
    kMmIsotropic = 7,
    kMmAnisotropic = 8,
};

// An affine map x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy (the formats' XFORM).
struct TAffine {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    TMetaPoint Apply(TMetaPoint p) const {
        return {m11 * p.x + m21 * p.y + dx, m12 * p.x + m22 * p.y + dy};
    }
    // This map applied first, then `then`.
    TAffine Then(const TAffine& then) const;
    bool Finite() const;
    bool AxisAligned() const { return m12 == 0 && m21 == 0; }
};

// A pen as the metafile states it: width in logical units unless cosmetic.
struct TDcPen {
    bool visible = true;
    TColor colour = clBlack;
    double width = 0;
    bool cosmetic = true;
    TMetaDash dash = TMetaDash::Solid;
    TMetaCap cap = TMetaCap::Round;  // wide pens only
    TMetaJoin join = TMetaJoin::Round;
    // User dashes: the record's lengths, in logical units (in the reference device's pixels for
    // a cosmetic pen).
    std::shared_ptr<const std::vector<double>> lengths = nullptr;
};

struct TDcFont {
    double height = 0;  // logical units, as the record has it (the sign chooses cell or character)
    std::uint8_t charset = 0;
    std::string face;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    double escapement = 0;  // tenths of a degree
};

enum class TArcKind {
    Arc,    // the curve alone
    ArcTo,  // a line from the position to the curve, the curve; the position moves to its end
    Chord,  // the curve closed by a straight line
    Pie,    // the curve closed through the ellipse's centre
};

struct TDcState {
    std::uint32_t mapMode = kMmText;
    TMetaPoint windowOrg{0, 0};
    TMetaPoint windowExt{1, 1};
    TMetaPoint viewportOrg{0, 0};
    TMetaPoint viewportExt{1, 1};
    TAffine world;
    TDcPen pen;
    TMetaBrush brush;
    TDcFont font;
    TColor textColour = clBlack;
    std::uint32_t textAlign = 0;
    bool windingFill = false;
    bool clockwiseArcs = false;
    bool clipped = false;
    TMetaPoint clipBox[2];      // in pixels, as a device keeps its clipping in device units
    TMetaPoint position{0, 0};  // the current position, logical
};

// How the reference device's units land on the picture: pixel = device * scale + offset, and how
// many device units make a millimetre (for the fixed map modes).
struct TDeviceFrame {
    double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
    double unitsPerMmX = 96 / 25.4, unitsPerMmY = 96 / 25.4;
};

}  // namespace metafile
