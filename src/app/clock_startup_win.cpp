#include "app/clock_startup_win.h"

#include <cstdint>

#include "screen/window_placement_win.h"
#include "settings/shared_settings_win.h"

namespace {

// Right minus left as a 32-bit difference with two's-complement wrap-around:
// the default rectangle gives a negative size, which the platform treats as
// empty.
int WrappedDifference(LONG high, LONG low) {
  return static_cast<int>(static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low));
}

void PlaceWindow(HWND window, const RECT& rect, bool topmost) {
  SetWindowPos(window, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, rect.left, rect.top,
               WrappedDifference(rect.right, rect.left), WrappedDifference(rect.bottom, rect.top),
               SWP_SHOWWINDOW);
  if (rect.left == NoStoredPosition) CenterWindowOver(window, GetDesktopWindow());
}

}  // namespace

void ApplyStoredSettings(const StoredSettings& stored, HWND window) {
  PlaceWindow(window, stored.windowRect, stored.settings.B_TOPMOST != 0);
  sharedSettings.Replace(stored.settings);
}

void ApplyClockSettingsFile(HWND clock) { ApplyStoredSettings(ReadSettings(), clock); }
