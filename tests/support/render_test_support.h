#pragma once

// Shared pieces of the renderer and render-thread tests: settings with a font
// that draws without anti-aliasing (every pixel is either the background or
// the text colour), the text as the platform draws it on its own, and a
// render thread with signals and settings of its own.

#include <atomic>
#include <cstdint>
#include <string>

#include "../shared/text_fields.h"
#include "base/win32.h"
#include "frames/render_thread_win.h"
#include "screen_pixels.h"
#include "settings/settings.h"

inline constexpr COLORREF TestBackground = RGB(0x20, 0x40, 0x80);  // not a system colour
inline constexpr COLORREF TestText = RGB(0xF0, 0xD0, 0x10);

LogFontRecord TestFont(std::int32_t height = -20, const char16_t* face = DefaultFontFace);
// Defaults, with TestFont, TestBackground, TestText and no frame edge.
Settings RendererTestSettings();

// GetTextExtentPoint32W of text in font, measured on a DC of its own.
SIZE MeasureText(const LogFontRecord& font, const std::u16string& text);
// The text drawn by TextOutW at 0, 0 on a background-filled image of its extent.
PixelImage ReferenceText(const LogFontRecord& font, const std::u16string& text, COLORREF background,
                         COLORREF color);

// A render thread on a window of the test's, drawing with the test's renderer
// (a TestWindow's own, so its resizes present it), with its own signals and
// settings (the test changes them as the UI thread would) and a count of the
// frames it has ended, or an observer of the test's own in place of that
// count, and waiting between frames as wait says. Stopped, if still running,
// when it goes away.
class RenderThreadRun {
 public:
  RenderThreadRun(HWND window, Renderer& renderer, RenderRequests& requests, const Settings& settings,
                  FrameEndObserver observer = nullptr, FrameWait wait = FrameWait::Best);
  ~RenderThreadRun();
  RenderThreadRun(const RenderThreadRun&) = delete;
  RenderThreadRun& operator=(const RenderThreadRun&) = delete;

  // Starts the thread; false when it could not be created.
  bool Start();
  // Sets stopRequested, waits for the thread and returns its exit code
  // (1234 when it did not end within ten seconds).
  unsigned long Stop();
  // The frames ended so far, counted when no observer of the test's own was given.
  int FramesEnded() const;

  RenderSignals signals;
  SharedSettings settings;

 private:
  RenderThreadContext context_;
  HANDLE thread_ = nullptr;
};
