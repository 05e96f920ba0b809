#pragma once

#include "win32.h"

// UI thread only: the system-time privilege could be enabled when the clock
// window was created. The NTP dialog offers the correction only then.
extern bool canSetTime;

// Dialog procedure of the NTP dialog (resource 131).
INT_PTR CALLBACK NtpDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
