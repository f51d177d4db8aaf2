/*
 * Lets a test drive widgets without a person at the screen: it starts the one application, drags
 * data onto a window and reads back pixels. The message box runner installed at the start appends
 * each box to a list shared by the whole process, and TakeShownBoxes() hands that list over and
 * empties it. A test calls TestApplication() before it makes a widget, since Qt needs the
 * application object first.
 */
#include "tests/controls/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDropEvent>
#include <QPixmap>

#include "tests/fixtures/BitmapBuilder.h"

namespace {

std::vector<TShownBox>& ShownBoxes() {
    static std::vector<TShownBox> boxes;
    return boxes;
}

}  // namespace

TApplication& TestApplication() {
    // Kept to the very end: Qt must not be stopped among the other static destructors.
    static TApplication& application = []() -> TApplication& {
        // Static, because Qt expects argv to stay valid as long as the application object lives.
        static char name[] = "/usr/bin/oledcoe";
        static char* argv[] = {name, nullptr};
        auto& started = *new TApplication(1, argv);
        // CTest names the platform; a test run by hand needs no display either.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" OLED_OFFSCREEN_CONFIG);
        started.Initialize();
        started.SetMessageBoxRunner([](QMessageBox& box) {
            // Null when the box has no OK button; okText is then empty.
            const QAbstractButton* ok = box.button(QMessageBox::Ok);
            ShownBoxes().push_back({box.text().toStdString(), box.windowTitle().toStdString(),
                                    box.icon(), box.standardButtons(),
                                    ok ? ok->text().toStdString() : std::string()});
        });
        return started;
    }();
    return application;
}

std::vector<TShownBox> TakeShownBoxes() { return std::exchange(ShownBoxes(), {}); }

bool DropOnto(QWidget* window, QMimeData& data) {
    const QPoint at = window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    // The drop itself is sent either way, so that it must refuse what the entry refused.
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    QCoreApplication::processEvents();
    // A disagreement fails the calling test but doesn't stop it; the drop's own answer is still
    // returned.
    EXPECT_EQ(enter.isAccepted(), drop.isAccepted()) << "the entry and the drop disagree";
    return drop.isAccepted();
}

void PutUriList(QMimeData& data, const std::vector<std::string>& paths) {
    QByteArray list;
    for (const std::string& path : paths)
        list += "file://" + QByteArray::fromStdString(path).toPercentEncoding("/") + "\r\n";
    data.setData("text/uri-list", list);
}

QImage Seen(QWidget* window, QRect area) {
    return window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

TColor SeenColour(const QImage& image, int x, int y) {
    const QRgb rgb = image.pixel(x, y);
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

std::vector<std::uint8_t> BitmapFile(int width, int height,
                                     const std::function<TColor(int x, int y)>& colourAt) {
    return TBitmapBuilder::Rgb24(width, height, colourAt).File();
}
