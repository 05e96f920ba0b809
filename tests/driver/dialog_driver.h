#pragma once

// Dialogs as a person meets them, in the program under test or in this
// process: found by their owner, their controls read and set through the
// messages every process may send, their buttons pressed with the real mouse.

#include <optional>
#include <string>

#include "dialog_controls.h"  // TypeText, FocusIn
#include "win32.h"

// A shown top-level dialog ("#32770") owned by owner, or null.
HWND FindOwnedDialog(HWND owner);
HWND WaitForOwnedDialog(HWND owner, DWORD timeoutMs = 5000);
// Waits until the window is no more: destroyed, not just hidden (a modal
// dialog is hidden first, and its font and the objects of its procedure go
// only with the window).
bool WaitUntilClosed(HWND window, DWORD timeoutMs = 5000);

// A control's text set through WM_SETTEXT (ControlText reads it back).
void SetControlText(HWND control, const std::wstring& text);
bool IsChecked(HWND checkBox);
// The control's window rectangle in its dialog's client coordinates.
RECT ControlRectInDialog(HWND dialog, HWND control);

// Right-clicks the clock for its popup menu and chooses an item by its
// mnemonic key; returns the dialog that opens, owned by the clock, or null.
HWND OpenFromClockMenu(HWND clock, WORD mnemonicKey, DWORD timeoutMs = 5000);

// A point of the window's close box, found by asking the window what lies
// under points of its caption (WM_NCHITTEST); nothing when it has none.
std::optional<POINT> CloseBoxPoint(HWND window);

// Saves a shot of the window, as the screen shows it, into QUENMO_E2E_SHOTS
// (a folder) when that is set, for a person to look at its Japanese texts.
void SaveWindowShotIfAsked(HWND window, const wchar_t* name);

// The real mouse: a left click at the control's centre.
void ClickControl(HWND control);
