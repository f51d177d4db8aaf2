#pragma once

#include <optional>

#include <QPalette>

#include "core/Colour.h"

// A system colour names an entry of the desktop's palette instead of a fixed colour: its top byte
// marks it as such, its low byte says which entry. Whatever is painted in one follows the palette,
// a dark one included, and changes with it.
inline constexpr TColor clSystemColor = 0xFF000000;
// The face of buttons and dialogs, which forms take as their background.
inline constexpr TColor clBtnFace = clSystemColor | 15;

// The palette entry a system colour stands for; none for a fixed colour.
std::optional<QPalette::ColorRole> PaletteRoleOf(TColor colour);
