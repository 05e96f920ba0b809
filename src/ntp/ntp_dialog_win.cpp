#include "ntp/ntp_dialog_win.h"

bool canSetTime = false;

// Placeholder until the NTP dialog and its resource 131 exist: without the
// resource DialogBoxParamW fails before this procedure is ever called.
INT_PTR CALLBACK NtpDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
