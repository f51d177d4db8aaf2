#include <gtest/gtest.h>

#include <QApplication>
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
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
    }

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
    second->Click();
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ButtonTest, SpaceClicksTheFocusedButtonAndEnterClicksNone) {
    EXPECT_EQ(form.focusWidget(), first);  // the first in tab order
    QTest::keyClick(&form, Qt::Key_Tab);
    EXPECT_EQ(form.focusWidget(), second);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_TRUE(clicks.empty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(clicks, std::vector<TObject*>{second});
}

TEST_F(ButtonTest, TabSkipsADisabledButton) {
    second->SetEnabled(false);
    QTest::keyClick(&form, Qt::Key_Tab);
    EXPECT_EQ(form.focusWidget(), first);
}

}  // namespace
