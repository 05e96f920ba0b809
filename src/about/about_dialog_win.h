#pragma once

#include "win32.h"

// Dialog procedure of the About dialog (resource 103).
INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
