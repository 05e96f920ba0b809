#include "screen/window_placement_win.h"

#include <cstdint>

namespace {

constexpr UINT NoActivateFlags = SWP_NOSIZE | SWP_NOACTIVATE;

ScreenRect WindowScreenRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return ToScreenRect(rect);
}

void PlaceCornerInsideDesktop(HWND window, ScreenPoint corner, UINT flags) {
  const ScreenRect desktop = WindowScreenRect(GetDesktopWindow());
  RECT client{};
  GetClientRect(window, &client);
  const ScreenPoint placed = PullInsideDesktop(corner, client.right, client.bottom, desktop);
  SetWindowPos(window, HWND_TOP, placed.x, placed.y, 0, 0, flags);
}

}  // namespace

ScreenRect ToScreenRect(const RECT& rect) {
  return {static_cast<std::int32_t>(rect.left), static_cast<std::int32_t>(rect.top),
          static_cast<std::int32_t>(rect.right), static_cast<std::int32_t>(rect.bottom)};
}

// The refits ask for this every ten seconds, whatever the user is doing: it
// never activates the window, which would take the keyboard focus from an
// open dialog of the clock (the dialog's owner is the clock window).
void KeepWindowOnScreen(HWND window) {
  const ScreenRect current = WindowScreenRect(window);
  PlaceCornerInsideDesktop(window, {current.left, current.top}, NoActivateFlags);
}

// A drag step: the window is the one being dragged, active anyway.
void MoveWindowOnScreen(HWND window, int x, int y) { PlaceCornerInsideDesktop(window, {x, y}, SWP_NOSIZE); }

void CenterWindowOver(HWND window, HWND other) {
  if (other == nullptr) other = GetDesktopWindow();
  const ScreenPoint corner = CenterOver(WindowScreenRect(other), WindowScreenRect(window));
  SetWindowPos(window, HWND_TOP, corner.x, corner.y, 0, 0, SWP_NOSIZE);
}

void PlaceWindowBeside(HWND window, HWND kept) {
  if (kept == nullptr || !IsWindowVisible(kept)) {
    CenterWindowOver(window, nullptr);
    return;
  }
  const ScreenPoint corner =
      PlaceBeside(WindowScreenRect(kept), WindowScreenRect(window), WindowScreenRect(GetDesktopWindow()));
  SetWindowPos(window, HWND_TOP, corner.x, corner.y, 0, 0, SWP_NOSIZE);
}
