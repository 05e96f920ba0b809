#pragma once

#include "win32.h"

// Dialog procedure of the settings dialog (resource 132); the dialog ends
// with IDOK when the user confirms it.
INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
