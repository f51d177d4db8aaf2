#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "platform/controls/Form.h"
#include "platform/controls/OpenDialog.h"
#include "tests/controls/QtTestSupport.h"

namespace {

TEST(OpenDialog, AConfirmedAnswerBecomesTheFileNameAndACancelKeepsIt) {
    TestApplication();
    TForm form;
    TOpenDialog dialog(&form);
    std::vector<std::string> offered;
    std::optional<std::string> answer = "/pictures/写真.bmp";
    dialog.SetChooser([&](QWidget* owner, const std::string& current) {
        EXPECT_EQ(owner, &form);
        offered.push_back(current);
        return answer;
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), "/pictures/写真.bmp");
    answer.reset();
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), "/pictures/写真.bmp");
    EXPECT_EQ(offered, (std::vector<std::string>{"", "/pictures/写真.bmp"}));
}

// The real dialog, answered by typing: every file listed, and a name accepted though neither it
// nor its folder exists, however long it is.
TEST(OpenDialog, TheRealDialogTakesATypedNameOfAFileThatDoesNotExist) {
    TestApplication();
    TForm form;
    TOpenDialog dialog(&form);
    const std::string typed = "/nonexistent-folder/" + std::string(300, 'n') + "/ロゴ.bmp";
    QString seenFilter, seenTexts;
    QFileDialog::FileMode seenMode = QFileDialog::Directory;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!fileDialog) return;
        answerer.stop();
        seenMode = fileDialog->fileMode();
        seenFilter = fileDialog->nameFilters().join(";");
        for (const QLabel* label : fileDialog->findChildren<QLabel*>()) seenTexts += label->text();
        for (const QAbstractButton* button : fileDialog->findChildren<QPushButton*>())
            seenTexts += button->text();
        fileDialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(typed));
        QMetaObject::invokeMethod(fileDialog, "accept");
    });
    answerer.start(10);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), typed);
    EXPECT_EQ(seenMode, QFileDialog::AnyFile);
    EXPECT_TRUE(seenFilter.isEmpty() || seenFilter.contains("(*)")) << seenFilter.toStdString();
    // Qt's own texts speak the window's language, whatever the locale.
    for (const char* text : {"ファイル名", "開く", "キャンセル"})
        EXPECT_TRUE(seenTexts.contains(QString::fromUtf8(text)))
            << text << " in " << seenTexts.toStdString();
}

}  // namespace
