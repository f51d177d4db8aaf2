#pragma once

#include "core/Colour.h"

// A system colour names an entry of the desktop's palette instead of a fixed colour: its top byte
// marks it as such, its low byte is the system's own index of the entry (GetSysColor's).
inline constexpr TColor clSystemColor = 0xFF000000;
// The face of buttons and dialogs, which forms take as their background.
inline constexpr TColor clBtnFace = clSystemColor | 15;

// The colour as the screen shows it now: a system colour looked up in the desktop's palette.
TColor ColourShown(TColor colour);
