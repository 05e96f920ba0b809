#pragma once

// The clock's menus as a person without a mouse at hand meets them: the
// menu asked for from the keyboard (Shift+F10, the menu key) while the clock
// has the focus, and the tray icon's menu opened with the real mouse and then
// used with the keys.

#include <gtest/gtest.h>

#include <vector>

#include "win32.h"

// Gives the clock the keyboard focus with a real click on it (a press and a
// release without a move, which does not move it), presses the keys and
// waits for the menu that opens. Use it as ASSERT_TRUE(...); on success
// *menu is the menu's window.
[[nodiscard]] testing::AssertionResult OpenMenuFromTheKeyboard(HWND clock, const std::vector<WORD>& keys,
                                                               HWND* menu);

// Opens the tray icon's menu with a real right click on the icon in Wine's
// tray window, for keys to be pressed into it: done once the menu has stayed
// open, with the clock in the foreground, for 200 ms. Where there is no such
// window there is nothing to click, and it fails rather than posting the
// shell's message. Use it as ASSERT_TRUE(OpenTrayMenuForTheKeys(clock)).
//
// Wine 8 differs from Windows here: the press gives Wine's tray window the
// foreground, the clock takes it back for its menu at the release, and
// when the X server's news of the first change reaches the clock after the
// second, Wine ends the clock's menu (WM_CANCELMODE) a few milliseconds
// after it opened. RightClickAt holds the button as a hand does, which
// leaves that news the time to arrive first. Should a menu still close by
// itself, a person clicks again; so does this, three times at most, and
// prints that it did.
[[nodiscard]] testing::AssertionResult OpenTrayMenuForTheKeys(HWND clock);

// True when no popup menu is shown, within timeoutMs.
bool WaitUntilNoMenu(DWORD timeoutMs = 3000);
