#pragma once

// The window placement arithmetic applied to real windows on the system's
// monitors: each operation reads the rectangles it needs and ends in one
// SetWindowPos (or none, where the window stays).

#include "base/screen_rect_win.h"
#include "base/win32.h"
#include "screen/window_placement.h"

// Pulls the window wholly onto the monitor it is on (Keeping::Whole).
void KeepWindowOnScreen(HWND window);
// Brings the window wholly onto the nearest monitor when none of it lies on
// any (Keeping::InSight); otherwise leaves it where it is.
void KeepWindowInSight(HWND window);
// A drag step: moves the window's top-left corner to x, y, pulled wholly onto
// the monitor under the cursor.
void MoveWindowOnScreen(HWND window, int x, int y, POINT cursor);
// Centres the window over other, or over the desktop (the primary monitor)
// when other is null.
void CenterWindowOver(HWND window, HWND other);
// Places the window beside kept on kept's monitor, so that kept stays in
// sight with room to grow by its own height (PlaceBeside); centres it over
// kept's monitor when kept is hidden, and over the desktop when kept is null.
void PlaceWindowBeside(HWND window, HWND kept);
// Places the window beside kept again (as PlaceWindowBeside does) when it
// now covers some of kept, which has grown or moved under it; otherwise
// leaves it where it is. Neither activates it nor changes its Z order: the
// user may be working in it, or in a window it has opened.
void KeepWindowBeside(HWND window, HWND kept);
