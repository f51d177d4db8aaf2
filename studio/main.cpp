// oledcoe-studio [PICTURE...|MEMORY-FILE]: the live editor window.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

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
    QApplication::setWindowIcon(StudioIcon());
    window.show();
    return QApplication::exec();
}
