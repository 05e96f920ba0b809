#pragma once

// The render thread never waits for the UI thread. What it wants done to the
// clock window (a resize, a pull back onto the screen, the frame-rate texts)
// it notes in the window's requests and then posts the request's message
// to that window; the UI thread carries out what is noted when a message
// arrives. The messages (window_messages_win.h) carry nothing: the size is
// the renderer's last fit, read under its lock, the rate is the one the note
// holds, and the label the rate goes into is the one the UI thread itself
// was given by the settings dialog. Any program may post these messages too,
// with any parameters; one that finds nothing noted does nothing.
//
// This is the render thread's side; the UI thread's, which carries the
// requests out, is app/render_request_handler_win.h, beside the clock window.

#include <atomic>

#include "base/win32.h"
#include "base/window_messages_win.h"

// What the render thread has asked of the window's thread and that is not
// yet done. Each flag is raised (release) after what it asks for is in
// place, before its message is posted, and taken (exchanged for false) by
// the window's thread, which then does it once however many messages came.
struct RenderRequests {
  std::atomic<bool> resize{false};        // to the size of the last fit
  std::atomic<bool> keepOnScreen{false};  // pulled wholly onto its monitor
  std::atomic<bool> keepInSight{false};   // brought onto a monitor if it lies on none
  std::atomic<bool> showRate{false};      // measuredFps into the title and the label
  std::atomic<float> measuredFps{0.0f};   // the last rate measured
};

// Raised after what it announces is in place, then the message goes.
inline void AskWindowThread(std::atomic<bool>& request, HWND window, UINT message) {
  request.store(true, std::memory_order_release);
  PostMessageW(window, message, 0, 0);
}

// Render thread. A resize is to the size of the renderer's last fit, asked
// for when the fit says the window needs it.
inline void PostResize(RenderRequests& requests, HWND window) {
  AskWindowThread(requests.resize, window, WM_RENDER_RESIZE);
}

inline void PostKeepOnScreen(RenderRequests& requests, HWND window) {
  AskWindowThread(requests.keepOnScreen, window, WM_RENDER_KEEP_ON_SCREEN);
}

inline void PostKeepInSight(RenderRequests& requests, HWND window) {
  AskWindowThread(requests.keepInSight, window, WM_RENDER_KEEP_IN_SIGHT);
}

inline void PostRateTexts(RenderRequests& requests, HWND window, float measuredFps) {
  requests.measuredFps.store(measuredFps, std::memory_order_relaxed);
  AskWindowThread(requests.showRate, window, WM_RENDER_SHOW_RATE);
}
