#pragma once

// Scoped holders for platform handles that must be given back: a window's
// device context, an object selected into a device context, a loaded menu.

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

// A GDI object selected into a device context. It owns the object it was
// given and remembers the one the selection displaced; Reset() selects the
// displaced object back before it deletes its own, so the device context
// never holds a deleted object. A replacement is selected while the device
// context holds the displaced object again, so previous() keeps naming the
// device context's own first object for as long as this holder is used.
// An object that could not be made (null) is held as absent and selects
// nothing.
template <class Handle>
class SelectedObject {
 public:
  SelectedObject() = default;
  ~SelectedObject() { Reset(); }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

  // Deletes the object held (if any) and selects made into dc in its place.
  void Replace(HDC dc, Handle made) {
    Reset();
    dc_ = dc;
    current_ = made;
    if (made != nullptr) previous_ = static_cast<Handle>(SelectObject(dc, made));
  }
  // Selects the displaced object back and deletes the one held; once.
  void Reset() {
    if (current_ == nullptr) return;
    SelectObject(dc_, previous_);
    DeleteObject(current_);
    current_ = nullptr;
  }
  // Forgets the device context's first object too (after the DC is gone).
  void Forget() {
    Reset();
    previous_ = nullptr;
    dc_ = nullptr;
  }
  Handle get() const { return current_; }
  Handle previous() const { return previous_; }

 private:
  HDC dc_ = nullptr;
  Handle current_ = nullptr;
  Handle previous_ = nullptr;
};

// A menu resource for the length of a scope (LoadMenuW, DestroyMenu).
class LoadedMenu {
 public:
  LoadedMenu(HINSTANCE instance, int id) : menu_(LoadMenuW(instance, MAKEINTRESOURCEW(id))) {}
  ~LoadedMenu() {
    if (menu_ != nullptr) DestroyMenu(menu_);
  }
  LoadedMenu(const LoadedMenu&) = delete;
  LoadedMenu& operator=(const LoadedMenu&) = delete;
  HMENU SubMenu(int position) const { return GetSubMenu(menu_, position); }

 private:
  HMENU menu_;
};
