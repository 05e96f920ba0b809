#pragma once

// Window and dialog procedures are called by the platform, which knows
// nothing of C++ exceptions: one escaping into it ends the process. Each of
// the program's procedures is its handler wrapped here; an exception stops
// at this boundary and the message counts as handled.

#include "win32.h"

template <LRESULT (*Handle)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK GuardedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    return Handle(window, message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

template <INT_PTR (*Handle)(HWND, UINT, WPARAM, LPARAM)>
INT_PTR CALLBACK GuardedDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    return Handle(dialog, message, wParam, lParam);
  } catch (...) {
    return FALSE;
  }
}
