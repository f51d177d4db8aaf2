#include "platform/controls/win32/DisplayText.h"

#include "platform/controls/win32/WideText.h"

std::string DisplayText(std::string_view pathBytes) { return Utf8Text(WideText(pathBytes)); }
