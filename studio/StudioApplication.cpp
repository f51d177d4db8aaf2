/*
 * Helper functions for the studio's start: installing the Japanese catalogues, holding back Qt's
 * plugins, finding the catalogue's folder and gathering the icon. TakeStudioTranslations installs
 * what StudioCatalogueText later looks up, so the lookup gives English until it has run.
 */
#include "studio/StudioApplication.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <string>
#include <tuple>

std::vector<QTranslator*> TakeStudioTranslations(QApplication& application,
                                                 const QString& studioFolder) {
    std::vector<QTranslator*> installed;
    const QLocale locale;
    if (locale.language() != QLocale::Japanese) return installed;
    // Qt's own dialogs and buttons, as the window takes them; without the package they stay
    // English and the studio still works.
    // oled2coe's catalogue too, for the failures' texts and reasons (in the empty context).
    auto* qt = new QTranslator(&application);
    auto* own = new QTranslator(&application);
    auto* messages = new QTranslator(&application);
    for (const auto& [translator, name, folder] :
         {std::tuple{qt, "qt", QLibraryInfo::path(QLibraryInfo::TranslationsPath)},
          std::tuple{own, "studio", studioFolder},
          std::tuple{messages, "oled2coe", studioFolder}}) {
        // The locale's names are tried after the prefix, such as studio_ja. A catalogue that
        // doesn't load is deleted and left out of the result, and the others still count.
        if (translator->load(locale, name, "_", folder)) {
            QCoreApplication::installTranslator(translator);
            installed.push_back(translator);
        } else {
            delete translator;
        }
    }
    return installed;
}

std::function<void()> DeferQtPlugins() {
    QApplication::style();
    const QStringList paths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    // The paths are captured by value, so the returned call restores them whenever it is made.
    return [paths] { QCoreApplication::setLibraryPaths(paths); };
}

std::string StudioCatalogueText(const std::string& english) {
    // An empty context, as these texts have in their catalogue; translate gives the English back
    // when no installed translator knows it.
    const QString text = QCoreApplication::translate("", english.c_str());
    return text.isEmpty() ? english : text.toStdString();
}

QString StudioCatalogueFolder() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString installed = QDir(programFolder).filePath("../share/oledcoe-studio");
    if (QFileInfo::exists(installed + "/studio_ja.qm")) return QDir::cleanPath(installed);
    return programFolder;
}

QIcon StudioIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        // Both places take the one number: 16 gives the folder 16x16.
        const QString file = QStringLiteral(":/icons/%1x%1/org.oledcoe.studio.png").arg(size);
        if (QFileInfo::exists(file)) icon.addFile(file, QSize(size, size));
    }
    return icon;
}
