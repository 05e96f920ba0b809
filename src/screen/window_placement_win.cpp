#include "screen/window_placement_win.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "screen/monitors_win.h"

namespace {

constexpr UINT NoActivateFlags = SWP_NOSIZE | SWP_NOACTIVATE;

ScreenRect WindowScreenRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return ToScreenRect(rect);
}

// The window's corner with the size of its client area: for the borderless
// clock the window's own size.
ScreenRect CornerAndClientSize(HWND window, ScreenPoint corner) {
  RECT client{};
  GetClientRect(window, &client);
  return {corner.x, corner.y, WrapAdd(corner.x, client.right), WrapAdd(corner.y, client.bottom)};
}

ScreenRect CurrentPlace(HWND window) {
  const ScreenRect current = WindowScreenRect(window);
  return CornerAndClientSize(window, {current.left, current.top});
}

// The monitor kept is on, the desktop's when the system lists none.
ScreenRect MonitorOfWindow(HWND window) {
  const std::vector<ScreenRect> monitors = DisplayMonitors();
  return MonitorOfRect(WindowScreenRect(window), monitors).value_or(monitors.front());
}

void CenterWindowOverArea(HWND window, const ScreenRect& area) {
  const ScreenPoint corner = CenterOver(area, WindowScreenRect(window));
  SetWindowPos(window, HWND_TOP, corner.x, corner.y, 0, 0, SWP_NOSIZE);
}

// Beside kept, which is shown, with room for it to grow by its own height:
// about two more characters of the clock's text.
ScreenPoint BesideShownWindow(HWND window, HWND kept) {
  const ScreenRect keptRect = WindowScreenRect(kept);
  return PlaceBeside(keptRect, WindowScreenRect(window), MonitorOfWindow(kept),
                     WrapSub(keptRect.bottom, keptRect.top));
}

}  // namespace

// The refits ask for this every ten seconds, whatever the user is doing: it
// never activates the window, which would take the keyboard focus from an
// open dialog of the clock (the dialog's owner is the clock window).
void KeepWindowOnScreen(HWND window) {
  const ScreenPoint placed = KeptOnMonitors(CurrentPlace(window), DisplayMonitors(), Keeping::Whole);
  SetWindowPos(window, HWND_TOP, placed.x, placed.y, 0, 0, NoActivateFlags);
}

// A window that stays where it is is not touched at all: not even its place
// in the Z order changes.
void KeepWindowInSight(HWND window) {
  const ScreenRect current = CurrentPlace(window);
  const ScreenPoint placed = KeptOnMonitors(current, DisplayMonitors(), Keeping::InSight);
  if (placed.x == current.left && placed.y == current.top) return;
  SetWindowPos(window, HWND_TOP, placed.x, placed.y, 0, 0, NoActivateFlags);
}

// A drag step: the window is the one being dragged, active anyway.
void MoveWindowOnScreen(HWND window, int x, int y, POINT cursor) {
  const ScreenRect wanted = CornerAndClientSize(window, {x, y});
  const ScreenPoint placed = DraggedOnMonitors(
      {x, y}, WrapSub(wanted.right, wanted.left), WrapSub(wanted.bottom, wanted.top),
      {static_cast<std::int32_t>(cursor.x), static_cast<std::int32_t>(cursor.y)}, DisplayMonitors());
  SetWindowPos(window, HWND_TOP, placed.x, placed.y, 0, 0, SWP_NOSIZE);
}

void CenterWindowOver(HWND window, HWND other) {
  if (other == nullptr) other = GetDesktopWindow();
  CenterWindowOverArea(window, WindowScreenRect(other));
}

void PlaceWindowBeside(HWND window, HWND kept) {
  if (kept == nullptr) {
    CenterWindowOver(window, nullptr);
    return;
  }
  if (!IsWindowVisible(kept)) {
    CenterWindowOverArea(window, MonitorOfWindow(kept));
    return;
  }
  const ScreenPoint corner = BesideShownWindow(window, kept);
  SetWindowPos(window, HWND_TOP, corner.x, corner.y, 0, 0, SWP_NOSIZE);
}

void KeepWindowBeside(HWND window, HWND kept) {
  if (window == nullptr || kept == nullptr || !IsWindowVisible(window) || !IsWindowVisible(kept)) return;
  RECT placed{}, keptRect{}, common{};
  GetWindowRect(window, &placed);
  GetWindowRect(kept, &keptRect);
  if (!IntersectRect(&common, &placed, &keptRect)) return;
  const ScreenPoint corner = BesideShownWindow(window, kept);
  SetWindowPos(window, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
