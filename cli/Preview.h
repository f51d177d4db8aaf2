#pragma once

#include <string>

#include "core/MonoFrame.h"

// The frame as text for a terminal, the way the window's preview shows the turned frame: 16 lines
// of 128 characters, each line two pixel rows. Ink in both rows is a full block, in the upper or
// lower row only an upper or lower half block, and blank in both a space. UTF-8, LF line ends.
std::string PreviewText(const TMonoFrame& frame);
