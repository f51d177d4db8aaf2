#include "platform/controls/SystemColours.h"

std::optional<QPalette::ColorRole> PaletteRoleOf(TColor colour) {
    // A dialog's face is the window colour of the desktop's palette, which Qt's own buttons
    // are drawn to match.
    if (colour == clBtnFace) return QPalette::Window;
    return std::nullopt;
}
