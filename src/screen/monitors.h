#pragma once

// Which of the monitors a window or a point belongs to. The platform lists
// the monitors (their rectangles in screen pixels, the primary first); the
// placement keeps a window on the one chosen here: the monitor a window
// overlaps most, or the one under a point, and where there is none of
// either, the nearest. Ties go to the monitor listed first.

#include <optional>
#include <span>

#include "base/screen_rect.h"

using MonitorRects = std::span<const ScreenRect>;

// The monitor a window at this rectangle is on: the one it overlaps most;
// where it overlaps none (an empty window included), the one nearest to it.
// Nothing when no monitor is listed.
std::optional<ScreenRect> MonitorOfRect(const ScreenRect& window, MonitorRects monitors);

// The monitor under the point (a monitor holds its left and top edges, not
// its right and bottom ones); where none is, the one nearest to it.
std::optional<ScreenRect> MonitorOfPoint(ScreenPoint point, MonitorRects monitors);

// True when some pixel of the window lies on some monitor.
bool LiesOnAMonitor(const ScreenRect& window, MonitorRects monitors);
