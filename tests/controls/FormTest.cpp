/*
 * Drives TForm through its own setters and through Qt, then reads the outcome back from the
 * widget, its palette or the pixels it paints. Tests that build a form call TestApplication()
 * first, because a QWidget can't exist without a QApplication. Geometry and colour are read only
 * after the window is exposed or pending events have run, since Qt applies such changes through
 * its event loop. The placement rule is checked twice: as a plain function over a table of
 * screens, and once through a real window. The application object outlives a single test, so what
 * a test changes on it must be put back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QPalette>
#include <QTest>

#include <filesystem>

#include "platform/controls/Form.h"
#include "platform/controls/ScreenPlacement.h"
#include "tests/controls/QtTestSupport.h"
#include "tests/fixtures/TestSupport.h"

namespace {

// The offscreen platform draws no frame, so the outer bounds are the client area.
TEST(Form, OpensAtItsBoundsAndKeepsItsControlsInPlaceWhenResized) {
    TestApplication();
    TForm form;
    form.SetBounds(662, 336, 274, 196);
    // The form is the parent and deletes the child, so the test doesn't.
    auto* child = new QWidget(&form);
    child->setGeometry(16, 48, 75, 25);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(QRect(form.Left(), form.Top(), form.Width(), form.Height()),
              QRect(662, 336, 274, 196));

    form.resize(640, 480);
    // A turn of the event loop lets the resize and anything it sets off finish, so a form that
    // forced its designed size back would be caught by the next line.
    QTest::qWait(1);
    EXPECT_EQ(form.size(), QSize(640, 480));  // the user's size stays
    form.showMaximized();
    QTest::qWait(1);
    // Checked after both the resize and the maximising: the child keeps position and size in
    // pixels, neither stretched nor moved with the window.
    EXPECT_EQ(child->geometry(), QRect(16, 48, 75, 25));
}

TEST(Form, TheLayoutsJapaneseFontIsDrawnWithTheStandIn) {
    TestApplication();
    TForm form;
    form.SetFont("ＭＳ Ｐゴシック", 12);
    // form.font() only repeats what was asked for; QFontInfo tells which font Qt really matched,
    // so this test needs IPAPGothic to be installed.
    const QFontInfo used(form.font());
    EXPECT_EQ(used.family(), "IPAPGothic");
    EXPECT_EQ(used.pixelSize(), 12);
}

TEST(Form, TheCaptionIsTheWindowTitle) {
    TestApplication();
    TForm form;
    form.SetCaption("OLED用データ変換ツール");
    // The caption goes in as UTF-8 bytes and must reach Qt decoded as such; the next line checks
    // that it comes back as the same bytes.
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("OLED用データ変換ツール"));
    EXPECT_EQ(form.Caption(), "OLED用データ変換ツール");
}

// A screen of 1280 x 800 is 640 x 400 at a scale factor of 2 and 853 x 533 at 1.5.
TEST(Form, OpensWhereItWasDesignedToWhenThatLiesOnAScreenElseMovedTheLeast) {
    // Its right edge is 662 + 274 = 936 and its bottom 336 + 196 = 532. On 640 x 400 both are too
    // far, giving 640 - 274 = 366 and 400 - 196 = 204. On 853 x 533 only x moves, to 579, as 532
    // still fits.
    const QRect designed(662, 336, 274, 196);
    // The second screen spans x from 1280 to 2080 and is only 600 high. A box at (1900, 500)
    // therefore goes to 2080 - 274 = 1806 and 600 - 196 = 404, measured against that screen and
    // not the taller first one.
    const QList<QRect> sideBySide = {{0, 0, 1280, 1024}, {1280, 0, 800, 600}};
    const struct {
        const char* name;
        QRect bounds;
        QList<QRect> screens;
        QPoint placed;
    } cases[] = {
        {"fits", designed, {{0, 0, 1280, 800}}, {662, 336}},
        {"scale 2", designed, {{0, 0, 640, 400}}, {366, 204}},
        {"scale 1.5", designed, {{0, 0, 853, 533}}, {579, 336}},
        {"on the second screen", {1900, 500, 274, 196}, sideBySide, {1806, 404}},
        {"across both screens", {1200, 100, 274, 196}, sideBySide, {1006, 100}},
        {"wholly on the second", {1300, 10, 274, 196}, sideBySide, {1300, 10}},
        {"above and left of every screen", {-50, -20, 274, 196}, sideBySide, {0, 0}},
        {"larger than the screen", {10, 10, 900, 700}, {{0, 0, 640, 400}}, {0, 0}},
        {"no screen known", designed, {}, {662, 336}},
    };
    for (const auto& c : cases) {
        const QRect placed = PlacedOnScreen(c.bounds, c.screens);
        // The size must come back unchanged in every row. A box larger than its screen is put at
        // the screen's top-left and runs over the right and bottom edges, and without a screen the
        // position stays as designed.
        EXPECT_EQ(placed, QRect(c.placed, c.bounds.size())) << c.name;
    }
}

// The test platform has the two screens side by side of the table above.
TEST(Form, AWindowThatWouldHangOffItsScreenOpensWhollyOnIt) {
    TestApplication();
    TForm form;
    // The same numbers as the table's row for the second screen, now through show(), which proves
    // that the form really applies the rule to the platform's screens.
    form.SetBounds(1900, 500, 274, 196);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(QRect(form.Left(), form.Top(), form.Width(), form.Height()),
              QRect(1806, 404, 274, 196));
}

// The face colour is the palette's, also when the desktop changes its palette while it runs.
TEST(Form, TheButtonFaceColourFollowsTheDesktopsPalette) {
    TestApplication();
    // Kept for putting back at the end: the palette belongs to the whole application, and later
    // tests would otherwise run with the dark one.
    const QPalette desktop = QApplication::palette();
    TForm form;
    form.SetBounds(0, 0, 60, 40);
    form.SetColor(clBtnFace);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QColor light = desktop.color(QPalette::Window);
    EXPECT_EQ(Seen(&form, {5, 5, 1, 1}).pixelColor(0, 0), light);

    QPalette dark = desktop;
    dark.setColor(QPalette::Window, QColor(30, 32, 36));
    // Button gets a colour different from Window, so the pixel read below shows which role
    // clBtnFace follows: Window, despite its name.
    dark.setColor(QPalette::Button, QColor(45, 48, 52));
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();
    EXPECT_EQ(Seen(&form, {5, 5, 1, 1}).pixelColor(0, 0), QColor(30, 32, 36));
    QApplication::setPalette(desktop);

    // A colour given as RGB is fixed and must land in the form's own palette. This form is never
    // shown, so the palette is read instead of a pixel.
    TForm fixed;
    fixed.SetColor(RGB(10, 200, 30));
    EXPECT_EQ(fixed.palette().color(fixed.backgroundRole()), QColor(10, 200, 30));
}

// A drop is taken only when it carries one file; the handler runs after the drop has ended.
TEST(Form, OnlyTheDropOfOneFileReachesTheHandler) {
    TestApplication();
    TTempDir dir;
    WriteText(dir / "a.bmp", "");
    WriteText(dir / "b.bmp", "");
    // A file name on Linux is just bytes, and these two are not valid UTF-8. The path must reach
    // the handler byte for byte, which a detour through QString could break.
    WriteText(dir / "\xff\xfe.bmp", "");
    std::filesystem::create_directory(dir / "folder");
    TForm form;
    std::vector<std::string> dropped;
    const struct {
        const char* name;
        std::function<void(QMimeData&)> fill;
        std::vector<std::string> handled;
    } cases[] = {
        {"one file", [&](QMimeData& d) { PutUriList(d, {dir / "a.bmp"}); }, {dir / "a.bmp"}},
        {"a name that is not UTF-8",
         [&](QMimeData& d) { PutUriList(d, {dir / "\xff\xfe.bmp"}); },
         {dir / "\xff\xfe.bmp"}},
        {"a file that is gone",
         [&](QMimeData& d) { PutUriList(d, {dir / "gone.bmp"}); },
         {dir / "gone.bmp"}},
        {"two files",
         [&](QMimeData& d) {
             PutUriList(d, {dir / "a.bmp", dir / "b.bmp"});
         },
         {}},
        {"a folder", [&](QMimeData& d) { PutUriList(d, {dir / "folder"}); }, {}},
        {"text", [](QMimeData& d) { d.setText("/tmp/a.bmp"); }, {}},
        {"a web address", [](QMimeData& d) { d.setUrls({QUrl("https://example.org/a.bmp")}); }, {}},
        {"a file on another host",
         [](QMimeData& d) { d.setData("text/uri-list", "file://elsewhere/a.bmp\r\n"); },
         {}},
        {"an empty list", [](QMimeData& d) { d.setData("text/uri-list", "# nothing\r\n"); }, {}},
    };
    for (const bool handled : {false, true}) {
        // The first round runs without a handler, where even a single good file must be refused;
        // the second sets one and expects the handled column.
        form.OnDropFile = nullptr;
        if (handled)
            form.OnDropFile = [&](TObject* sender, const std::string& path) {
                EXPECT_EQ(sender, &form);
                dropped.push_back(path);
            };
        for (const auto& c : cases) {
            QMimeData data;
            c.fill(data);
            // Emptied before each drop, so a path left from the previous case can't pass for this
            // one's.
            dropped.clear();
            const bool taken = DropOnto(&form, data);
            // The drop's answer and the handler's calls are checked apart: a refused drop must not
            // call the handler either. A file that is gone still counts as one file, while a
            // folder does not.
            EXPECT_EQ(taken, handled && !c.handled.empty()) << c.name;
            EXPECT_EQ(dropped, handled ? c.handled : std::vector<std::string>{}) << c.name;
        }
    }
}

}  // namespace
