#pragma once

// Window and dialog procedures are called by the platform, which knows
// nothing of C++ exceptions: one escaping into it ends the process. Each of
// the program's procedures is its handler wrapped here; an exception stops
// at this boundary and the message counts as handled.

#include "base/win32.h"

template <class Result, Result (*Handle)(HWND, UINT, WPARAM, LPARAM), Result Handled>
Result CallGuarded(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    return Handle(window, message, wParam, lParam);
  } catch (...) {
    return Handled;
  }
}

template <LRESULT (*Handle)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK GuardedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return CallGuarded<LRESULT, Handle, 0>(window, message, wParam, lParam);
}

template <INT_PTR (*Handle)(HWND, UINT, WPARAM, LPARAM)>
INT_PTR CALLBACK GuardedDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return CallGuarded<INT_PTR, Handle, FALSE>(dialog, message, wParam, lParam);
}

// The hook procedure of a common dialog (the colour and font choosers); 0
// hands the message on to the chooser's own handling.
template <UINT_PTR (*Handle)(HWND, UINT, WPARAM, LPARAM)>
UINT_PTR CALLBACK GuardedHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return CallGuarded<UINT_PTR, Handle, 0>(dialog, message, wParam, lParam);
}
