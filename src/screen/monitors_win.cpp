/*
 * Lists the display monitors through a system enumeration and measures the one a window is on.
 * DisplayMonitors hands a Listing to the callback as its LPARAM, and the callback fills it one
 * monitor per call. The desktop window's rectangle stands in for an empty result, so the list
 * always holds at least one entry.
 */
#include "screen/monitors_win.h"

#include <optional>

#include "base/screen_rect_win.h"
#include "screen/window_placement.h"

namespace {

struct Listing {
  std::vector<ScreenRect> monitors;
  bool primaryFound = false;
};

BOOL CALLBACK ListMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM parameter) {
  auto& listing = *reinterpret_cast<Listing*>(parameter);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // A monitor that gives no information is skipped; returning FALSE here would end the
  // enumeration.
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  const ScreenRect rect = ToScreenRect(info.rcMonitor);
  if ((info.dwFlags & MONITORINFOF_PRIMARY) != 0 && !listing.primaryFound) {
    listing.monitors.insert(listing.monitors.begin(), rect);
    listing.primaryFound = true;
  } else {
    listing.monitors.push_back(rect);
  }
  return TRUE;
}

}  // namespace

std::vector<ScreenRect> DisplayMonitors() {
  Listing listing;
  EnumDisplayMonitors(nullptr, nullptr, ListMonitor, reinterpret_cast<LPARAM>(&listing));
  if (listing.monitors.empty()) {
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    listing.monitors.push_back(ToScreenRect(desktop));
  }
  return listing.monitors;
}

PixelSize MonitorSizeOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const std::vector<ScreenRect> monitors = DisplayMonitors();
  // value_or evaluates front() even when a monitor was found, so this needs the non-empty list.
  const ScreenRect monitor = MonitorOfRect(ToScreenRect(rect), monitors).value_or(monitors.front());
  return {WrapSub(monitor.right, monitor.left), WrapSub(monitor.bottom, monitor.top)};
}
