#include "display/window_dpi_win.h"

#include "display/display_scale.h"
#include "scoped_handles_win.h"

namespace {

using DpiForWindowFunction = UINT(WINAPI*)(HWND);

// Looked up once; user32 stays loaded for the life of the process.
DpiForWindowFunction DpiForWindow() {
  static const DpiForWindowFunction function = [] {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr) return DpiForWindowFunction{nullptr};
    return reinterpret_cast<DpiForWindowFunction>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
  }();
  return function;
}

}  // namespace

int WindowDpi(HWND window) {
  if (const DpiForWindowFunction function = DpiForWindow()) {
    const UINT dpi = function(window);
    if (dpi != 0) return static_cast<int>(dpi);
  }
  return ScreenDpi();
}

int ScreenDpi() {
  const WindowDC screen(nullptr);
  if (screen.get() == nullptr) return StandardDpi;
  return UsableDpi(GetDeviceCaps(screen.get(), LOGPIXELSY));
}
