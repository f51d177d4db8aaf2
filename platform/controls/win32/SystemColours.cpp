#include "platform/controls/win32/SystemColours.h"

#include "platform/controls/win32/SystemApi.h"

TColor ColourShown(TColor colour) {
    if ((colour & clSystemColor) != clSystemColor) return colour;
    return static_cast<TColor>(GetSysColor(static_cast<int>(colour & 0xFF)));
}
