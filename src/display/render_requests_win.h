#pragma once

// The render thread never waits for the UI thread. What it wants done to the
// clock window (a resize, a pull back onto the screen, the frame-rate texts)
// it posts to that window; the UI thread carries the requests out in the
// order they were posted, so a keep-on-screen after a resize sees the new size.

#include "win32.h"

inline constexpr UINT WM_RENDER_RESIZE = WM_APP + 1;          // wParam width, lParam height
inline constexpr UINT WM_RENDER_KEEP_ON_SCREEN = WM_APP + 2;  // no arguments
inline constexpr UINT WM_RENDER_SHOW_RATE = WM_APP + 3;       // wParam: the rate's float bits

void PostResize(HWND window, int width, int height);
void PostKeepOnScreen(HWND window);
void PostRateTexts(HWND window, float measuredFps);

// Carries out one posted request; a window procedure that hosts the renderer
// calls this first. True when the message was one of the requests above.
bool HandleRenderRequest(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
