#pragma once

// Where the program learns the display scale it scales its stored pixels by
// (screen/display_scale.h).

#include "base/win32.h"

// The DPI of the monitor the window is on: GetDpiForWindow where the system
// has it (Windows 10 1607 and later; looked up at run time, so the program
// still starts on older systems), otherwise the screen's LOGPIXELSY. 96 when
// neither answers.
int WindowDpi(HWND window);

// The screen device context's LOGPIXELSY: the DPI whose pixels the font
// chooser answers in. 96 when it cannot be read.
int ScreenDpi();

// The size in pixels of the system's icons at dpi, for metric SM_CXICON (the
// large icon: a window's, a dialog's) or SM_CXSMICON (the small one: a
// caption's, the notification area's): GetSystemMetricsForDpi where the
// system has it (Windows 10 1607 and later, looked up at run time), otherwise
// GetSystemMetrics, which answers at the system's DPI, scaled to dpi.
int IconPixelsAtDpi(int metric, int dpi);
