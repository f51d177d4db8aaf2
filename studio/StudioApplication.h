#pragma once

#include <vector>

#include <QString>

class QApplication;
class QTranslator;

// The studio's language: Qt's own texts and the studio's in Japanese under a Japanese locale,
// English otherwise. `studioFolder` holds the studio's compiled catalogue (studio_ja.qm). Gives the
// translators it installed.
std::vector<QTranslator*> TakeStudioTranslations(QApplication& application,
                                                 const QString& studioFolder);

// Where the studio's catalogue lies beside the running program: ../share/oledcoe-studio, or the
// build folder of the program.
QString StudioCatalogueFolder();
