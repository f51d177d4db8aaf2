// The studio's views as the window's size and the user's zoom change them, on the offscreen
// platform; built twice, the second time under QT_SCALE_FACTOR=2.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QWheelEvent>
#include <memory>

#include "studio/PanelView.h"
#include "studio/SourceView.h"
#include "studio/StudioWindow.h"
#include "tests/controls/QtTestSupport.h"
#include "tests/fixtures/TestSupport.h"

namespace {

#ifdef OLED_STUDIO_SCALE
// Before the application starts: Qt reads the factor once.
[[maybe_unused]] const bool kScaled = qputenv("QT_SCALE_FACTOR", OLED_STUDIO_SCALE);
#define OLED_ZOOM_TEST StudioZoomScaledTest
#define OLED_SOURCE_ZOOM StudioSourceViewZoomScaled
#else
#define OLED_ZOOM_TEST StudioZoomTest
#define OLED_SOURCE_ZOOM StudioSourceViewZoom
#endif

class OLED_ZOOM_TEST : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        QCoreApplication::setOrganizationName("oledcoe-tests");
        QCoreApplication::setApplicationName("oledcoe-studio");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(folder_ / "config"));
        picture_ = folder_ / "p.bmp";
        WriteBytes(picture_, BitmapFile(128, 32, [](int x, int y) {
                       return (x * y) % 5 == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255);
                   }));
        window_ = std::make_unique<TStudioWindow>();
        window_->show();
        ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture_)}));
    }

    // The window at `size`, laid out and its preview up to date.
    void ResizeTo(QSize size) {
        window_->resize(size);
        QCoreApplication::processEvents();
        window_->Refresh();
        QCoreApplication::processEvents();
    }
    QSize Room() const {
        return window_->findChild<QScrollArea*>("panelScroll")->viewport()->size();
    }
    TPanelView& Panel() const { return *window_->findChild<TPanelView*>("panelView"); }
    QSpinBox& Zoom() const { return *window_->findChild<QSpinBox*>("zoom"); }
    void Press(const QKeySequence& keys) {
        for (QAction* action : window_->findChildren<QAction*>())
            if (action->shortcuts().contains(keys)) return action->trigger();
        ADD_FAILURE() << "no action for " << keys.toString().toStdString();
    }

    TTempDir folder_;
    std::string picture_;
    std::unique_ptr<TStudioWindow> window_;
};

// The sheet of a 128 x 32 panel with gap 1 at zoom z: 128 (z + 1) + 1 by 32 (z + 1) + 1.
QSize SheetAt(int zoom) { return {128 * (zoom + 1) + 1, 32 * (zoom + 1) + 1}; }

// By default the panel takes the largest whole zoom that fits its pane, at any window size.
TEST_F(OLED_ZOOM_TEST, ThePanelFitsItsPaneAtEveryWindowSize) {
    EXPECT_EQ(Zoom().text().toStdString(), "Fit");
#ifdef OLED_STUDIO_SCALE
    EXPECT_EQ(window_->devicePixelRatio(), 2.0);
#endif
    int smaller = 0;
    for (const QSize size : {QSize(900, 640), QSize(1700, 1100)}) {
        ResizeTo(size);
        const QSize room = Room();
        const int zoom = Panel().Look().zoom;
        EXPECT_EQ(Panel().Picture().size(), SheetAt(zoom)) << zoom;
        EXPECT_TRUE(SheetAt(zoom).width() <= room.width() &&
                    SheetAt(zoom).height() <= room.height())
            << zoom << " in " << room.width() << " x " << room.height();
        EXPECT_FALSE(SheetAt(zoom + 1).width() <= room.width() &&
                     SheetAt(zoom + 1).height() <= room.height())
            << zoom + 1 << " in " << room.width() << " x " << room.height();
        EXPECT_GT(zoom, smaller);
        smaller = zoom;
    }
}

// Ctrl++ and Ctrl+- step from the zoom shown; Ctrl+0 fits again; a chosen zoom stays put.
TEST_F(OLED_ZOOM_TEST, TheKeysStepFromTheZoomShownAndFitAgain) {
    ResizeTo({1100, 700});
    const int fitted = Panel().Look().zoom;
    Press(QKeySequence::ZoomIn);
    window_->Refresh();
    EXPECT_EQ(Zoom().value(), fitted + 1);
    EXPECT_EQ(Panel().Look().zoom, fitted + 1);
    ResizeTo({1500, 1000});
    EXPECT_EQ(Panel().Look().zoom, fitted + 1);
    Press(QKeySequence(Qt::CTRL | Qt::Key_0));
    window_->Refresh();
    EXPECT_EQ(Zoom().value(), 0);
    EXPECT_GT(Panel().Look().zoom, fitted);
    Zoom().setValue(1);
    Press(QKeySequence::ZoomOut);
    EXPECT_EQ(Zoom().value(), 1);  // 1x is the least: "fit" is Ctrl+0's
}

