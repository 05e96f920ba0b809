#pragma once

// The clock's menus as a person without a mouse at hand meets them: the
// menu asked for from the keyboard (Shift+F10, the menu key) while the clock
// has the focus, and the tray icon's menu opened with the real mouse and then
// used with the keys. The cases are shared by the tests on one monitor
// (tests/e2e/keyboard_menus_test.cpp) and on two (tests/monitors).

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app_driver.h"
#include "base/win32.h"

// A way to ask for the clock's menu from the keyboard.
struct MenuKeysCase {
  const char* name;
  std::vector<WORD> keys;
};
void PrintTo(const MenuKeysCase& row, std::ostream* out);
// Shift+F10 and the menu key.
std::vector<MenuKeysCase> MenuKeysCases();

// Keys pressed into the tray icon's menu, and what they choose.
struct TrayKeysCase {
  const char* name;
  std::vector<WORD> keys;
  const wchar_t* opens;  // the caption of the dialog the keys choose, or null: the menu closes
};
void PrintTo(const TrayKeysCase& row, std::ostream* out);
// Escape closes the menu; an arrow moves onto the first item and Enter
// chooses it (the settings dialog); an item's own key chooses that item (S
// the NTP dialog, A About).
std::vector<TrayKeysCase> TrayKeysCases();

// A row's name as the name of its case in a parameterised test.
template <class Row>
std::string NameOfRow(const testing::TestParamInfo<Row>& row) {
  return row.param.name;
}

// Gives the clock the keyboard focus with a real click on it (a press and a
// release without a move, which does not move it), presses the keys and
// waits for the menu that opens. Use it as ASSERT_TRUE(...); on success
// *menu is the menu's window.
[[nodiscard]] testing::AssertionResult OpenMenuFromTheKeyboard(HWND clock, const std::vector<WORD>& keys,
                                                               HWND* menu);
// OpenMenuFromTheKeyboard, and the menu is at the clock's bottom-left
// corner (on the clock's monitor, whichever that is): its left edge at the
// clock's, its top at the clock's bottom. The failure says where it is.
[[nodiscard]] testing::AssertionResult OpenMenuAtTheClocksCorner(HWND clock, const std::vector<WORD>& keys,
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

// Presses the row's keys into the tray menu opened for them and checks what
// they did: the menu closed with the clock running on and showing its text,
// or the row's dialog open (which Escape then closes).
void ExpectTrayKeysOutcome(const TrayKeysCase& row, const ClockProcess& app, HWND clock);

// True when no popup menu is shown, within timeoutMs.
bool WaitUntilNoMenu(DWORD timeoutMs = 3000);
