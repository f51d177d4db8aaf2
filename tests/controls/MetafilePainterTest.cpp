#include "platform/controls/MetafilePainter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include "core/Exception.h"
#include "platform/controls/Form.h"
#include "platform/controls/Image.h"
#include "platform/graphics/MetafileRaster.h"
#include "platform/graphics/metafile/MetafilePaintCost.h"
#include "platform/graphics/metafile/MetafileReaders.h"
#include "tests/controls/QtTestSupport.h"
#include "tests/fixtures/InkMatch.h"
#include "tests/fixtures/MetafileBuilder.h"
#include "tests/fixtures/TestSupport.h"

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

TMetaItem WideLine(std::vector<TMetaPoint> points, double width, TMetaCap cap, TMetaJoin join) {
    TMetaItem line;
    line.points = std::move(points);
    line.pen.colour = RGB(255, 0, 0);
    line.pen.width = width;
    line.pen.cap = cap;
    line.pen.join = join;
    return line;
}

// Ends and corners as the pen says: a flat end stops at the end point, square and round ones
// reach half the width beyond it; a mitred corner is square, a round one leaves its tip blank.
TEST(MetafilePainter, WidePensEndAndJoinAsTheirStyleSays) {
    const struct {
        TMetaCap cap;
        TMetaJoin join;
        bool beyondEnd, cornerTip, squareEnd;
    } cases[] = {
        {TMetaCap::Flat, TMetaJoin::Miter, false, true, false},
        {TMetaCap::Square, TMetaJoin::Bevel, true, false, true},
        {TMetaCap::Round, TMetaJoin::Round, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.cap));
        // An end at x = 10 (the line runs right from it), a corner at (40, 30).
        const QImage image = Drawn({WideLine({{10, 30}, {40, 30}, {40, 5}}, 8, c.cap, c.join)});
        EXPECT_EQ(image.pixel(12, 30), kRed);
        EXPECT_EQ(image.pixel(8, 30) == kRed, c.beyondEnd);
        EXPECT_EQ(image.pixel(6, 26) == kRed, c.squareEnd);  // the end's corner
        EXPECT_EQ(image.pixel(43, 33) == kRed, c.cornerTip);
    }
}

// A pen's own dashes, in pixels, repeat along the line.
TEST(MetafilePainter, UserDashesFollowThePattern) {
    TMetaItem dashed = WideLine({{0, 10}, {60, 10}}, 1, TMetaCap::Flat, TMetaJoin::Miter);
    dashed.pen.dash = TMetaDash::User;
    dashed.pen.pattern = std::make_shared<const TMetaDashPattern>(TMetaDashPattern{6, 4});
    TMetaItem wide = WideLine({{0, 25}, {60, 25}}, 4, TMetaCap::Flat, TMetaJoin::Miter);
    wide.pen.dash = TMetaDash::User;
    wide.pen.pattern = std::make_shared<const TMetaDashPattern>(TMetaDashPattern{12, 8});
    const QImage image = Drawn({dashed, wide});
    for (int x = 0; x < 60; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(image.pixel(x, 10) == kRed, x % 10 < 6);
        EXPECT_EQ(image.pixel(x, 25) == kRed, x % 20 < 12);
    }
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
        // The bottom lies a descent below the baseline: the letters end above row 19.
        {"right bottom", TMetaTextAnchorX::Right, TMetaTextAnchorY::Bottom, 0, QRect(0, 0, 30, 19)},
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
    const QImage canvas = Drawn({box, triangle}, 40, 20);
    EXPECT_EQ(canvas.pixel(7, 6), qRgb(255, 0, 0));   // brush inside
    EXPECT_EQ(canvas.pixel(2, 6), qRgb(0, 0, 255));   // pen on the edge
    EXPECT_EQ(canvas.pixel(29, 8), qRgb(0, 255, 0));  // polygon fill
    EXPECT_EQ(canvas.pixel(15, 15), qRgb(255, 255, 255));
}

