#pragma once

#include "base/dialog_opening_win.h"
#include "base/win32.h"

class SharedSettings;

// What the NTP dialog works with: the settings whose NTP_SERVER it shows and
// keeps the server that answered in, and whether the system-time privilege
// could be enabled (the clock window's creation tries it). The dialog offers
// the correction only then.
struct NtpDialogContext {
  SharedSettings& settings;
  bool canSetTime;
};

using NtpDialogOpening = DialogOpening<NtpDialogContext, NoDialogState>;

// Dialog procedure of the NTP dialog (resource 131), whose parameter is its
// NtpDialogOpening.
INT_PTR CALLBACK NtpDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
