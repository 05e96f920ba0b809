#pragma once

// The program's private window messages, in one list so that no two share a
// number.

#include "base/win32.h"

// The tray icon's callback (WM_USER + 10); lParam carries the mouse message
// at the icon.
inline constexpr UINT WM_TRAY_CALLBACK = WM_USER + 10;

// Requests the render thread posts to the clock window, without parameters:
// what each asks for is noted in the renderer (frames/render_requests_win.h).
inline constexpr UINT WM_RENDER_RESIZE = WM_APP + 1;          // to the size of the last fit
inline constexpr UINT WM_RENDER_KEEP_ON_SCREEN = WM_APP + 2;  // pulled inside the desktop
inline constexpr UINT WM_RENDER_SHOW_RATE = WM_APP + 3;       // the measured rate in the title and the label
inline constexpr UINT WM_RENDER_KEEP_IN_SIGHT = WM_APP + 4;   // onto a monitor if it lies on none
