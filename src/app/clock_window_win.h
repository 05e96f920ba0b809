#pragma once

// The clock window: its class, its window procedure (dragging, popup menu,
// tray icon, the dialogs' commands, orderly shut-down).

#include <cstdint>

#include "win32.h"

inline constexpr wchar_t ClockWindowClassName[] = L"Quenmo_window_class";

// The tray icon record: filled at creation, removed at close. The shell is
// given the layout that ends with the item GUID (952 bytes); the toolchain's
// NOTIFYICONDATAW carries one more field, which stays zero and unread.
extern NOTIFYICONDATAW trayIcon;  // UI thread only
inline constexpr DWORD TrayIconRecordBytes = NOTIFYICONDATAW_V3_SIZE;
static_assert(TrayIconRecordBytes == 952);

// Where inside the window the left button went down, in client pixels.
struct GrabOffset {
  std::int32_t x;
  std::int32_t y;
};
extern GrabOffset grabOffset;  // UI thread only, set at each left-button press

// Registers "Quenmo_window_class"; false when the platform refuses.
bool RegisterClockWindowClass();
// Creates the hidden clock window owned by owner; null on failure.
HWND CreateClockWindow(HWND owner);

// The WM_CREATE work: adds the tray icon. Returns 0.
int OnClockWindowCreate(HWND window);

LRESULT CALLBACK ClockWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
