/*
 * Sends synthetic mouse and key events to two buttons on a shown form and checks which handlers
 * run and where the focus and its frame end up. The fixture builds a fresh form for each test, and
 * both handlers append their sender to one shared list, so comparing that list shows both which
 * button fired and how often.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "platform/controls/Button.h"
#include "platform/controls/Form.h"
#include "tests/controls/QtTestSupport.h"

namespace {

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        first = new TButton(&form);
        first->setGeometry(10, 10, 75, 25);
        second = new TButton(&form);
        second->setGeometry(90, 10, 75, 25);
        first->OnClick = [this](TObject* sender) { clicks.push_back(sender); };
        second->OnClick = [this](TObject* sender) { clicks.push_back(sender); };
        form.show();
        // A failed ASSERT in SetUp keeps the test body from running, so no test sends events to a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
    }

    // Members are built in declaration order, so this must stay above form: Qt aborts if a widget
    // is made before the QApplication.
    TApplication& application = TestApplication();  // before any widget
    TForm form;
    TButton* first = nullptr;
    TButton* second = nullptr;
    std::vector<TObject*> clicks;
};

TEST_F(ButtonTest, AMouseClickRunsTheHandlerWithTheButtonAsSender) {
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(clicks, std::vector<TObject*>{second});
}

TEST_F(ButtonTest, ADisabledButtonCallsNothing) {
    second->SetEnabled(false);
    QTest::mouseClick(second, Qt::LeftButton);
    // Calls the button directly, past Qt's own filtering of mouse events for disabled widgets.
    second->Click();
    EXPECT_TRUE(clicks.empty());
}

// As on the layout's own platform: Space, Return and the keypad's Enter click the focused button,
// and only that one; a held key clicks once.
TEST_F(ButtonTest, SpaceReturnAndEnterClickTheFocusedButtonOnly) {
    EXPECT_EQ(form.focusWidget(), first);  // the first in tab order
    QTest::keyClick(&form, Qt::Key_Tab);
    EXPECT_EQ(form.focusWidget(), second);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {Qt::Key_Space, Qt::NoModifier},
        {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_Enter, Qt::KeypadModifier},
    };
    for (const auto& k : keys) {
        clicks.clear();
        QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
        EXPECT_EQ(clicks, std::vector<TObject*>{second}) << k.key;
    }
    clicks.clear();
    // The final true marks the press as an auto-repeat, as a held key sends.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(second, &held);
    EXPECT_TRUE(clicks.empty());
}

// The frame that marks the focus shows from the start as it does after Tab.
TEST_F(ButtonTest, TheFocusedButtonShowsItsFocusFrameFromTheStart) {
    const QImage atStart = first->grab().toImage();
    QTest::keyClick(&form, Qt::Key_Tab);
    const QImage unfocused = first->grab().toImage();
    QTest::keyClick(&form, Qt::Key_Backtab);
    ASSERT_EQ(form.focusWidget(), first);
    // Without this check, the next would also pass if no frame were ever drawn.
    EXPECT_NE(atStart, unfocused);
    EXPECT_EQ(atStart, first->grab().toImage());
}

TEST_F(ButtonTest, TabSkipsADisabledButton) {
    // This leaves first as the only stop, so Tab wraps round to it.
    second->SetEnabled(false);
    QTest::keyClick(&form, Qt::Key_Tab);
    EXPECT_EQ(form.focusWidget(), first);
}

}  // namespace
