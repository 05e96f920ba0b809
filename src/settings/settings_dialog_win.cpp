#include "settings/settings_dialog_win.h"

// Placeholder until the settings dialog and its resource 132 exist: without
// the resource DialogBoxParamW fails before this procedure is ever called.
INT_PTR CALLBACK SettingsDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
