#pragma once

// The UI thread's side of the render requests (frames/render_requests_win.h):
// the window that hosts a renderer carries out what its render thread asked
// for, when the request's message arrives.

#include "base/win32.h"
#include "frames/render_requests_win.h"

// The clock window's requests, between its render thread and its UI thread.
extern RenderRequests renderRequests;

struct Renderer;

// Carries out what the message asks for, if it is one of the requests and
// the render thread noted it in requests; a window procedure that hosts the
// renderer calls this first, with that renderer (a resize takes its last
// fit's size and shows its back buffer). The rate goes into the window's
// title and, when rateLabel is not null, into that label (the settings
// dialog's, while it is open). The message's parameters are not read. True
// when the message was one of the requests, noted or not.
bool HandleRenderRequest(Renderer& renderer, RenderRequests& requests, HWND window, UINT message,
                         HWND rateLabel);
