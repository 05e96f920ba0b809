#pragma once

// What the UI thread tells the render thread, and what the render thread
// hands back, without a lock. Each flag is written after the data it
// announces: writers store with release ordering, the render thread loads (or
// exchanges) with acquire ordering.

#include <atomic>
#include <cstdint>

#include "base/win32.h"

struct RenderSignals {
  // UI thread at close, never cleared; read by the render loop at the end of
  // every frame.
  std::atomic<bool> stopRequested{false};
  // UI thread after the settings it announces are written (the settings
  // dialog's OK, a font choice); taken and cleared by the render loop, which
  // then refits.
  std::atomic<bool> settingsApplied{false};
  // UI thread on a font choice, before settingsApplied; taken by the render
  // loop before it reads LOGFONT, which then makes the font anew.
  std::atomic<bool> fontChanged{false};
  // UI thread from the left-button press to its release on the clock window;
  // the frames drawn meanwhile show a sunken edge.
  std::atomic<bool> dragging{false};
  // The DPI of the monitor the clock window is on, as the system answers
  // for the window (WindowDpi): set by the UI thread before the render thread
  // starts and again at WM_DPICHANGED, whose own DPI is not taken. The render
  // loop reads it every frame and, when it differs from the renderer's,
  // makes the font anew at it and refits.
  std::atomic<int> windowDpi{96};
  // UI thread at WM_DISPLAYCHANGE (a monitor came or went, a resolution
  // changed), after it has kept the window on the monitors as they are now;
  // taken by the render loop, which refits (the margins are held to the
  // window's monitor) and keeps the window on the screen again.
  std::atomic<bool> displayChanged{false};

  // The controls the clock writes to while their dialog is open; null
  // otherwise. The dialog stores its control when it opens; the clock window
  // clears it when the dialog has returned.
  std::atomic<HWND> aboutHueText{nullptr};  // repainted by the render thread at each hue step
  // Shows the measured frame rate: written by the UI thread itself when it
  // carries out the render thread's request to show a rate
  // (app/render_request_handler_win.h); the render thread does not read it.
  std::atomic<HWND> rateLabel{nullptr};

  // Render thread: the About text's hue in degrees (even, 0 to 358), stepped
  // every frame while aboutHueText is set; read by the About dialog.
  std::atomic<std::int32_t> aboutHue{0};
};

// The clock's own signals, between its UI thread and its render thread.
extern RenderSignals renderSignals;
