#include "platform/controls/win32/SystemColours.h"

// Last: the system's headers rename what they see after them (SystemApi.h).
#include "platform/controls/win32/SystemApi.h"

TColor ColourShown(TColor colour) {
    if ((colour & clSystemColor) != clSystemColor) return colour;
    return static_cast<TColor>(GetSysColor(static_cast<int>(colour & 0xFF)));
}
