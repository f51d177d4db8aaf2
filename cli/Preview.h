#pragma once

#include <string>

#include "core/InkGrid.h"

// A panel's frame as text for a terminal, the way the window's preview shows the turned frame:
// Height() / 2 lines of Width() characters (16 of 128 for the window's panel), each line two pixel
// rows. Ink in both rows is a full block, in the upper or lower row only an upper or lower half
// block, and blank in both a space. UTF-8, LF line ends.
std::string PreviewText(const TInkGrid& panel);
