// oledcoe-studio [PICTURE...|MEMORY-FILE]: the live editor window.
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

#include "studio/StudioApplication.h"
#include "studio/StudioWindow.h"

namespace {

constexpr const char* kHelpText =
    "Usage: %s [OPTION]... [PICTURE...|MEMORY-FILE]\n"
    "Open the live editor: every option of oled2coe adjusted beside a preview of the\n"
    "panel as it lights. The PICTUREs (frames of one memory when there are several)\n"
    "or the MEMORY-FILE are opened as the window shows.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "      --         end of the options: a file after it may start with '-'\n"
    "\n"
    "The window's own options (-platform, -style, ...) are Qt's.\n";

enum class TAsked { Window, Help, Version };

// --help and --version are answered before Qt starts, so that they need no display. The first of
// them wins, as with the GNU tools.
TAsked AskedOf(int argc, char* argv[]) {
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--") == 0) break;
        if (std::strcmp(argv[k], "--help") == 0) return TAsked::Help;
        if (std::strcmp(argv[k], "--version") == 0) return TAsked::Version;
    }
    return TAsked::Window;
}

}  // namespace

int main(int argc, char* argv[]) {
    const char* program = "oledcoe-studio";
    switch (AskedOf(argc, argv)) {
        case TAsked::Help:
            std::printf(kHelpText, program);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case TAsked::Version:
            std::printf("%s (" OLED_PACKAGE_NAME ") " OLED_PACKAGE_VERSION "\n", program);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case TAsked::Window:
            break;
    }
    QApplication application(argc, argv);
    QApplication::setOrganizationName("oledcoe");
    QApplication::setApplicationName("oledcoe-studio");
    QApplication::setDesktopFileName("org.oledcoe.studio");
    TakeStudioTranslations(application, StudioCatalogueFolder());

    QStringList paths;
    bool options = true;
    for (const QString& argument : QApplication::arguments().mid(1)) {
        if (options && argument == QStringLiteral("--")) {
            options = false;
            continue;
        }
        paths << QFileInfo(argument).absoluteFilePath();
    }
    // What the first paint doesn't need comes after it.
    std::function<void()> findPlugins = DeferQtPlugins();
    TStudioWindow window;
    window.firstPainted = [&findPlugins] { std::exchange(findPlugins, {})(); };
    // The picture is read before the first paint, so the window shows with it.
    if (!paths.isEmpty()) window.OpenFiles(paths);
    QApplication::setWindowIcon(StudioIcon());
    window.show();
    return QApplication::exec();
}
