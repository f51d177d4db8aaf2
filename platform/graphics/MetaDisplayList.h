#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Colour.h"
#include "platform/graphics/Graphics.h"

// What a metafile draws, already mapped to the pixels of the picture at its own size: origin at
// the top-left corner, x to the right, y down. Items are drawn in order.

struct TMetaPoint {
    double x = 0;
    double y = 0;
};

struct TMetaPen {
    bool visible = true;
    TColor colour = clBlack;
    double width = 1;  // in pixels; 0 or less draws one pixel wide
};

struct TMetaBrush {
    bool visible = true;
    TColor colour = clWhite;
};

enum class TMetaShape {
    Polyline,   // points: the vertices; pen only
    Polygon,    // points: the vertices of all contours; contourSizes splits them; pen and brush
    Rectangle,  // points[0], points[1]: opposite corners; pen and brush
    Ellipse,    // points[0], points[1]: the bounding box; pen and brush
    Image,      // points[0], points[1]: the destination box; image drawn scaled into it
    Text,       // points[0]: the top-left corner of the text; text, fontHeight, textColour
};

struct TMetaItem {
    TMetaShape shape = TMetaShape::Polyline;
    std::vector<TMetaPoint> points;
    std::vector<std::uint32_t> contourSizes;  // Polygon only; empty means one contour
    bool windingFill = false;                 // Polygon fill rule: winding, else alternate
    TMetaPen pen;
    TMetaBrush brush;
    TArgbImage image;      // Image only
    std::string text;      // Text only, UTF-8
    double fontHeight = 0;  // Text only, in pixels
    TColor textColour = clBlack;
};

struct TMetaDisplayList {
    int width = 0;   // the picture's own size in pixels
    int height = 0;
    std::vector<TMetaItem> items;
};
