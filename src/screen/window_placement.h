#pragma once

#include <cstdint>

#include "base/screen_rect.h"
#include "screen/monitors.h"

// Sizes and positions come from the settings file unchecked, so their sums
// may leave the 32-bit range. The geometry adds and subtracts with defined
// 32-bit wrap-around (as the platform's own coordinate arithmetic does), never
// with signed overflow.
constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Pulls a window's top-left corner back so that a width x height window lies
// inside the area (a monitor): first against the right and bottom edges,
// then against the left and top ones, so a window larger than the area ends
// at its left (top) edge.
ScreenPoint PullInside(ScreenPoint corner, std::int32_t width, std::int32_t height, const ScreenRect& area);

// How a window is kept on the screen. Whole: wholly on the monitor it is on
// (MonitorOfRect), as B_HOLD keeps the clock. InSight: left where it is
// while some of it lies on a monitor, and otherwise brought wholly onto the
// nearest one, so that a window is never out of reach (its monitor has
// gone, or its place was stored on another set of monitors).
enum class Keeping { Whole, InSight };

// The corner where the window at this rectangle is kept so; the window's own
// corner when no monitor is listed.
ScreenPoint KeptOnMonitors(const ScreenRect& window, MonitorRects monitors, Keeping keeping);

// A drag step: the corner asked for, pulled wholly onto the monitor under
// the cursor (MonitorOfPoint), the one the user is dragging the window onto.
ScreenPoint DraggedOnMonitors(ScreenPoint corner, std::int32_t width, std::int32_t height, ScreenPoint cursor,
                              MonitorRects monitors);

// The corner that centres window over other; each half is taken before the
// subtraction and truncates toward zero.
ScreenPoint CenterOver(const ScreenRect& other, const ScreenRect& window);

// The corner for a window (only its size counts) that opens while kept, the
// clock, should stay in sight: beside kept, on the side of the desktop (the
// clock's monitor) where the window fits with the most room to spare, along
// kept's middle and wholly on the desktop. On that side it leaves room, up
// to roomToGrow pixels where the side spares them, between itself and kept,
// which may grow (its text gains a digit) or be pulled along (kept on the
// screen) while the window is open. Where it fits on no side, wholly on the
// desktop where it covers as little of kept as it can. Only the part of
// kept on the desktop counts; with none of it there the window is centred
// over the desktop. A window wider (taller) than the desktop is centred on
// it across (down), so that what lies off the desktop is shared by both
// ends.
ScreenPoint PlaceBeside(const ScreenRect& kept, const ScreenRect& window, const ScreenRect& desktop,
                        std::int32_t roomToGrow = 0);
