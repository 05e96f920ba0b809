#include "about/about_dialog_win.h"

// Placeholder until the About dialog and its resource 103 exist: without the
// resource DialogBoxParamW fails before this procedure is ever called.
INT_PTR CALLBACK AboutDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