// The zoom is kept between runs as "fit" or its number.
TEST_F(OLED_ZOOM_TEST, TheZoomIsRememberedAsAWord) {
    window_->close();
    EXPECT_EQ(QSettings().value("preview/zoom").toString().toStdString(), "fit");
    window_ = std::make_unique<TStudioWindow>();
    Zoom().setValue(3);
    window_->close();
    EXPECT_EQ(QSettings().value("preview/zoom").toString().toStdString(), "3");
    window_ = std::make_unique<TStudioWindow>();
    EXPECT_EQ(Zoom().value(), 3);
}

// The source view zooms about the pointer and pans without touching the region: a drag of the
// picture then moves the region by the view's pixels at the zoomed scale.
TEST(OLED_SOURCE_ZOOM, ZoomsAboutThePointerAndPansWithoutMovingTheRegion) {
    TestApplication();
    QImage picture(200, 100, QImage::Format_ARGB32);
    picture.fill(qRgb(200, 200, 200));
    TSourceView view;
    view.resize(400, 300);
    view.show();
    QCoreApplication::processEvents();
    view.SetPicture(picture);
    view.SetRegion(QRect(10, 10, 128, 32));
    int movedX = 0, moves = 0;
    QObject::connect(&view, &TSourceView::Moved, [&](int dx, int) {
        movedX += dx;
        ++moves;
    });
    const double fitted = view.Scale();
    const QPointF pointer(150, 120);
    const QPointF under = (pointer - view.ViewOf({0, 0})) / fitted;
    QWheelEvent wheel(pointer, view.mapToGlobal(pointer), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    EXPECT_NEAR(view.Scale(), fitted * 1.5625, 1e-9);
    EXPECT_NEAR(view.ViewOf(under).x(), pointer.x(), 1e-6);
    EXPECT_NEAR(view.ViewOf(under).y(), pointer.y(), 1e-6);

    // Ctrl and a drag, or Ctrl and an arrow: the view pans, the region stays.
    const auto drag = [&view](QPointF from, QPointF to, Qt::KeyboardModifiers modifiers) {
        QMouseEvent press(QEvent::MouseButtonPress, from, view.mapToGlobal(from), Qt::LeftButton,
                          Qt::LeftButton, modifiers);
        QApplication::sendEvent(&view, &press);
        QMouseEvent move(QEvent::MouseMove, to, view.mapToGlobal(to), Qt::LeftButton,
                         Qt::LeftButton, modifiers);
        QApplication::sendEvent(&view, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, view.mapToGlobal(to), Qt::LeftButton,
                            Qt::NoButton, modifiers);
        QApplication::sendEvent(&view, &release);
    };
    const QPointF corner = view.ViewOf({10, 10});
    drag({100, 100}, {60, 100}, Qt::ControlModifier);
    EXPECT_NEAR(view.ViewOf({10, 10}).x(), corner.x() - 40, 1e-6);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier);
    QApplication::sendEvent(&view, &right);
    EXPECT_NEAR(view.ViewOf({10, 10}).x(), corner.x() - 72, 1e-6);
    EXPECT_EQ(moves, 0);

    // A plain drag of 100 view pixels is 100 / scale picture pixels.
    drag({300, 100}, {200, 100}, Qt::NoModifier);
    EXPECT_EQ(movedX, static_cast<int>(-100 / view.Scale()));
    // Zoomed in, a region moved out of view brings the view after it.
    view.SetRegion(QRect(150, 60, 40, 30));
    const QRectF frame(view.ViewOf({150, 60}), QSizeF(40, 30) * view.Scale());
    EXPECT_TRUE(QRectF(view.rect()).contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << " x " << frame.height();
    // 0 shows the whole again.
    QKeyEvent zero(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier);
    QApplication::sendEvent(&view, &zero);
    EXPECT_DOUBLE_EQ(view.Scale(), fitted);
}

}  // namespace
