#pragma once

// A window for renderer tests (and the benchmarks that draw on a window): a
// stand-in window (stand_in_window.h) owned by a thread of its own that pumps
// messages and carries out the renderer's posted requests, as the clock
// window's UI thread does.

#include <atomic>
#include <string>
#include <string_view>
#include <thread>

#include "base/win32.h"
#include "frames/render_requests_win.h"
#include "render/renderer_win.h"

class TestWindow {
 public:
  // Creates the window at x, y with the given size, shown and topmost, with
  // the stand-in's title (StandInWindowTitle). Its thread answers paint messages as the clock window does,
  // from the renderer's back buffer, and paints in fill while the renderer
  // has none.
  TestWindow(int x, int y, int width, int height, COLORREF fill = RGB(0xFF, 0x00, 0xFF));
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  HWND handle() const { return window_; }
  // The renderer that draws into this window: the one its resize requests
  // present. A test makes, uses and releases it on the window as the clock's
  // render thread does with the clock's.
  Renderer& renderer() { return renderer_; }
  // The requests its thread carries out, as the clock window's thread does
  // the render thread's.
  RenderRequests& requests() { return requests_; }

  // Waits until the window's thread has handled everything posted to it so
  // far (it answers a posted marker, so queue order makes this a fence).
  // Not reached within 10 s fails the test.
  void WaitForPostedRequests() const;
  // Posts a request that keeps the window's thread busy for milliseconds,
  // after it has set the window's title to title. Returns at once.
  void BlockThread(DWORD milliseconds, const wchar_t* title) const;
  // Waits until a BlockThread request has ended; not within 30 s fails the test.
  void WaitUntilUnblocked() const;

  // The label the window's thread writes each measured rate into, as the
  // clock window writes it into the settings dialog's; null for none.
  void ShowRateIn(HWND label) { rateLabel_.store(label); }

  // Adds a child control with this id, made on the window's thread: a
  // STATIC text control, or one that counts its repaints.
  HWND AddStaticChild(int id);
  HWND AddPaintCountingChild(int id);
  int childPaints() const { return childPaints_.load(); }

  // What the window's thread has seen.
  int resizeRequests() const { return resizeRequests_.load(); }
  // The resize requests after whose handling part of the window was still
  // left to a paint message (its update region was not empty).
  int resizesLeftToPaint() const { return resizesLeftToPaint_.load(); }
  int sizeChanges() const { return sizeChanges_.load(); }

  RECT ScreenRect() const;
  // The title without sending a message (safe while the thread is busy).
  std::wstring TitleWithoutMessage() const;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ChildProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND AddChild(int id, bool countsPaints);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Run(int x, int y, int width, int height);

  Renderer renderer_;
  RenderRequests requests_;
  COLORREF fill_;
  HBRUSH fillBrush_ = nullptr;
  HWND window_ = nullptr;
  HANDLE ready_ = nullptr;
  HANDLE unblocked_ = nullptr;
  std::atomic<HWND> rateLabel_{nullptr};
  std::atomic<int> resizeRequests_{0};
  std::atomic<int> resizesLeftToPaint_{0};
  std::atomic<int> sizeChanges_{0};
  std::atomic<int> childPaints_{0};
  std::thread thread_;
};

// As the render thread makes the renderer and refits it: on window, with its
// renderer, and the resize asked of the window's thread when the fit needs
// one (wait for it with WaitForPostedRequests).
void InitRendererOn(TestWindow& window, const Settings& settings, std::u16string_view text, int dpi);
void FitRendererOn(TestWindow& window, std::u16string_view text, const Settings& settings);
