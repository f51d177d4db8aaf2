#include "tests/controls/QtTestSupport.h"

#include <QApplication>
#include <QPixmap>

#include "tests/fixtures/BitmapBuilder.h"

namespace {

std::vector<TShownBox>& ShownBoxes() {
    static std::vector<TShownBox> boxes;
    return boxes;
}

}  // namespace

TApplication& TestApplication() {
    static char name[] = "/usr/bin/oledcoe";
    static char* argv[] = {name, nullptr};
    // Kept to the very end: Qt must not be stopped among the other static destructors.
    static TApplication& application = *new TApplication(1, argv);
    if (!application.Initialized()) {
        // CTest names the platform; a test run by hand needs no display either.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        application.Initialize();
        application.SetMessageBoxRunner([](QMessageBox& box) {
            ShownBoxes().push_back({box.text().toStdString(), box.windowTitle().toStdString(),
                                    box.icon(), box.standardButtons()});
        });
    }
    return application;
}

std::vector<TShownBox> TakeShownBoxes() { return std::exchange(ShownBoxes(), {}); }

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
