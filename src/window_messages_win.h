#pragma once

// The program's private window messages, in one list so that no two share a
// number.

#include "win32.h"

// The tray icon's callback (WM_USER + 10); lParam carries the mouse message
// at the icon.
inline constexpr UINT WM_TRAY_CALLBACK = WM_USER + 10;

// Requests the render thread posts to the clock window (see
// display/render_requests_win.h).
inline constexpr UINT WM_RENDER_RESIZE = WM_APP + 1;          // wParam width, lParam height
inline constexpr UINT WM_RENDER_KEEP_ON_SCREEN = WM_APP + 2;  // no arguments
inline constexpr UINT WM_RENDER_SHOW_RATE =
    WM_APP + 3;  // wParam: the rate's float bits, lParam: label or null
