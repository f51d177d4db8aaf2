// oledcoe-studio [PICTURE...|MEMORY-FILE]: the live editor window.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "studio/StudioApplication.h"
#include "studio/StudioWindow.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName("oledcoe");
    QApplication::setApplicationName("oledcoe-studio");
    QApplication::setDesktopFileName("org.oledcoe.studio");
    TakeStudioTranslations(application, StudioCatalogueFolder());

    QStringList paths;
    for (const QString& argument : QApplication::arguments().mid(1))
        paths << QFileInfo(argument).absoluteFilePath();
    TStudioWindow window;
    // The picture is read before the first paint, so the window shows with it.
    if (!paths.isEmpty()) window.OpenFiles(paths);
    window.show();
    // The icon theme is looked up once the window is on its way to the screen.
    QTimer::singleShot(0, &window,
                       [] { QApplication::setWindowIcon(QIcon::fromTheme("oledcoe")); });
    return QApplication::exec();
}
