#pragma once

// Scoped holders for platform handles that must be given back.

#include "win32.h"

// A window's device context (GetDC) for the length of a scope; released with
// ReleaseDC. get() is null when none could be had.
class WindowDC {
 public:
  explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDC() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};
