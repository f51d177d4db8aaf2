/*
 * Checks what a TImage paints on its form and how its picture, bitmap and canvas depend on each
 * other. The fixture shows a coloured form with one image on it, and the tests change the picture,
 * then grab the image's area of the form and compare pixels. Form colour in the grab means that
 * the image left that spot alone. A counter on the image's paint events tells when it repaints,
 * apart from what it draws.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "core/Exception.h"
#include "platform/controls/Form.h"
#include "platform/controls/Image.h"
#include "tests/controls/QtTestSupport.h"
#include "tests/fixtures/JapaneseTexts.h"

namespace {

// Neither black nor white, and never produced by the bitmap pattern below, whose green is a
// multiple of 9, so it can't be mistaken for something drawn.
constexpr TColor kFormColour = RGB(10, 200, 30);

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 200, 100);
        form.SetColor(kFormColour);
        image = new TImage(&form);
        image->setGeometry(16, 8, 32, 12);
        image->installEventFilter(&paints);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QCoreApplication::processEvents();
        // Showing the form has already painted the image; tests count from zero after that.
        paints.count = 0;
    }

    // The grab starts at the image's corner, so pixel (0, 0) here is (16, 8) on the form.
    QImage Shown() { return Seen(&form, image->geometry()); }

    TApplication& application = TestApplication();  // before any widget
    struct TPaintCounter : QObject {
        int count = 0;
        // Returning false passes the event on, so the image still paints while being counted.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++count;
            return false;
        }
    } paints;
    // Declared after paints, so it is destroyed first and takes the image with it while the filter
    // still exists.
    TForm form;
    TImage* image = nullptr;
};

TEST_F(ImageTest, AnEmptyImageDrawsNothing) {
    const QImage shown = Shown();
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) ASSERT_EQ(SeenColour(shown, x, y), kFormColour);
}

TEST_F(ImageTest, TheCanvasOfAnEmptyPictureIsAWhiteBitmapOfTheControlsSize) {
    // This call has to come first: asking for the canvas is what gives the empty picture its
    // bitmap.
    TCanvas& canvas = image->Canvas();
    TBitmap* bitmap = image->Picture().Bitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 32);
    EXPECT_EQ(bitmap->Height(), 12);
    EXPECT_EQ(canvas.GetPixel(31, 11), clWhite);
    EXPECT_EQ(&image->Canvas(), &canvas);  // the same surface while the picture stays
}

// Pixel writes only schedule the repaint; the message loop does it after the writer returns.
TEST_F(ImageTest, PixelWritesRepaintOnceTheLoopRuns) {
    TCanvas& canvas = image->Canvas();
    // Creating the canvas may have scheduled a repaint of its own. It is run off here, so the
    // count below belongs to the two pixel writes.
    QCoreApplication::processEvents();
    paints.count = 0;
    canvas.SetPixel(3, 4, clBlack);
    canvas.SetPixel(5, 4, RGB(1, 2, 3));
    EXPECT_EQ(paints.count, 0);
    QCoreApplication::processEvents();
    // At least one, not exactly one: how many paint events the loop delivers is left open.
    EXPECT_GE(paints.count, 1);
    const QImage shown = Shown();
    EXPECT_EQ(SeenColour(shown, 3, 4), clBlack);
    EXPECT_EQ(SeenColour(shown, 5, 4), RGB(1, 2, 3));
    EXPECT_EQ(SeenColour(shown, 4, 4), clWhite);
}

TEST_F(ImageTest, OnlyABitmapHasACanvas) {
    auto icon = std::make_unique<TIcon>();
    // Kept before the move, to show at the end that the refused call left the same icon in the
    // picture.
    const TGraphic* shown = icon.get();
    image->Picture().SetGraphic(std::move(icon));
    try {
        image->Canvas();
        FAIL() << "an icon gave a canvas";
    } catch (const EInvalidOperation& refusal) {
        EXPECT_EQ(refusal.Id(), TMessage::CanvasNeedsBitmap);
    }
    EXPECT_EQ(image->Picture().Graphic(), shown);
}

// Drawn 1:1 from the top-left, cut at the edge; a smaller bitmap leaves the form showing.
TEST_F(ImageTest, BitmapsAreDrawnPixelExactAtTheirOwnSize) {
    // The colour depends on the position, so a shifted, scaled or smoothed drawing fails: (3, 2)
    // gives RGB(15, 18, 255), and its neighbours have blue 0.
    const auto colourAt = [](int x, int y) { return RGB(x * 5, y * 9, (x + y) % 2 ? 255 : 0); };
    // The control is 32 x 12: the first size overhangs it both ways, the second falls short both
    // ways.
    for (const QSize size : {QSize(40, 20), QSize(20, 7)}) {
        auto bitmap = std::make_unique<TBitmap>(size.width(), size.height());
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) bitmap->Canvas().SetPixel(x, y, colourAt(x, y));
        image->Picture().SetGraphic(std::move(bitmap));
        const QImage shown = Shown();
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 32; ++x) {
                const bool inside = x < size.width() && y < size.height();
                ASSERT_EQ(SeenColour(shown, x, y), inside ? colourAt(x, y) : kFormColour)
                    << size.width() << "x" << size.height() << " at " << x << "," << y;
            }
    }
}

}  // namespace
