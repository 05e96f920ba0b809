#pragma once

// The clock window: its class, its window procedure (dragging, popup menu,
// tray icon, the dialogs' commands, orderly shut-down).

#include <cstdint>

#include "base/win32.h"

inline constexpr wchar_t ClockWindowClassName[] = L"Quenmo_window_class";

// Registers "Quenmo_window_class"; false when the platform refuses.
bool RegisterClockWindowClass();
// Creates the hidden clock window owned by owner; null on failure.
HWND CreateClockWindow(HWND owner);

// The WM_CREATE work: adds the tray icon, starts Winsock, once per window
// that CreateClockWindow makes (a WM_CREATE sent later does nothing).
// Returns 0.
int OnClockWindowCreate(HWND window);
// The creation work's Winsock start, for the version low.high (the creation
// work asks for 2.2). A failure is shown in a message box owned by window,
// with the failure's text; the clock runs on without networking.
void StartClockNetworking(HWND window, std::uint8_t low, std::uint8_t high);

// The last step of the start-up, once the settings are loaded and the window
// shown (ApplyClockSettingsFile) and the render thread runs. Until then the window
// takes no command, no tray or popup menu click and no close request, so
// nothing can save the defaults over the settings file or destroy the window
// while it is still being set up.
void FinishClockStartup();

// How the clock was asked to end: a close request (WM_CLOSE to either of
// its windows, the exit command, a quit message that ended the message loop),
// or the end of the Windows session (WM_ENDSESSION to either window).
enum class ClockEnd { CloseRequest, SessionEnd };

// The clock's orderly end, the same for every way of asking: the settings
// saved (at the session's end without a message box, should the save be
// refused), the render thread stopped and waited for, the tray icon removed,
// Winsock ended and both windows destroyed, the owner last (its destruction
// posts the quit message). It is all done when the call returns, so the end
// of the session, after which the system may end the process at any moment,
// finds nothing left undone. Only the first request while the clock runs
// does it; one before the end of the start-up (the settings in memory are
// not the user's yet) or after the end has begun does nothing, so the
// settings are saved once.
void EndClock(ClockEnd how);

LRESULT CALLBACK ClockWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
