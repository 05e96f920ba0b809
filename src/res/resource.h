// Resource ids, shared by quenmo.rc and the code; grouped by the window or
// dialog that uses them. The numbers are part of the program's interface.
#pragma once

// Application icon (16 x 16, 16 colours) and accelerators.
#define IDI_QUENMO 135
#define IDA_QUENMO 109

// Popup menu of the clock window and the tray icon.
#define IDM_POPUP 129
#define IDM_SETTINGS 32777
#define IDM_NTP 32778
#define IDM_EXIT 105
#define IDM_ABOUT 104

// About dialog.
#define IDD_ABOUT 103
#define IDC_ABOUT_TEXT 1000

// NTP dialog.
#define IDD_NTP 131

// Settings dialog.
#define IDD_SETTINGS 132
#define IDC_SETTINGS_RATE 1028

// Tray icon.
#define ID_TRAY_ICON 600
#define WM_TRAY_CALLBACK (0x0400 + 10)
