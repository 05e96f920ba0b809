#pragma once

// The clock window: its class, its window procedure (dragging, popup menu,
// tray icon, the dialogs' commands, orderly shut-down).

#include "win32.h"

inline constexpr wchar_t ClockWindowClassName[] = L"Quenmo_window_class";

// Registers "Quenmo_window_class"; false when the platform refuses.
bool RegisterClockWindowClass();
// Creates the hidden clock window owned by owner; null on failure.
HWND CreateClockWindow(HWND owner);

// The WM_CREATE work: adds the tray icon. Returns 0.
int OnClockWindowCreate(HWND window);

LRESULT CALLBACK ClockWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
