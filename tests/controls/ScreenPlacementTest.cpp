#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "platform/controls/ScreenPlacement.h"
#include "tests/controls/QtTestSupport.h"

namespace {

// A window that may be made smaller (a dialog) is no larger than its screen, never smaller than
// its least size, then placed as a form is.
TEST(ScreenPlacement, AWindowThatMayShrinkIsFittedOntoItsScreen) {
    const QList<QRect> small = {{0, 0, 640, 400}};
    const QList<QRect> sideBySide = {{0, 0, 1280, 1024}, {1280, 0, 800, 600}};
    const struct {
        const char* name;
        QRect bounds;
        QSize minimum;
        QList<QRect> screens;
        QRect fitted;
    } cases[] = {
        {"fits", {100, 100, 636, 412}, {300, 200}, {{0, 0, 1280, 800}}, {100, 100, 636, 412}},
        {"too tall (scale 2)", {2, 0, 636, 437}, {300, 200}, small, {2, 0, 636, 400}},
        {"too wide and too tall", {-20, 30, 900, 700}, {300, 200}, small, {0, 0, 640, 400}},
        {"not below its least size", {0, 0, 900, 700}, {700, 300}, small, {0, 0, 700, 400}},
        {"on the second screen",
         {1500, 100, 900, 700},
         {300, 200},
         sideBySide,
         {1280, 0, 800, 600}},
        {"no screen known", {10, 10, 900, 700}, {300, 200}, {}, {10, 10, 900, 700}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FittedOnScreen(c.bounds, c.minimum, c.screens), c.fitted) << c.name;
}

// The test platform has the screens side by side of the table above, without frames: a window
// opened hanging off the second one is fitted onto it as it shows; a size the user then gives it
// stays.
TEST(ScreenPlacement, AKeptWindowIsFittedWhenItShowsAndThenLeftToTheUser) {
    TestApplication();
    QWidget window;
    window.setMinimumSize(200, 150);
    window.setGeometry(1500, 100, 900, 700);
    KeepOnScreen(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.frameGeometry(), QRect(1280, 0, 800, 600));
    window.resize(300, 200);
    window.move(1300, 20);
    QTest::qWait(1);
    EXPECT_EQ(window.frameGeometry(), QRect(1300, 20, 300, 200));
}

}  // namespace
