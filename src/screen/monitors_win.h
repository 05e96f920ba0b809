#pragma once

// The monitors as the system lists them, for the placement (monitors.h).

#include <vector>

#include "base/win32.h"
#include "screen/monitors.h"
#include "screen/window_fit.h"

// Every display monitor's rectangle in screen pixels, the primary first, the
// others in the system's order. Where the system lists none, the desktop
// window's rectangle (the primary monitor's) alone.
std::vector<ScreenRect> DisplayMonitors();

// The size of the monitor the window is on (MonitorOfRect over
// DisplayMonitors): the room the clock's margins are held to.
PixelSize MonitorSizeOf(HWND window);
