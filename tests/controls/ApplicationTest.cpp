#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>

#include "core/Exception.h"
#include "platform/controls/Button.h"
#include "tests/controls/QtTestSupport.h"
#include "tests/fixtures/JapaneseTexts.h"

namespace {

TEST(ExceptionDisplay, ShowsTheMessageUnderTheApplicationTitleWithOneOkAndTheErrorIcon) {
    TestApplication().ShowException(EInvalidGraphic(std::string(kJaBadBitmap)));
    const std::vector<TShownBox> boxes = TakeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kJaBadBitmap);
    EXPECT_EQ(boxes[0].title, "oledcoe");  // started as /usr/bin/oledcoe
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(boxes[0].okText, QCoreApplication::translate("QPlatformTheme", "OK").toStdString());
}

// Qt's Japanese translations are loaded whatever the locale, so its buttons and dialogs speak
// the window's language.
TEST(Application, QtsOwnTextsAreJapanese) {
    TestApplication();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "キャンセル");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open").toStdString(), "開く");
}

// What Qt writes by locale (sizes, dates) follows the window's language too, whatever locale the
// program was started under.
TEST(Application, TheDefaultLocaleIsTheWindowJapanese) {
    TestApplication();
    EXPECT_EQ(QLocale().language(), QLocale::Japanese);
    EXPECT_EQ(QLocale().formattedDataSize(484).toStdString(), "484 バイト");
}

// A Wayland desktop matches the window to its desktop entry, and so to its name and icon in the
// menu and task bar, by this id: the name the package installs the entry under, without
// ".desktop".
TEST(Application, TheDesktopIdIsTheInstalledEntrysName) {
    TestApplication();  // started as /usr/bin/oledcoe
    EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), "org.oledcoe.oledcoe");
}

TEST(ExceptionDisplay, AnAbortShowsNothingButAtStartUpItIsShown) {
    TestApplication().ShowException(EAbort());
    EXPECT_TRUE(TakeShownBoxes().empty());
    TestApplication().ShowStartupFailure(EAbort());
    EXPECT_EQ(TakeShownBoxes().size(), 1u);
}

// Whatever a handler raises reaches the box and the program goes on.
TEST(ExceptionDisplay, HandlerFailuresOfEveryKindReachTheBox) {
    TestApplication();
    struct TCase {
        std::function<void()> raise;
        std::vector<std::string> shown;
    };
    const std::vector<TCase> cases = {
        {[] { throw EFOpenError("ファイル /x.bmp は開けません"); },
         {"ファイル /x.bmp は開けません"}},
        {[] { throw std::runtime_error("out of room"); }, {"out of room"}},
        {[] { throw EAbort(); }, {}},
        {[] {}, {}},
    };
    for (const TCase& c : cases) {
        DispatchHandler(c.raise);
        std::vector<std::string> texts;
        for (const TShownBox& box : TakeShownBoxes()) texts.push_back(box.text);
        EXPECT_EQ(texts, c.shown);
    }
}

}  // namespace
