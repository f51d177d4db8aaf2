#pragma once

#include <QList>
#include <QRect>

// Where a window of `bounds` opens among screens of the given areas: where it was designed to
// when it lies wholly on one of them; otherwise moved the least distance that puts it wholly on
// the screen that holds its top-left corner (or the one nearest to it). A window larger than that
// screen keeps to its top-left corner, so that its title bar stays in reach.
QRect PlacedOnScreen(QRect bounds, const QList<QRect>& screens);
