#pragma once

// The clock window: its class, its window procedure (dragging, popup menu,
// tray icon, the dialogs' commands, orderly shut-down).

#include "win32.h"

inline constexpr wchar_t ClockWindowClassName[] = L"Quenmo_window_class";

// Registers "Quenmo_window_class"; false when the platform refuses.
bool RegisterClockWindowClass();
// Creates the hidden clock window owned by owner; null on failure.
HWND CreateClockWindow(HWND owner);

// The WM_CREATE work: adds the tray icon, starts Winsock, once per window
// that CreateClockWindow makes (a WM_CREATE sent later does nothing).
// Returns 0.
int OnClockWindowCreate(HWND window);

// The last step of the start-up, once the settings are loaded and the window
// shown (LoadSettings) and the render thread runs. Until then the window
// takes no command, no tray or popup menu click and no close request, so
// nothing can save the defaults over the settings file or destroy the window
// while it is still being set up.
void FinishClockStartup();

LRESULT CALLBACK ClockWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
