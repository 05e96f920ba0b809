#pragma once

// Dialogs as a person meets them, in the program under test or in this
// process: found by their owner or their caption, their controls read and
// set through the messages every process may send, the keyboard focus looked
// up, text typed with the real keyboard, buttons and the close box pressed
// with the real mouse. A message to a window of another process waits two
// seconds at most, so a program that stops answering fails the test instead
// of holding it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/win32.h"

// ---- Finding dialogs ------------------------------------------------------------

// A shown top-level dialog ("#32770") owned by owner, or null.
HWND FindOwnedDialog(HWND owner);
// The same once one shows, or null after timeoutMs.
HWND WaitForOwnedDialog(HWND owner, DWORD timeoutMs = 5000);
// A shown top-level dialog of the process with this caption once one shows,
// or null after timeoutMs.
HWND WaitForDialog(DWORD processId, const std::wstring& caption, DWORD timeoutMs = 5000);
// Every top-level dialog ("#32770") of the process, shown or hidden (one
// being made may not be shown yet), in Z order: its dialogs, choosers and
// message boxes.
std::vector<HWND> DialogsOfProcess(DWORD processId);
// Waits until the window is no more: destroyed, not just hidden (a modal
// dialog is hidden first, and its font and the objects of its procedure go
// only with the window).
bool WaitUntilClosed(HWND window, DWORD timeoutMs = 5000);

// Right-clicks the clock for its popup menu and chooses an item by its
// mnemonic key; returns the dialog that opens, owned by the clock, or null.
HWND OpenFromClockMenu(HWND clock, WORD mnemonicKey, DWORD timeoutMs = 5000);

// ---- Controls ---------------------------------------------------------------------

// A window's class name ("Edit", "#32770", ...).
std::wstring ClassOf(HWND window);
// The text of a control (WM_GETTEXT, up to 65535 characters); empty when the
// control does not answer.
std::wstring ControlText(HWND control);
// Sets a control's text through WM_SETTEXT, as a program would; fails when
// the control does not answer within 2 s. Use it as
// ASSERT_TRUE(SetControlText(field, text)).
[[nodiscard]] testing::AssertionResult SetControlText(HWND control, const std::wstring& text);
// Selects all of an edit field's text and replaces the selection with text
// (EM_SETSEL, EM_REPLACESEL), as pasting over it does: the field's limit
// holds what goes in, as it holds typing. False when the field does not answer.
bool ReplaceAllText(HWND edit, const std::wstring& text);
bool IsChecked(HWND checkBox);
// The entries of a combo box's list, in list order.
std::vector<std::wstring> ComboBoxEntries(HWND comboBox);
// The control's window rectangle in its parent's client coordinates (for a
// control of a dialog: the dialog's).
RECT RectInParent(HWND control);

// The window that has the keyboard focus in the thread of window.
HWND FocusIn(HWND window);

// ---- The keyboard and the mouse -----------------------------------------------------

// Types text through SendInput as characters (KEYEVENTF_UNICODE), into
// whatever has the keyboard focus.
void TypeText(const std::wstring& text);

// The real mouse: a left click at the control's centre (LeftClickAt); use it
// as ASSERT_TRUE(ClickControl(button)).
[[nodiscard]] testing::AssertionResult ClickControl(HWND control);
// The real mouse on a push button the way a hand clicks it: moved onto its
// centre until the button shows that it is under the mouse (BST_HOT, which
// the buttons of Common Controls 6 keep), then a left click. Wine on Xvfb now
// and then routes no pointer to a window that has just opened until the
// pointer moves again: one first move in ten onto the font chooser's OK
// reached nothing, and a click there was lost. Use it as
// ASSERT_TRUE(ClickButtonOnceHot(button)); the failure says the button never
// saw the mouse.
testing::AssertionResult ClickButtonOnceHot(HWND button);
// A left click into the field and a wait (2 s at most) until it has the
// keyboard focus, so that the keys typed next go there; the failure names
// the window that has the focus instead. Use it as ASSERT_TRUE(FocusByClick(field)).
testing::AssertionResult FocusByClick(HWND field);

// The centre of the area of the window's caption where the window answers
// WM_NCHITTEST with HTCLOSE: its close box. Nothing when it has none, or
// when the window does not answer.
std::optional<POINT> CloseBoxOf(HWND window);
