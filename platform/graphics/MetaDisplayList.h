#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Colour.h"
#include "platform/graphics/Graphics.h"

// What a metafile draws, already mapped to the pixels of the picture at its own size: origin at
// the top-left corner, x to the right, y down. Items are drawn in order. Boxes (Rectangle, Ellipse,
// Image) come normalised: points[0] is the top-left corner, points[1] the bottom-right one; a
// shape that a rotating transform turned is given as a Polygon instead. Coordinates may lie
// outside the picture (the drawing is clipped to it) but are always finite and within +-1e6.

struct TMetaPoint {
    double x = 0;
    double y = 0;
};

// The dash patterns of the formats' pens; User is the pen's own pattern.
enum class TMetaDash : std::uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, User };
// How a wide pen's lines end and meet. One-pixel (cosmetic) pens end and join round.
enum class TMetaCap : std::uint8_t { Round, Square, Flat };
enum class TMetaJoin : std::uint8_t { Round, Bevel, Miter };

// A user dash pattern in pixels: dash, gap, dash, gap... An even number of lengths (at most
// kMaxDashLengths), each finite and not negative, whose sum is at least a pixel.
using TMetaDashPattern = std::vector<double>;
inline constexpr std::size_t kMaxDashLengths = 32;

struct TMetaPen {
    bool visible = true;
    TColor colour = clBlack;
    double width = 1;  // in pixels; 0 or less draws one pixel wide; at most 4 x the picture's side
    TMetaDash dash = TMetaDash::Solid;
    TMetaCap cap = TMetaCap::Round;
    TMetaJoin join = TMetaJoin::Round;
    std::shared_ptr<const TMetaDashPattern> pattern =
        nullptr;  // User only; shared by the items of one pen
};

inline bool SamePen(const TMetaPen& a, const TMetaPen& b) {
    const bool samePattern =
        a.pattern == b.pattern || (a.pattern && b.pattern && *a.pattern == *b.pattern);
    return a.visible == b.visible && a.colour == b.colour && a.width == b.width &&
           a.dash == b.dash && a.cap == b.cap && a.join == b.join && samePattern;
}

// The hatch patterns of the formats' brushes: lines in the brush colour, the background showing
// through between them.
enum class TMetaHatch {
    None,              // a solid brush
    Horizontal,        // -----
    Vertical,          // |||||
    ForwardDiagonal,   // \\\ (down from left to right)
    BackwardDiagonal,  // ///// (up from left to right)
    Cross,             // +++++
    DiagonalCross,     // xxxxx
};

struct TMetaBrush {
    bool visible = true;
    TColor colour = clWhite;
    TMetaHatch hatch = TMetaHatch::None;
};

enum class TMetaShape {
    Polyline,   // points: the vertices; pen only
    Polygon,    // points: the vertices of all contours; contourSizes splits them; pen and brush
    Rectangle,  // points[0], points[1]: opposite corners; pen and brush
    Ellipse,    // points[0], points[1]: the bounding box; pen and brush
    Image,      // points[0], points[1]: the destination box; image drawn scaled into it
    Text,       // points[0]: the text's reference point, which textAnchorX/Y place on the
                // text; text, fontHeight, textColour
};

// Where a text's reference point lies on the drawn text (the font's metrics decide the rest).
enum class TMetaTextAnchorX { Left, Centre, Right };
enum class TMetaTextAnchorY { Top, Baseline, Bottom };

struct TMetaItem {
    TMetaShape shape = TMetaShape::Polyline;
    std::vector<TMetaPoint> points;
    std::vector<std::uint32_t> contourSizes;  // Polygon only; empty means one contour
    bool windingFill = false;                 // Polygon fill rule: winding, else alternate
    TMetaPen pen;
    TMetaBrush brush;
    TArgbImage image;       // Image only
    std::string text;       // Text only, UTF-8
    double fontHeight = 0;  // Text only, in pixels: the em height; at most 4 x the picture's side
    TColor textColour = clBlack;
    TMetaTextAnchorX textAnchorX = TMetaTextAnchorX::Left;
    TMetaTextAnchorY textAnchorY = TMetaTextAnchorY::Top;
    // Text only: the font as the metafile names it (an empty face is the platform's default),
    // and the angle of the baseline, in degrees counterclockwise on screen about points[0].
    std::string fontFace;
    int fontWeight = 400;  // 100 (thin) to 900 (black); 400 is regular, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    double angle = 0;
    // Every shape: when clipped, only the part inside this box (clipBox[0] top-left,
    // clipBox[1] bottom-right, possibly empty) is drawn.
    bool clipped = false;
    TMetaPoint clipBox[2];
};

struct TMetaDisplayList {
    int width = 0;  // the picture's own size in pixels
    int height = 0;
    std::vector<TMetaItem> items;
};
