#pragma once

// Scoped holders for platform handles that must be given back: a window's
// device context (for a scope, or kept for a drawing thread's life), a memory
// device context, a GDI object or an icon, an object selected
// into a device context, a loaded menu, an open file.

#include "base/win32.h"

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

// A window's device context kept for as long as the holder lives, for a
// thread that draws into the window again and again: taken (GetDC) by the
// first get() that finds none held, so a refused one is asked for again at
// the next use, and released with ReleaseDC when the holder goes away. The
// platform keeps its visible region up to date as the window moves and
// resizes. Only the thread that holds it draws with it; other code that
// paints the window gets a device context of its own.
class KeptWindowDC {
 public:
  explicit KeptWindowDC(HWND window) : window_(window) {}
  ~KeptWindowDC() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  KeptWindowDC(const KeptWindowDC&) = delete;
  KeptWindowDC& operator=(const KeptWindowDC&) = delete;
  HDC get() {
    if (dc_ == nullptr) dc_ = GetDC(window_);
    return dc_;
  }

 private:
  HWND window_;
  HDC dc_ = nullptr;
};

// A memory device context compatible with another device context
// (CreateCompatibleDC), deleted with DeleteDC. get() is null while none is
// held: before the first creation, after Reset() or when the platform
// refused one. Objects selected into it must be selected out before the
// holder deletes it (SelectedObject holders declared after this one are).
class MemoryDC {
 public:
  MemoryDC() = default;
  ~MemoryDC() { Reset(); }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;

  // Deletes the device context held (if any) and creates one compatible
  // with compatibleWith (null: with the screen).
  void CreateCompatibleWith(HDC compatibleWith) {
    Reset();
    dc_ = CreateCompatibleDC(compatibleWith);
  }
  // Deletes the device context held; once.
  void Reset() {
    if (dc_ == nullptr) return;
    DeleteDC(dc_);
    dc_ = nullptr;
  }
  HDC get() const { return dc_; }

 private:
  HDC dc_ = nullptr;
};

// How an owned object is given back: a GDI object is deleted, an icon loaded
// at a size of its own (LoadImageW without LR_SHARED) is destroyed.
template <class Handle>
inline void GiveBack(Handle object) {
  DeleteObject(object);
}
template <>
inline void GiveBack<HICON>(HICON icon) {
  DestroyIcon(icon);
}

// A GDI object (a brush, a font, a bitmap) that is not selected into any
// device context while it is held, such as a brush handed out for a
// control's background or a font given to a control, or an icon given to a
// window class or a control: the holder deletes (an icon: destroys) it when
// it is replaced, reset or goes away. The one who uses the object must be
// done with it by then (a control keeps its font only until its dialog is
// destroyed). An object that could not be made (null) is held as absent.
template <class Handle>
class OwnedObject {
 public:
  OwnedObject() = default;
  ~OwnedObject() { Reset(); }
  OwnedObject(const OwnedObject&) = delete;
  OwnedObject& operator=(const OwnedObject&) = delete;

  // Deletes the object held (if any) and holds made in its place.
  void Replace(Handle made) {
    Reset();
    object_ = made;
  }
  // Deletes the object held; once.
  void Reset() {
    if (object_ == nullptr) return;
    GiveBack(object_);
    object_ = nullptr;
  }
  // Hands the object over to whoever gives it back from now on, and holds none.
  Handle Release() {
    const Handle object = object_;
    object_ = nullptr;
    return object;
  }
  Handle get() const { return object_; }

 private:
  Handle object_ = nullptr;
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

// A file opened for the length of a scope (CreateFileW), closed with
// CloseHandle. Open() is false when the platform refused it; then
// GetLastError() says why.
class OpenedFile {
 public:
  explicit OpenedFile(HANDLE file) : file_(file) {}
  ~OpenedFile() { Close(); }
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;
  bool Open() const { return file_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return file_; }
  // Closes it before the scope ends (to move the file, say); true when the
  // platform closed it.
  bool Close() {
    if (!Open()) return true;
    const BOOL closed = CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    return closed != FALSE;
  }

 private:
  HANDLE file_;
};