// The shape drawn by Qt whole, with the pen and brush the painter gives it.
QImage DrawnWhole(const TMetaItem& item, int width = 60, int height = 40) {
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(kPaper);
    QPainter painter(&canvas);
    const Qt::PenStyle dashes[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                   Qt::DashDotDotLine};
    const QColor pen(RedOf(item.pen.colour), GreenOf(item.pen.colour), BlueOf(item.pen.colour));
    painter.setPen(item.pen.visible
                       ? QPen(QBrush(pen), item.pen.width, dashes[static_cast<int>(item.pen.dash)],
                              Qt::RoundCap, Qt::RoundJoin)
                       : QPen(Qt::NoPen));
    const QColor brush(RedOf(item.brush.colour), GreenOf(item.brush.colour),
                       BlueOf(item.brush.colour));
    painter.setBrush(item.brush.visible ? QBrush(brush) : QBrush(Qt::NoBrush));
    QPolygonF points;
    for (const TMetaPoint& p : item.points) points << QPointF(p.x, p.y);
    const QRectF box = points.boundingRect();
    switch (item.shape) {
        case TMetaShape::Ellipse:
            painter.drawEllipse(box);
            break;
        case TMetaShape::Rectangle:
            painter.drawRect(box);
            break;
        case TMetaShape::Polygon:
            painter.drawPolygon(points, Qt::OddEvenFill);
            break;
        default:
            painter.drawPolyline(points);
            break;
    }
    return canvas;
}

int Differing(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// Pixels of either image whose colour the other has nowhere within a pixel of them: the two
// drawings agree up to edges that round the other way.
int Unmatched(const QImage& a, const QImage& b) {
    const auto near = [](const QImage& image, int x, int y, QRgb colour) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.rect().contains(x + dx, y + dy) && image.pixel(x + dx, y + dy) == colour)
                    return true;
        return false;
    };
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += !near(b, x, y, a.pixel(x, y)) + !near(a, x, y, b.pixel(x, y));
    return count;
}

