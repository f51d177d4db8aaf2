/*
 * Invalid sequences become replacement characters on the way through UTF-16 and back.
 */
#include "platform/controls/win32/DisplayText.h"

#include "platform/files/windows/WindowsPaths.h"

std::string DisplayText(std::string_view pathBytes) { return Utf8Of(WideOf(pathBytes)); }
