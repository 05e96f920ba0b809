#include "screen/window_dpi_win.h"

#include "base/scoped_handles_win.h"
#include "screen/display_scale.h"

namespace {

// A function of user32 that only newer systems have, looked up once; null
// where the system lacks it. user32 stays loaded for the life of the process.
template <class Function>
Function* User32Function(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return nullptr;
  // GetProcAddress answers a generic function pointer; the caller names the type.
  return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

}  // namespace

int WindowDpi(HWND window) {
  static const auto dpiForWindow = User32Function<UINT WINAPI(HWND)>("GetDpiForWindow");
  if (dpiForWindow != nullptr) {
    const UINT dpi = dpiForWindow(window);
    if (dpi != 0) return static_cast<int>(dpi);
  }
  return ScreenDpi();
}

int ScreenDpi() {
  const WindowDC screen(nullptr);
  if (screen.get() == nullptr) return StandardDpi;
  return UsableDpi(GetDeviceCaps(screen.get(), LOGPIXELSY));
}

int IconPixelsAtDpi(int metric, int dpi) {
  static const auto metricForDpi = User32Function<int WINAPI(int, UINT)>("GetSystemMetricsForDpi");
  if (metricForDpi != nullptr) {
    const int pixels = metricForDpi(metric, static_cast<UINT>(UsableDpi(dpi)));
    if (pixels > 0) return pixels;
  }
  // GetSystemMetrics answers at the system's DPI, the screen's LOGPIXELSY.
  return MulDiv(GetSystemMetrics(metric), UsableDpi(dpi), ScreenDpi());
}
