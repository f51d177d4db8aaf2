/*
 * Checks TOpenDialog first with a chooser put in place of the dialog, then with the real
 * QFileDialog. The real one blocks its caller in a modal event loop, so each of those tests starts
 * a repeating timer beforehand. Its handler runs inside that loop, finds the dialog as the active
 * modal widget, copies what it shows into local variables and closes it. The expectations follow
 * once the call has returned. The handlers find widgets by the object names of Qt's own dialog,
 * which a native one would not offer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include "platform/controls/Form.h"
#include "platform/controls/OpenDialog.h"
#include "tests/controls/QtTestSupport.h"
#include "tests/fixtures/TestSupport.h"

namespace {

TEST(OpenDialog, AConfirmedAnswerBecomesTheFileNameAndACancelKeepsIt) {
    TestApplication();
    TForm form;
    TOpenDialog dialog(&form);
    std::vector<std::string> offered;
    // The chooser returns this variable as it stands at each call, so reset() below turns the next
    // answer into a cancel.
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
    // The chooser is handed the current file name: empty at first, then the confirmed one, so a
    // second opening can start from the last choice.
    EXPECT_EQ(offered, (std::vector<std::string>{"", "/pictures/写真.bmp"}));
}

// The real dialog, answered by typing: every file listed, and a name accepted though neither it
// nor its folder exists, however long it is.
TEST(OpenDialog, TheRealDialogTakesATypedNameOfAFileThatDoesNotExist) {
    TestApplication();
    TForm form;
    TOpenDialog dialog(&form);
    // The folder part of 300 letters is longer than the 255 bytes common file systems allow for
    // one name, so this path could not even be created.
    const std::string typed = "/nonexistent-folder/" + std::string(300, 'n') + "/ロゴ.bmp";
    QString seenFilter, seenTexts;
    // Starts as a mode the test doesn't expect, so a handler that never saw the dialog can't pass.
    QFileDialog::FileMode seenMode = QFileDialog::Directory;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The timer may fire before the dialog is up; it then simply tries again 10 ms later.
        if (!fileDialog) return;
        // Stopped before the dialog is touched, so events run by the steps below can't enter this
        // handler again.
        answerer.stop();
        seenMode = fileDialog->fileMode();
        seenFilter = fileDialog->nameFilters().join(";");
        for (const QLabel* label : fileDialog->findChildren<QLabel*>()) seenTexts += label->text();
        for (const QAbstractButton* button : fileDialog->findChildren<QPushButton*>())
            seenTexts += button->text();
        fileDialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(typed));
        // accept() is protected in QFileDialog, but as a slot it can be called by name. It takes
        // the path from the edit field, as pressing the button would.
        QMetaObject::invokeMethod(fileDialog, "accept");
    });
    // Must be started before Execute(), which doesn't return until the dialog is closed.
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

// Under any locale the list of the dialog speaks as its labels do, and nothing in its size, type
// and date columns is cut off.
TEST(OpenDialog, TheFilesSizesTypesAndDatesAreJapaneseAndShowWhole) {
    TestApplication();
    TTempDir dir;
    // 484 bytes is small enough to be shown as a plain count, with no rounding or larger unit.
    WriteText(dir / "notes.txt", std::string(484, 'x'));
    WriteBytes(dir / "logo.bmp", BitmapFile(128, 32, [](int, int) { return clBlack; }));
    std::filesystem::create_directory(dir / "sub");
    // Day 24 can't be taken for a month, so a swapped order would show. The seconds are set but
    // must not appear: the list is expected to say 18:39.
    const QDateTime modified(QDate(2026, 12, 24), QTime(18, 39, 19));
    // Done after the writing, which would itself set the modification time.
    for (const char* name : {"notes.txt", "logo.bmp"}) {
        QFile file(QString::fromStdString(dir / name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    TForm form;
    form.SetBounds(100, 100, 274, 196);
    form.show();
    TOpenDialog dialog(&form);
    std::map<std::string, QStringList> rows;  // name: size, type, date
    // Two ways of not showing whole: cut takes texts too wide for their cell, hidden takes cells
    // that reach outside the visible part of the list.
    std::vector<std::string> cut, hidden;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!fileDialog) return;
        auto* view = fileDialog->findChild<QTreeView*>("treeView");
        ASSERT_TRUE(view);
        const QAbstractItemModel& model = *view->model();
        const QModelIndex root = view->rootIndex();
        // The folder is read in the background; its last details come a moment after.
        bool complete = model.rowCount(root) == 3;
        // Rows can be there before their details, so the type column of all three must be filled
        // too; until then the handler leaves and the timer calls it again.
        for (int row = 0; complete && row < 3; ++row)
            complete = !model.index(row, 2, root).data().toString().isEmpty();
        if (!complete) return;
        answerer.stop();
        // Lets the view lay itself out with the complete rows before cells are measured.
        QCoreApplication::processEvents();
        const QFontMetrics metrics(view->font());
        // Qt's item views keep this margin free on both sides of a text. With a focus margin of 2
        // it is 2 * (2 + 1) = 6, so a cell 100 wide has room for a text of 94.
        const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        for (int row = 0; row < 3; ++row) {
            const std::string name = model.index(row, 0, root).data().toString().toStdString();
            for (int column = 1; column <= 3; ++column) {
                const QModelIndex index = model.index(row, column, root);
                const QString text = index.data().toString();
                // Kept by file name because the order of the rows depends on the view's sorting.
                // Columns 1 to 3 are appended in turn, so size is at 0, type at 1 and date at 2.
                rows[name].push_back(text);
                const QRect cell = view->visualRect(index);
                if (metrics.horizontalAdvance(text) > cell.width() - margins)
                    cut.push_back(text.toStdString());
                if (!view->viewport()->rect().contains(cell))
                    hidden.push_back(name + " " + std::to_string(column));
            }
        }
        // Closing by reject is a cancel, which is why the call below must return no name.
        fileDialog->reject();
    });
    answerer.start(10);
    EXPECT_FALSE(TOpenDialog::RunFileDialog(&form, dir / "logo.bmp"));
    const QStringList bitmap = rows["logo.bmp"];
    ASSERT_EQ(bitmap.size(), 3);
    EXPECT_EQ(rows["notes.txt"].value(0).toStdString(), "484 バイト");
    // The expected size is formatted by the default QLocale from the file's real length, so it
    // doesn't depend on how large the fixture's bitmap turns out.
    EXPECT_EQ(
        bitmap.value(0).toStdString(),
        QLocale()
            .formattedDataSize(static_cast<qint64>(std::filesystem::file_size(dir / "logo.bmp")))
            .toStdString());
    EXPECT_EQ(rows["sub"].value(1).toStdString(), "フォルダ");
    // Only this word is required, as the rest of a type's description is left open; the folder's
    // text is compared whole.
    EXPECT_TRUE(bitmap.value(1).contains(QString::fromUtf8("画像")))
        << bitmap.value(1).toStdString();
    EXPECT_EQ(bitmap.value(2).toStdString(), "2026/12/24 18:39");
    // Compared with empty lists instead of testing for emptiness, so a failure prints the texts
    // and cells concerned.
    EXPECT_EQ(cut, std::vector<std::string>{});
    EXPECT_EQ(hidden, std::vector<std::string>{});
}

}  // namespace
