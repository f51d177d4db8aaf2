#pragma once

#include <QString>

class QApplication;

// The studio's language: Qt's own texts and the studio's in Japanese under a Japanese locale,
// English otherwise. `studioFolder` holds the studio's compiled catalogue (studio_ja.qm).
void TakeStudioTranslations(QApplication& application, const QString& studioFolder);

// Where the studio's catalogue lies beside the running program: ../share/oledcoe-studio, or the
// build folder of the program.
QString StudioCatalogueFolder();
