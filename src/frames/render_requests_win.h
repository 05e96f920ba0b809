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

#include <atomic>

#include "win32.h"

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

// The clock window's requests, between its render thread and its UI thread.
extern RenderRequests renderRequests;

struct Renderer;

// Render thread. A resize is to the size of the renderer's last fit, asked
// for when the fit says the window needs it.
void PostResize(RenderRequests& requests, HWND window);
void PostKeepOnScreen(RenderRequests& requests, HWND window);
void PostKeepInSight(RenderRequests& requests, HWND window);
void PostRateTexts(RenderRequests& requests, HWND window, float measuredFps);

// UI thread: carries out what the message asks for, if it is one of the
// requests above and the render thread noted it in requests; a window
// procedure that hosts the renderer calls this first, with that renderer (a
// resize takes its last fit's size and shows its back buffer). The rate goes into the window's title and,
// when rateLabel is not null, into that label (the settings dialog's, while it is open). The message's
// parameters are not read. True when the message was one of the requests, noted or not.
bool HandleRenderRequest(Renderer& renderer, RenderRequests& requests, HWND window, UINT message,
                         HWND rateLabel);
