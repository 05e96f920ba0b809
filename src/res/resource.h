// Resource ids, shared by quenmo.rc and the code, grouped by the window or
// dialog that uses them; each dialog keeps its ids in a block of its own.
// The numbers are part of the program's interface.
#pragma once

// Application icon (one design at 16, 20, 24, 32, 40, 48, 64 and 256 pixels)
// and accelerators.
#define IDI_QUENMO 135
#define IDA_QUENMO 109

// Popup menu of the clock window and the tray icon.
#define IDM_POPUP 129
#define IDM_SETTINGS 32777
#define IDM_NTP 32778
#define IDM_EXIT 105
#define IDM_ABOUT 104

// Tray icon.
#define ID_TRAY_ICON 600

#include "res/about_dialog_ids.h"
#include "res/ntp_dialog_ids.h"
#include "res/settings_dialog_ids.h"
