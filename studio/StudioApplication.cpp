#include "studio/StudioApplication.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void TakeStudioTranslations(QApplication& application, const QString& studioFolder) {
    const QLocale locale;
    if (locale.language() != QLocale::Japanese) return;
    // Qt's own dialogs and buttons, as the window takes them; without the package they stay
    // English and the studio still works.
    auto* qt = new QTranslator(&application);
    if (qt->load(locale, "qt", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    auto* own = new QTranslator(&application);
    if (own->load(locale, "studio", "_", studioFolder))
        QCoreApplication::installTranslator(own);
    else
        delete own;
}

QString StudioCatalogueFolder() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString installed = QDir(programFolder).filePath("../share/oledcoe-studio");
    if (QFileInfo::exists(installed + "/studio_ja.qm")) return QDir::cleanPath(installed);
    return programFolder;
}
