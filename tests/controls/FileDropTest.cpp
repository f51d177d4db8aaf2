#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>

#include "platform/controls/FileDrop.h"
#include "platform/controls/Form.h"
#include "tests/controls/QtTestSupport.h"
#include "tests/fixtures/TestSupport.h"

namespace {

// A file manager offers a copy, a move and a link and proposes the move when the user holds
// Shift (and on some desktops always); a source that honours a move deletes the file once the
// drop ends. The window only reads the picture, so it takes every drop as a copy, and refuses a
// source that offers no copy at all.
TEST(FileDrop, ADropIsTakenAsACopyWhateverTheSourceProposes) {
    TestApplication();
    TTempDir dir;
    WriteText(dir / "logo.bmp", "");
    TForm form;
    std::vector<std::string> dropped;
    form.OnDropFile = [&](TObject*, const std::string& path) { dropped.push_back(path); };
    const struct {
        Qt::DropActions offered;
        Qt::KeyboardModifiers held;  // what makes the source propose a move, a link or a copy
        bool taken;
    } cases[] = {
        {Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::NoModifier, true},
        {Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::ShiftModifier, true},
        {Qt::CopyAction | Qt::MoveAction, Qt::ShiftModifier, true},
        {Qt::CopyAction | Qt::LinkAction, Qt::ControlModifier | Qt::ShiftModifier, true},
        {Qt::CopyAction, Qt::NoModifier, true},
        {Qt::MoveAction, Qt::NoModifier, false},
        {Qt::MoveAction | Qt::LinkAction, Qt::ShiftModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "offered " << c.offered.toInt() << ", held " << c.held.toInt());
        QMimeData data;
        PutUriList(data, {dir / "logo.bmp"});
        const QPoint at = form.rect().center();
        QDragEnterEvent enter(at, c.offered, &data, Qt::LeftButton, c.held);
        QApplication::sendEvent(&form, &enter);
        QDragMoveEvent move(at, c.offered, &data, Qt::LeftButton, c.held);
        QApplication::sendEvent(&form, &move);
        QDropEvent drop(QPointF(at), c.offered, &data, Qt::LeftButton, c.held);
        QApplication::sendEvent(&form, &drop);
        dropped.clear();
        QCoreApplication::processEvents();
        for (const QDropEvent* event :
             {static_cast<QDropEvent*>(&enter), static_cast<QDropEvent*>(&move), &drop}) {
            EXPECT_EQ(event->isAccepted(), c.taken);
            if (c.taken) {
                EXPECT_EQ(event->dropAction(), Qt::CopyAction);
            }
        }
        EXPECT_EQ(dropped.size(), c.taken ? 1u : 0u);
    }
}

}  // namespace
