#pragma once

// The render thread: formats the clock text, draws it every frame, refits the
// window, plays the hourly chime, steps the About hue and holds the frame rate.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "win32.h"
#include "display/local_time.h"

extern LocalTime NowLocal;                  // render thread only
extern std::u16string ClockText;            // render thread only
extern std::atomic<std::int32_t> aboutHue;  // render thread writes; the About dialog reads

// Called by the render thread at the end of every frame, after its sleep, with
// the counter value that ended the frame; null (the default) calls nothing.
// For measurements (the render benchmark); set it before the thread starts.
using FrameEndObserver = void (*)(std::int64_t frameEnd);
extern std::atomic<FrameEndObserver> frameEndObserver;

// Thread routine; parameter is the clock window. Returns 0 after stopRequested.
DWORD WINAPI RenderThreadProc(LPVOID window);

// Sets a window's text from a printf-style format, bounded to capacity units
// (terminator included): a longer result keeps its first capacity - 1 units.
void SetWindowTextF(HWND window, std::size_t capacity, const wchar_t* format, ...);