// Shapes reaching far beyond the view are cut to it before Qt sees them; what shows must be
// what Qt draws of the whole shape, up to edges a pixel off (and a few pixels at dash ends).
TEST(MetafilePainter, ShapesCutToTheViewDrawAsTheWholeShapes) {
    TestApplication();
    const auto shape = [](TMetaShape kind, std::vector<TMetaPoint> points) {
        TMetaItem item;
        item.shape = kind;
        item.points = std::move(points);
        item.pen.colour = RGB(0, 0, 255);
        item.brush.colour = RGB(255, 0, 0);
        return item;
    };
    // Far enough to be cut, near enough for Qt to draw whole exactly: it approximates an
    // ellipse by four curves (off by 0.03% of the radius) and draws a dashed line with too
    // many dashes solid; pens of one pixel don't keep their dashes' phase in Qt.
    TMetaItem dashed = shape(TMetaShape::Polyline, {{-1003, 20}, {1000, 20}});
    dashed.pen.dash = TMetaDash::Dash;
    dashed.pen.width = 3;
    TMetaItem dashedCircle = shape(TMetaShape::Ellipse, {{-760, -380}, {40, 420}});
    dashedCircle.pen.dash = TMetaDash::DashDot;
    dashedCircle.pen.width = 3;
    dashedCircle.brush.visible = false;
    TMetaItem wide = shape(TMetaShape::Rectangle, {{-5000, 10}, {30, 5000}});
    wide.pen.width = 9;
    const struct {
        const char* name;
        TMetaItem item;
        int tolerance;
    } cases[] = {
        {"an ellipse whose edge runs through",
         shape(TMetaShape::Ellipse, {{-1760, -880}, {40, 920}}), 0},
        {"a dashed line from far away", dashed, 0},
        {"a dashed circle", dashedCircle, 8},
        {"a wide pen's box", wide, 0},
        {"a polygon of far corners",
         shape(TMetaShape::Polygon, {{-900000, 5}, {900000, 30}, {30, -900000}}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage cut = Drawn({c.item});
        EXPECT_GT(InkIn(cut, cut.rect()), 20);
        EXPECT_LE(Unmatched(cut, DrawnWhole(c.item)), c.tolerance);
    }
}

// Each item drawn by a painter of its own, so that nothing it sets can serve the next.
QImage DrawnOneByOne(const std::vector<TMetaItem>& items, int width = 60, int height = 40) {
    TestApplication();
    TMetaDisplayList list;
    list.width = width;
    list.height = height;
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(kPaper);
    for (const TMetaItem& item : items) {
        list.items = {item};
        QPainter painter(&canvas);
        DrawDisplayList(painter, list, QFont());
    }
    return canvas;
}

// Runs of items share the pen and brush handed to Qt; whatever changes between them, the
// pixels are those of each item drawn afresh.
TEST(MetafilePainter, ItemsSharingPensAndBrushesDrawAsEachAlone) {
    const auto item = [](TMetaShape kind, std::vector<TMetaPoint> points) {
        TMetaItem made;
        made.shape = kind;
        made.points = std::move(points);
        made.pen.colour = RGB(0, 0, 255);
        made.brush.colour = RGB(255, 0, 0);
        return made;
    };
    const TMetaItem box = item(TMetaShape::Rectangle, {{2, 2}, {20, 15}});
    TMetaItem greenBox = item(TMetaShape::Rectangle, {{10, 8}, {30, 25}});
    greenBox.brush.colour = RGB(0, 255, 0);
    TMetaItem bare = greenBox;
    bare.pen.visible = false;
    bare.points = {{25, 20}, {50, 35}};
    TMetaItem hollow = item(TMetaShape::Ellipse, {{5, 5}, {55, 35}});
    hollow.brush.visible = false;
    TMetaItem hatched = item(TMetaShape::Rectangle, {{0, 0}, {40, 30}});
    hatched.brush.hatch = TMetaHatch::Cross;
    TMetaItem dashed = item(TMetaShape::Polyline, {{-2003, 20}, {2000, 33}});
    dashed.pen.dash = TMetaDash::Dash;
    dashed.pen.width = 3;
    TMetaItem shortDashed = dashed;
    shortDashed.points = {{3, 3}, {57, 9}};
    const TMetaItem farBox = item(TMetaShape::Rectangle, {{-5000, 30}, {45, 5000}});
    const TMetaItem otherBox = item(TMetaShape::Rectangle, {{30, 2}, {50, 15}});
    TMetaItem clipped = greenBox;
    clipped.clipped = true;
    clipped.clipBox[0] = {12, 10};
    clipped.clipBox[1] = {22, 20};
    TMetaItem text;
    text.shape = TMetaShape::Text;
    text.text = "Hi";
    text.fontHeight = 14;
    text.textColour = RGB(0, 128, 0);
    text.points = {{20, 10}};
    const struct {
        const char* name;
        std::vector<TMetaItem> items;
    } cases[] = {
        {"the same pen, brushes changing", {box, greenBox, box}},
        {"the pen put away and taken up again", {box, bare, greenBox, bare}},
        {"the brush put away and taken up again", {box, hollow, box}},
        {"a hatch and a solid brush of one colour", {hatched, box, hatched}},
        {"a cut dashed line before a whole one with its pen", {dashed, shortDashed, dashed}},
        {"a cut box before a whole one with its pen and brush", {box, farBox, otherBox}},
        {"a clipped item between unclipped ones", {greenBox, clipped, box, clipped, greenBox}},
        {"a text between shapes", {box, text, box, text, hollow}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage together = Drawn(c.items);
        EXPECT_GT(InkIn(together, together.rect()), 100);
        EXPECT_EQ(Differing(together, DrawnOneByOne(c.items)), 0);
    }
}

// The budget pays for what shows, item by item in order: the first items that don't fit end
// the drawing; items outside the view cost nothing.
TEST(MetafilePainter, ABudgetDrawsTheItemsThatFitInOrder) {
    TestApplication();
    TMetaDisplayList list;
    list.width = 60;
    list.height = 40;
    for (int i = 0; i < 1000; ++i) list.items.push_back(RedBox({100, 0}, {120, 20}));
    list.items.push_back(RedBox({0, 0}, {10, 10}));
    list.items.push_back(RedBox({20, 0}, {30, 10}));
    list.items.push_back(RedBox({40, 0}, {50, 10}));
    const double oneBox = PaintCost(list.items.back());
    const struct {
        double budget;
        int redBoxes;
    } cases[] = {{0, 0}, {oneBox * 1.5, 1}, {oneBox * 2, 2}, {oneBox * 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budget);
        QImage canvas(60, 40, QImage::Format_RGB32);
        canvas.fill(kPaper);
        QPainter painter(&canvas);
        DrawDisplayList(painter, list, QFont(), c.budget);
        painter.end();
        EXPECT_EQ(Count(canvas, canvas.rect(), kRed), 100 * c.redBoxes);
    }
}

// The window shows with Qt's painter what the conversion draws with its own rasteriser: laid on
// the form, the two agree to within a pixel (edges may round the other way), at the picture's
// own size, the window cut to its 128 x 32.
TEST(MetafileRaster, MatchesWhatTheWindowShowsWithinAPixel) {
    TestApplication();
    constexpr TColor kFormColour = RGB(10, 200, 30);
    TForm form;
    form.SetBounds(0, 0, 200, 100);
    form.SetColor(kFormColour);
    auto* image = new TImage(&form);
    image->setGeometry(0, 0, 128, 32);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    constexpr std::uint32_t kEmrSelectObject = 37, kEmrEllipse = 42, kEmrRectangle = 43;
    constexpr std::uint32_t kEmrCreateBrush = 39, kEmrExtCreatePen = 95;
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int unmatched = 0;  // a dash of a cut curve may end a pixel sooner
    } cases[] = {
        {"boxes and an ellipse", TEmfBuilder()
                                     .Record(kEmrCreateBrush, {1, 0, 0x0000FF, 0})
                                     .Record(kEmrSelectObject, {1})
                                     .Record(kEmrRectangle, {10, 5, 30, 20})
                                     .Record(kEmrEllipse, {40, 2, 90, 40})
                                     .Bytes()},
        {"a huge dashed ellipse through the view",
         TEmfBuilder()
             .Frame(0, 0, 3387, 847)
             .Record(kEmrExtCreatePen, {2, 0, 0, 0, 0, 1, 1, 0, 0xFF0000, 0})
             .Record(kEmrSelectObject, {2})
             .Record(kEmrEllipse, {-999900, -500000, 100, 500000})
             .Bytes(),
         2},
        {"a placeable file", TWmfBuilder()
                                 .Record(0x02FC, {0, 0x00FF, 0x0000, 0})  // red brush
                                 .Record(0x012D, {0})
                                 .Record(0x041B, {300, 450, 75, 150})  // rectangle
                                 .Bytes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto metafile = std::make_unique<TMetafile>();
        metafile->LoadFromBytes(c.bytes);
        image->Picture().SetGraphic(std::move(metafile));
        QCoreApplication::processEvents();
        const QImage shown = Seen(&form, image->geometry());

        const TArgbImage raster = RasteriseMetafile(c.bytes);
        QImage expected(128, 32, QImage::Format_RGB32);
        expected.fill(qRgb(RedOf(kFormColour), GreenOf(kFormColour), BlueOf(kFormColour)));
        QPainter painter(&expected);
        painter.drawImage(0, 0, ArgbImageToQImage(raster));
        painter.end();
        EXPECT_GT(InkIn(expected, expected.rect()), 0);
        EXPECT_LE(Unmatched(shown, expected), c.unmatched);
    }
}

// The window stops where its budget ends; the converter's drawing has none, so its picture is
// always whole.
TEST(MetafileRaster, DrawsWholeWhatTheWindowCutsShort) {
    TestApplication();
    TForm form;
    form.SetBounds(0, 0, 200, 100);
    auto* image = new TImage(&form);
    image->setGeometry(0, 0, 128, 32);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    constexpr std::uint32_t kEmrSelectObject = 37, kEmrRectangle = 43, kEmrCreateBrush = 39;
    TEmfBuilder builder = TEmfBuilder().Frame(0, 0, 3387, 847);
    // Every shape that shows costs more than a small part of the budget.
    const int boxes = static_cast<int>(kWindowPaintBudget);
    for (int i = 0; i < boxes; ++i) builder.Record(kEmrRectangle, {2, 2, 20, 20});
    const std::vector<std::uint8_t> bytes = builder.Record(kEmrCreateBrush, {1, 0, 0x0000FF, 0})
                                                .Record(kEmrSelectObject, {1})
                                                .Record(kEmrRectangle, {100, 5, 120, 25})
                                                .Bytes();
    auto metafile = std::make_unique<TMetafile>();
    metafile->LoadFromBytes(bytes);
    image->Picture().SetGraphic(std::move(metafile));
    QCoreApplication::processEvents();
    const QImage shown = Seen(&form, image->geometry());
    EXPECT_EQ(shown.pixel(5, 5), kPaper);  // the first boxes show, the last not
    EXPECT_NE(shown.pixel(110, 15), kRed);
    const QImage raster = ArgbImageToQImage(RasteriseMetafile(bytes));
    EXPECT_EQ(raster.pixel(110, 15), kRed);
}

}  // namespace

namespace {

TArgbImage ArgbImageOf(const QImage& drawn) {
    const QImage image = drawn.convertToFormat(QImage::Format_ARGB32);
    TArgbImage argb;
    argb.width = image.width();
    argb.height = image.height();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        argb.pixels.insert(argb.pixels.end(), row, row + image.width());
    }
    return argb;
}

// The window's painter and the conversion's rasteriser on every shared metafile (the top-left
// 512 x 512 of each, at its own size): the conversion's ink lies within a pixel of the window's
// but for what the two font renderers place a pixel further (Qt hints glyphs; small texts
// differ most, a few pixels in a hundred).
TEST(MetafileRaster, AgreesWithTheWindowOnTheSharedFilesWithinAPixel) {
    SKIP_WITHOUT_TESTDATA();
    TestApplication();
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(TestDataDir() / "metafile")) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".wmf" || ext == ".emf"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    TInkMatch all;
    int drawn = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::vector<std::uint8_t> bytes = ReadBytes(file);
        TMetaDisplayList list;
        try {
            list = metafile::ReadMetafile(bytes, metafile::kConversionListBytes);
        } catch (const Exception&) {
            continue;  // the reader's refusals are tested beside it
        }
        const TArgbImage window = ArgbImageOf(MetafileImage(list, QSize(512, 512), QFont()));
        const TArgbImage conversion =
            RasteriseMetafile(bytes, TMetafileTarget::Region(0, 0, 512, 512)).image;
        ASSERT_EQ(conversion.width, window.width);
        ASSERT_EQ(conversion.height, window.height);
        const TInkMatch match = MatchInk(conversion, window);
        EXPECT_LE(match.Share(), 0.2) << match.Figures();
        all += match;
        ++drawn;
    }
    std::printf("%d files: %s\n", drawn, all.Figures().c_str());
    EXPECT_GT(drawn, 200);
    EXPECT_LE(all.Share(), 0.005);
}

}  // namespace
