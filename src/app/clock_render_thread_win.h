#pragma once

// The clock's one render thread, on clockWindow with the process's renderer
// (clockRenderer), signals (renderSignals) and settings (sharedSettings):
// started by wWinMain once the settings have placed and shown the window,
// stopped by the clock's end before the window goes.

#include "base/win32.h"

// Starts the thread; false when it cannot be created.
bool StartClockRenderThread();

// The thread while it may still run, or null: never started, or ended and
// waited for.
HANDLE ClockRenderThread();

// Sets stopRequested and waits until the thread has ended: it finishes the
// frame in progress (a second at most at one frame a second) and frees its
// drawing objects and the window's DC. Messages that other threads send to
// this thread's windows are answered meanwhile. After 3 s it gives up and
// answers false; the thread then still runs (ClockRenderThread() stays set),
// and the process has to end without returning from wWinMain.
bool StopClockRenderThread();
