#include "platform/controls/MetafilePainter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "tests/controls/QtTestSupport.h"

namespace {

constexpr QRgb kPaper = qRgb(255, 255, 255);
constexpr QRgb kRed = qRgb(255, 0, 0);

QImage Drawn(const std::vector<TMetaItem>& items, int width = 60, int height = 40) {
    TestApplication();
    TMetaDisplayList list;
    list.width = width;
    list.height = height;
    list.items = items;
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(kPaper);
    QPainter painter(&canvas);
    DrawDisplayList(painter, list, QFont());
    painter.end();
    return canvas;
}

TMetaItem RedBox(TMetaPoint topLeft, TMetaPoint bottomRight) {
    TMetaItem box;
    box.shape = TMetaShape::Rectangle;
    box.points = {topLeft, bottomRight};
    box.pen.visible = false;
    box.brush.colour = RGB(255, 0, 0);
    return box;
}

int Count(const QImage& image, QRect area, QRgb colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += image.pixel(x, y) == colour;
    return count;
}

int InkIn(const QImage& image, QRect area) {
    return area.width() * area.height() - Count(image, area, kPaper);
}

TEST(MetafilePainter, ClipBoxCutsTheItemAndOnlyIt) {
    TMetaItem clipped = RedBox({0, 0}, {60, 20});
    clipped.clipped = true;
    clipped.clipBox[0] = {10, 5};
    clipped.clipBox[1] = {20, 15};
    const QImage image = Drawn({clipped, RedBox({0, 30}, {60, 40})});
    EXPECT_EQ(Count(image, QRect(0, 0, 60, 20), kRed), 100);
    EXPECT_EQ(image.pixel(15, 10), kRed);
    EXPECT_EQ(image.pixel(5, 10), kPaper);
    EXPECT_EQ(Count(image, QRect(0, 30, 60, 10), kRed), 600);  // the next item is not clipped
}

TEST(MetafilePainter, DashesAndHatchesLeaveGaps) {
    TMetaItem dashed;
    dashed.points = {{0, 5}, {60, 5}};
    dashed.pen.dash = TMetaDash::Dash;
    TMetaItem solid = dashed;
    solid.points = {{0, 10}, {60, 10}};
    solid.pen.dash = TMetaDash::Solid;
    TMetaItem hatched = RedBox({0, 20}, {60, 40});
    hatched.brush.hatch = TMetaHatch::Cross;
    const QImage image = Drawn({dashed, solid, hatched});

    const int dashedInk = InkIn(image, QRect(0, 4, 60, 3));
    EXPECT_GT(dashedInk, 10);
    EXPECT_LT(dashedInk, InkIn(image, QRect(0, 9, 60, 3)));
    const int red = Count(image, QRect(0, 20, 60, 20), kRed);
    EXPECT_GT(red, 50);
    EXPECT_GT(Count(image, QRect(0, 20, 60, 20), kPaper), red);  // paper shows between the lines
}

TEST(MetafilePainter, TextSitsOnItsAnchorAndTurnsWithItsAngle) {
    TMetaItem text;
    text.shape = TMetaShape::Text;
    text.text = "HH";
    text.fontHeight = 14;
    text.points = {{30, 20}};
    const struct {
        const char* name;
        TMetaTextAnchorX anchorX;
        TMetaTextAnchorY anchorY;
        double angle;
        QRect inkedArea;
    } cases[] = {
        {"left top", TMetaTextAnchorX::Left, TMetaTextAnchorY::Top, 0, QRect(30, 20, 30, 20)},
        {"right baseline", TMetaTextAnchorX::Right, TMetaTextAnchorY::Baseline, 0,
         QRect(0, 0, 30, 21)},
        {"left baseline, turned up", TMetaTextAnchorX::Left, TMetaTextAnchorY::Baseline, 90,
         QRect(16, 0, 15, 21)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        text.textAnchorX = c.anchorX;
        text.textAnchorY = c.anchorY;
        text.angle = c.angle;
        const QImage image = Drawn({text});
        const int all = InkIn(image, image.rect());
        EXPECT_GT(all, 10);
        EXPECT_EQ(InkIn(image, c.inkedArea), all);
    }
}

TEST(DisplayListDrawing, DrawsShapesInThePicturesOwnPixels) {
    TestApplication();
    TMetaDisplayList list;
    list.width = 40;
    list.height = 20;
    TMetaItem box;
    box.shape = TMetaShape::Rectangle;
    box.points = {{2, 2}, {12, 10}};
    box.pen.colour = RGB(0, 0, 255);
    box.brush.colour = RGB(255, 0, 0);
    TMetaItem triangle;
    triangle.shape = TMetaShape::Polygon;
    triangle.points = {{20, 2}, {38, 2}, {29, 18}};
    triangle.pen.visible = false;
    triangle.brush.colour = RGB(0, 255, 0);
    list.items = {box, triangle};

    QImage canvas(40, 20, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    DrawDisplayList(painter, list, QFont());
    painter.end();
    EXPECT_EQ(canvas.pixel(7, 6), qRgb(255, 0, 0));   // brush inside
    EXPECT_EQ(canvas.pixel(2, 6), qRgb(0, 0, 255));   // pen on the edge
    EXPECT_EQ(canvas.pixel(29, 8), qRgb(0, 255, 0));  // polygon fill
    EXPECT_EQ(canvas.pixel(15, 15), qRgb(255, 255, 255));
}

}  // namespace
