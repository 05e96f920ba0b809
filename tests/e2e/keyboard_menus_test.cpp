// The clock's menus from the keyboard, on the one monitor of the test
// display: Shift+F10 and the menu key open the popup menu at the clock's
// bottom-left corner (a right click opens it at the cursor's x, as
// mouse_test.cpp shows), and the tray icon's menu takes Escape, the arrows
// and the items' keys. tests/monitors has the same on two monitors.

#include "keyboard_menus.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "app_driver.h"
#include "dialog_driver.h"
#include "fresh_install.h"
#include "settings_file.h"

namespace {

class KeyboardMenus : public FreshInstall {
 protected:
  void Launch(std::int32_t left, std::int32_t top) {
    WriteIniRect(install_.IniPath(), RECT{left, top, left + 100, top + 20});
    ASSERT_TRUE(StartShownClock());
  }

  void TearDown() override {
    if (clock_ == nullptr) return;
    for (HWND menu : FindVisibleTopLevelWindows(PopupMenuClass)) PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    if (HWND open = FindOwnedDialog(clock_)) PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
  }
};

class MenuFromTheKeyboard : public KeyboardMenus, public testing::WithParamInterface<MenuKeysCase> {};

// At the clock's bottom-left corner, not at the screen's left edge; its
// items' keys work there as in the menu of a right click.
TEST_P(MenuFromTheKeyboard, OpensAtTheClocksBottomLeftCorner) {
  ASSERT_NO_FATAL_FAILURE(Launch(300, 200));
  HWND menu = nullptr;
  ASSERT_TRUE(OpenMenuAtTheClocksCorner(clock_, GetParam().keys, &menu));
  PressKeys({'A'});  // ABOUT(&A)
  const HWND dialog = WaitForOwnedDialog(clock_);
  ASSERT_NE(dialog, nullptr) << "the item's key chose no dialog";
  EXPECT_EQ(WindowTitle(dialog), L"バージョン情報");
  PressKeys({VK_ESCAPE});
  EXPECT_TRUE(WaitUntilClosed(dialog));
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuFromTheKeyboard, testing::ValuesIn(MenuKeysCases()),
                         NameOfRow<MenuKeysCase>);

class TrayMenuKeys : public KeyboardMenus, public testing::WithParamInterface<TrayKeysCase> {};

// Escape closes the tray menu and the clock runs on; an arrow moves onto
// the first item and Enter chooses it; an item's own key chooses that item.
TEST_P(TrayMenuKeys, ChooseOrCloseTheTrayMenu) {
  ASSERT_NO_FATAL_FAILURE(Launch(300, 200));
  ASSERT_TRUE(OpenTrayMenuForTheKeys(clock_));
  ExpectTrayKeysOutcome(GetParam(), *app_, clock_);
}

INSTANTIATE_TEST_SUITE_P(Keys, TrayMenuKeys, testing::ValuesIn(TrayKeysCases()), NameOfRow<TrayKeysCase>);

}  // namespace
