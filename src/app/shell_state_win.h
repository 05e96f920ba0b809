#pragma once

// The application shell's handles, written once by wWinMain before the render
// thread starts (the render thread gets the clock window as its parameter).

#include "base/win32.h"

extern HINSTANCE appInstance;  // the module, for icons, menus, dialogs, accelerators
extern HWND ownerWindow;       // the hidden owner window; its destruction ends the message loop
extern HWND clockWindow;       // the clock window
