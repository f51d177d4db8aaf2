#include <gtest/gtest.h>

#include <QFontInfo>
#include <QTest>

#include "platform/controls/Form.h"
#include "tests/controls/QtTestSupport.h"

namespace {

// The offscreen platform draws no frame, so the outer bounds are the client area.
TEST(Form, OpensAtItsBoundsAndKeepsItsControlsInPlaceWhenResized) {
    TestApplication();
    TForm form;
    form.SetBounds(662, 336, 274, 196);
    auto* child = new QWidget(&form);
    child->setGeometry(16, 48, 75, 25);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(QRect(form.Left(), form.Top(), form.Width(), form.Height()),
              QRect(662, 336, 274, 196));

    form.resize(640, 480);
    QTest::qWait(1);
    EXPECT_EQ(form.size(), QSize(640, 480));  // the user's size stays
    form.showMaximized();
    QTest::qWait(1);
    EXPECT_EQ(child->geometry(), QRect(16, 48, 75, 25));
}

TEST(Form, TheLayoutsJapaneseFontIsDrawnWithTheStandIn) {
    TestApplication();
    TForm form;
    form.SetFont("ＭＳ Ｐゴシック", 12);
    const QFontInfo used(form.font());
    EXPECT_EQ(used.family(), "IPAPGothic");
    EXPECT_EQ(used.pixelSize(), 12);
}

TEST(Form, TheCaptionIsTheWindowTitle) {
    TestApplication();
    TForm form;
    form.SetCaption("OLED用データ変換ツール");
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("OLED用データ変換ツール"));
    EXPECT_EQ(form.Caption(), "OLED用データ変換ツール");
}

}  // namespace
