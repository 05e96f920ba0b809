#pragma once

#include "win32.h"

// Dialog procedure of the NTP dialog (resource 131).
INT_PTR CALLBACK NtpDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
