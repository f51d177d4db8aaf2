#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/InkGrid.h"

// How a picture's pixels become ink. The defaults are the window's rule: the top-left region,
// only pure white is blank, beyond the picture's edges is ink.
struct TInkOptions {};

// The panel's size in pixels.
struct TPanelSize {
    int width = 128;
    int height = 32;
};

// One line of warning, without the program's name in front.
using TWarn = std::function<void(const std::string& line)>;

// The panel-sized ink grids of a picture as it shows, before any turn: one, or each frame of an
// animation when allFrames. Failures are exceptions of the Exception family.
std::vector<TInkGrid> InkGridsOf(const std::string& picturePath, TPanelSize panel,
                                 const TInkOptions& options, bool allFrames, const TWarn& warn);
