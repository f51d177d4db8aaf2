#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window of `bounds` opens among screens of the given areas: where it was designed to
// when it lies wholly on one of them; otherwise moved the least distance that puts it wholly on
// the screen that holds its top-left corner (or the one nearest to it). A window larger than that
// screen keeps to its top-left corner, so that its title bar stays in reach.
QRect PlacedOnScreen(QRect bounds, const QList<QRect>& screens);

// The same for a window that may be made smaller: no larger than that screen (never below
// `minimum`), then placed on it.
QRect FittedOnScreen(QRect bounds, QSize minimum, const QList<QRect>& screens);

// The areas of the screens that windows may cover, in the coordinates of widgets: at a scale
// factor, the whole widget pixels that lie wholly on the screen's own pixels (Qt rounds a
// screen's size to the nearest widget pixel, which at a factor of 3 is up to a pixel beyond it).
QList<QRect> ScreenAreas();

// Where a window of outer `bounds` goes among ScreenAreas, as PlacedOnScreen says; at a scale
// factor its frame is taken as wide as the window manager drew it, where Qt's rounding to widget
// pixels would make it up to a pixel narrower and the window overhang the edge it is put against.
QPoint PlacedOnScreen(const QWidget& window, QRect bounds);

// Keeps a window of the toolkit's own making (a dialog) wholly on its screen: as it shows, and
// once more when the window manager has framed it, its outer bounds are fitted onto the screen as
// FittedOnScreen does. A size or place the user then gives it stays.
void KeepOnScreen(QWidget& window);
