#pragma once

// The render thread: formats the clock text, draws it every frame, refits the
// window, plays the hourly chime, steps the About hue and holds the frame rate.

#include <cstdint>

#include "base/win32.h"
#include "frames/frame_wait_win.h"
#include "frames/render_requests_win.h"
#include "frames/render_signals_win.h"
#include "render/renderer_win.h"
#include "settings/settings.h"

// Called by the render thread at the end of every frame, after its sleep, with
// the counter value that ended the frame. For measurements.
using FrameEndObserver = void (*)(std::int64_t frameEnd);

// What one render thread works with: the window it draws, the renderer it
// draws with, the requests it notes for the window's thread, the signals it
// reads and answers, the settings it copies every
// frame, an optional observer of its frame ends and how it waits between
// frames. The program passes its own globals; tests and benchmarks pass
// their own instances.
struct RenderThreadContext {
  HWND window;
  Renderer* renderer;        // the one the window's requests present (HandleRenderRequest)
  RenderRequests* requests;  // the ones the window's thread carries out
  RenderSignals* signals;
  const SharedSettings* settings;
  FrameEndObserver frameEndObserver = nullptr;
  FrameWait frameWait = FrameWait::Best;
};

// Runs frames until context.signals->stopRequested; returns 0.
DWORD RunRenderThread(const RenderThreadContext& context);

// Thread routine for CreateThread with a RenderThreadContext* parameter that
// outlives the thread.
DWORD WINAPI RenderThreadWithContext(LPVOID context);
