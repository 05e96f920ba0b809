#pragma once

// A dialog of the program under test, seen and used from outside the way a
// person would: found by its caption, its controls' texts and list entries
// read, the keyboard focus looked up, text typed with the real keyboard and
// the close box found on its caption.

#include <optional>
#include <string>
#include <vector>

#include "win32.h"

// A visible top-level dialog ("#32770") of the process with this caption
// once it shows, or null after timeoutMs.
HWND WaitForDialog(DWORD processId, const std::wstring& caption, DWORD timeoutMs = 5000);

// The text of a window of another process (WM_GETTEXT, up to 65535
// characters); empty when the window does not answer within two seconds.
std::wstring ControlText(HWND control);

// The entries of a combo box's list, in list order.
std::vector<std::wstring> ComboBoxEntries(HWND comboBox);

// The window that has the keyboard focus in the thread of window.
HWND FocusIn(HWND window);

// Types text through SendInput as characters (KEYEVENTF_UNICODE), into
// whatever has the keyboard focus.
void TypeText(const std::wstring& text);

// The centre of a window on the screen.
POINT CentreOf(HWND window);

// A point of the caption where the window's close box is (WM_NCHITTEST
// answers HTCLOSE), or nothing.
std::optional<POINT> CloseBoxOf(HWND window);

// The window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND window);

// Dialog units to pixels for a dialog with this font, as the dialog
// manager maps them (MapDialogRect on a hidden dialog of this process with
// the same font and DS_SETFONT | DS_FIXEDSYS).
RECT DialogUnitsToPixels(const RECT& units, const std::wstring& face, WORD points);
