#pragma once

// The window placement arithmetic applied to real windows: each operation
// reads the rectangles it needs and ends in one SetWindowPos.

#include "screen/window_placement.h"
#include "win32.h"

ScreenRect ToScreenRect(const RECT& rect);

// Pulls the window back inside the desktop rectangle.
void KeepWindowOnScreen(HWND window);
// Moves the window's top-left corner to x, y, pulled inside the desktop rectangle.
void MoveWindowOnScreen(HWND window, int x, int y);
// Centres the window over other, or over the desktop when other is null.
void CenterWindowOver(HWND window, HWND other);
// Places the window beside kept so that kept stays in sight (PlaceBeside),
// or centres it over the desktop when kept is null or hidden.
void PlaceWindowBeside(HWND window, HWND kept);
