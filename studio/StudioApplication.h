#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QString>

class QApplication;
class QIcon;
class QTranslator;

// The studio's language: Qt's own texts and the studio's in Japanese under a Japanese locale,
// English otherwise. `studioFolder` holds the studio's compiled catalogue (studio_ja.qm). Gives the
// translators it installed.
std::vector<QTranslator*> TakeStudioTranslations(QApplication& application,
                                                 const QString& studioFolder);

// Qt's picture plugins (GIF, JPEG, ICO...) are of no use to the studio, which reads pictures
// itself, yet the first icon Qt reads (the menu bar's, a PNG it has built in) loads every one of
// them. Until the returned call, no plugin is found; the style is made first, so that a style
// plugin still is.
std::function<void()> DeferQtPlugins();

// oled2coe's words for an English text of its catalogue in the language taken, or the text.
std::string StudioCatalogueText(const std::string& english);

// Where the studio's catalogue lies beside the running program: ../share/oledcoe-studio, or the
// build folder of the program.
QString StudioCatalogueFolder();

// The program's own icon at the icon theme's sizes, from the program's resources, read only when a
// size is drawn: looking the name up in the desktop's icon theme would parse every theme's index
// first, a tenth of the start-up. Null in a program built without the resources (the tests).
QIcon StudioIcon();
