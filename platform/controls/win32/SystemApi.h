#pragma once

// The system's headers, included after every header of ours: they define RGB and FormatMessage
// as macros, which would rename the program's own functions.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#undef RGB
#undef FormatMessage

// The window classes of ours.
inline constexpr const wchar_t* kFormClass = L"OledcoeForm";
inline constexpr const wchar_t* kImageClass = L"OledcoeImage";

// A handler posted to a window, run when the loop gets to it.
inline constexpr UINT kPostedHandlerMessage = WM_APP + 1;
