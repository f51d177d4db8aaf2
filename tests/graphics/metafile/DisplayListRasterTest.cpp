// The conversion's rasteriser on display lists built in code: one golden picture of every kind
// of ink it draws, and the rules that golden pictures can't show on their own.

#include "platform/graphics/metafile/DisplayListRaster.h"

#include <algorithm>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/graphics/metafile/MetafilePaintCost.h"

namespace {

using metafile::RasteriseDisplayList;
using metafile::TRasterOutcome;
using metafile::TRasterView;

constexpr TColor kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);

TMetaItem Box(TMetaPoint topLeft, TMetaPoint bottomRight, TColor fill) {
    TMetaItem box;
    box.shape = TMetaShape::Rectangle;
    box.points = {topLeft, bottomRight};
    box.pen.visible = false;
    box.brush.colour = fill;
    return box;
}

TMetaItem Line(std::vector<TMetaPoint> points, TColor colour, double width = 0) {
    TMetaItem line;
    line.points = std::move(points);
    line.pen.colour = colour;
    line.pen.width = width;
    return line;
}

TArgbImage Drawn(const std::vector<TMetaItem>& items, TRasterView view) {
    TMetaDisplayList list;
    list.width = view.width;
    list.height = view.height;
    list.items = items;
    TArgbImage image;
    EXPECT_EQ(RasteriseDisplayList(list, view, kConversionPaintBudget, image),
              TRasterOutcome::Drawn);
    return image;
}

TArgbImage Drawn(const std::vector<TMetaItem>& items, int width, int height) {
    TRasterView view;
    view.width = width;
    view.height = height;
    return Drawn(items, view);
}

// One character a pixel: '.' nothing, R G B K for opaque red, green, blue and black, r g b k
// where less than half covered, '?' for anything else.
std::string Picture(const TArgbImage& image) {
    static const std::map<std::uint32_t, char> kColours = {
        {0xFF0000, 'R'}, {0x00FF00, 'G'}, {0x0000FF, 'B'}, {0x000000, 'K'}};
    std::string text;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = image.pixels[static_cast<std::size_t>(y) * image.width + x];
            const auto found = kColours.find(p & 0xFFFFFF);
            if (p >> 24 == 0) {
                text += '.';
            } else if (found == kColours.end()) {
                text += '?';
            } else {
                text +=
                    (p >> 24) >= 128 ? found->second : static_cast<char>(found->second - 'A' + 'a');
            }
        }
        text += '\n';
    }
    return text;
}

// A box takes the pixels whose centres it holds (a centre on its right or bottom side counts),
// a hatch lies on the image's pixels, a one-pixel dotted line counts its dots by pixels, a wide
// pen ends flat and mitres its corner, a clip box rounds its sides, an image scales by centres.
TEST(DisplayListRaster, DrawsEveryKindOfInkAsTheGoldenPicture) {
    std::vector<TMetaItem> items;
    items.push_back(Box({1, 1}, {7.5, 5.4}, kRed));
    TMetaItem hatched = Box({9, 0}, {17, 8}, kBlue);
    hatched.brush.hatch = TMetaHatch::DiagonalCross;
    items.push_back(hatched);
    TMetaItem dotted = Line({{0, 10}, {17, 10}}, RGB(0, 0, 0));
    dotted.pen.dash = TMetaDash::Dot;
    items.push_back(dotted);
    TMetaItem wide = Line({{2, 13}, {12, 13}, {12, 19}}, kGreen, 3);
    wide.pen.cap = TMetaCap::Flat;
    wide.pen.join = TMetaJoin::Miter;
    items.push_back(wide);
    TMetaItem clipped = Box({14, 12}, {24, 22}, kRed);
    clipped.clipped = true;
    clipped.clipBox[0] = {16, 14};
    clipped.clipBox[1] = {19.6, 17.4};
    items.push_back(clipped);
    TMetaItem image;
    image.shape = TMetaShape::Image;
    image.points = {{19, 1}, {23, 7}};
    image.image.width = 2;
    image.image.height = 3;
    image.image.pixels = {0xFFFF0000, 0xFF00FF00, 0x00000000, 0xFF0000FF, 0xFF000000, 0xFFFF0000};
    items.push_back(image);
    EXPECT_EQ(Picture(Drawn(items, 24, 20)),
              "...............BB.......\n"
              ".RRRRRRR.B....B....RRGG.\n"
              ".RRRRRRR..B..B.....RRGG.\n"
              ".RRRRRRR...BB........BB.\n"
              ".RRRRRRR...BB........BB.\n"
              "..........B..B.....KKRR.\n"
              ".........B....B....KKRR.\n"
              "...............BB.......\n"
              "........................\n"
              "........................\n"
              "K..K..K..K..K..K........\n"
              "........................\n"
              "..GGGGGGGGGGGG..........\n"
              "..GGGGGGGGGGGG..........\n"
              "..GGGGGGGGGGGG..RRRR....\n"
              "...........GGG..RRRR....\n"
              "...........GGG..RRRR....\n"
              "...........GGG..........\n"
              "...........GGG..........\n"
              "........................\n");
}

struct TInkBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
};

TInkBox InkBox(const TArgbImage& image) {
    TInkBox box;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixels[static_cast<std::size_t>(y) * image.width + x] >> 24 >= 128) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// A text's ink sits where its anchors put it about its reference point (40, 40), and turns
// counterclockwise with its angle; an underline adds ink below the baseline (row 40 on).
TEST(DisplayListRaster, TextSitsOnItsAnchorAndTurnsWithItsAngle) {
    const auto text = [](TMetaTextAnchorX x, TMetaTextAnchorY y, double angle) {
        TMetaItem item;
        item.shape = TMetaShape::Text;
        item.points = {{40, 40}};
        item.text = "HHHH";
        item.fontHeight = 16;
        item.textColour = kBlue;
        item.textAnchorX = x;
        item.textAnchorY = y;
        item.angle = angle;
        return item;
    };
    using X = TMetaTextAnchorX;
    using Y = TMetaTextAnchorY;
    const struct {
        const char* name;
        TMetaItem item;
        bool right, below;  // of the reference point: the ink's whole box
        bool wide;          // the ink runs across, else up or down
    } cases[] = {
        {"left top", text(X::Left, Y::Top, 0), true, true, true},
        {"right top", text(X::Right, Y::Top, 0), false, true, true},
        {"left baseline", text(X::Left, Y::Baseline, 0), true, false, true},
        {"left bottom", text(X::Left, Y::Bottom, 0), true, false, true},
        {"turned a quarter: runs up", text(X::Left, Y::Top, 90), true, false, false},
        {"turned three quarters: runs down", text(X::Left, Y::Top, 270), false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TInkBox box = InkBox(Drawn({c.item}, 80, 80));
        ASSERT_FALSE(box.Empty());
        EXPECT_EQ(box.left >= 39, c.right) << box.left;
        EXPECT_EQ(box.right <= 40, !c.right) << box.right;
        EXPECT_EQ(box.top >= 39, c.below) << box.top;
        EXPECT_EQ(box.bottom <= 40, !c.below) << box.bottom;
        EXPECT_EQ(box.right - box.left > box.bottom - box.top, c.wide);
    }
    TMetaItem underlined = text(X::Left, Y::Baseline, 0);
    underlined.underline = true;
    EXPECT_GE(InkBox(Drawn({underlined}, 80, 80)).bottom, 40);
}

}  // namespace
