#pragma once

// The render thread never waits for the UI thread. What it wants done to the
// clock window (a resize, a pull back onto the screen, the frame-rate texts)
// it posts to that window; the UI thread carries the requests out in the
// order they were posted, so a keep-on-screen after a resize sees the new size.
// The messages are listed in window_messages_win.h.

#include "win32.h"

void PostResize(HWND window, int width, int height);
void PostKeepOnScreen(HWND window);
// The rate goes into the window's title and, when label is not null, into
// the settings dialog's rate label.
void PostRateTexts(HWND window, float measuredFps, HWND label);

struct Renderer;

// Carries out one posted request; a window procedure that hosts the renderer
// calls this first, with that renderer (a resize shows its back buffer). True
// when the message was one of the requests above.
bool HandleRenderRequest(Renderer& renderer, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
