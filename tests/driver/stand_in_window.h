#pragma once

// A borderless popup window of the tests' own class, standing in for the
// clock window (whose classes a test must never register: a quenmo.exe
// started meanwhile would think another instance runs).

#include <array>

#include "base/win32.h"

// left, top, right, bottom: printable and comparable in assertions.
using WindowBox = std::array<LONG, 4>;
WindowBox BoxOf(const RECT& rect);
WindowBox WindowBoxOf(HWND window);  // GetWindowRect
WindowBox DesktopBox();

// Its title, which nothing here changes.
inline constexpr wchar_t StandInWindowTitle[] = L"Quenmo test window";

// Created hidden on the calling thread, destroyed with the object on that
// thread; its class paints black and handles nothing else itself (a window
// that paints otherwise subclasses it, as TestWindow does). Keep it on the
// test's thread unless it needs a message loop of its own: SetWindowPos on a
// window of one's own thread is carried out before the call returns.
class StandInWindow {
 public:
  StandInWindow(int x, int y, int width, int height, DWORD exStyle = 0);
  ~StandInWindow();
  StandInWindow(const StandInWindow&) = delete;
  StandInWindow& operator=(const StandInWindow&) = delete;

  HWND handle() const { return window_; }
  bool topmost() const;

 private:
  HWND window_;
};
