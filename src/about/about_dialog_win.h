#pragma once

#include "win32.h"

// Dialog procedure of the About dialog (resource 103): the title and a notice
// line in the clock's font, in a colour that the render thread moves through
// the hues while the dialog is open.
INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
