#include "keyboard_menus.h"

#include <cstdio>

#include "clock_view.h"
#include "dialog_driver.h"

namespace {

// The foreground window, once it has stayed the same for 200 ms (3 s at
// most): under Wine a window that has just shown, closed or taken the
// foreground may still get the X server's focus events of that change,
// which can hand the foreground on once more.
HWND SettledForeground() {
  HWND seen = GetForegroundWindow();
  ULONGLONG since = GetTickCount64();
  const ULONGLONG deadline = since + 3000;
  while (GetTickCount64() < deadline && GetTickCount64() - since < 200) {
    Sleep(10);
    if (HWND now = GetForegroundWindow(); now != seen) {
      seen = now;
      since = GetTickCount64();
    }
  }
  return seen;
}

// True once a menu has stayed shown, with the clock in the foreground, for
// 200 ms; false when the menu goes meanwhile (or in 3 s the foreground
// never stays the clock's for that long).
bool MenuStaysOpenWithTheClockInFront(HWND clock) {
  const ULONGLONG deadline = GetTickCount64() + 3000;
  ULONGLONG since = GetTickCount64();
  while (GetTickCount64() < deadline) {
    if (FindVisibleTopLevelWindows(PopupMenuClass).empty()) return false;
    if (GetForegroundWindow() != clock) since = GetTickCount64();
    if (GetTickCount64() - since >= 200) return true;
    Sleep(10);
  }
  return false;
}

}  // namespace

void PrintTo(const MenuKeysCase& row, std::ostream* out) { *out << row.name; }

std::vector<MenuKeysCase> MenuKeysCases() {
  return {{"ShiftF10", {VK_SHIFT, VK_F10}}, {"MenuKey", {VK_APPS}}};
}

void PrintTo(const TrayKeysCase& row, std::ostream* out) { *out << row.name; }

std::vector<TrayKeysCase> TrayKeysCases() {
  return {
      {"Escape", {VK_ESCAPE}, nullptr},
      {"DownAndEnter", {VK_DOWN, VK_RETURN}, L"設定ダイアログ"},
      {"NtpItemKey", {'S'}, L"NTPサーバーへ接続するダイアログ"},
      {"AboutItemKey", {'A'}, L"バージョン情報"},
  };
}

testing::AssertionResult OpenMenuFromTheKeyboard(HWND clock, const std::vector<WORD>& keys, HWND* menu) {
  const RECT rect = WindowRect(clock);
  if (testing::AssertionResult clicked = LeftClickAt(rect.left + 10, rect.top + 5); !clicked) return clicked;
  if (!WaitUntil(
          [&] {
            return GetForegroundWindow() == clock;
          },
          2000))
    return testing::AssertionFailure() << "a click on the clock did not give it the focus";
  PressKeys(keys);
  *menu = WaitForPopupMenu();
  if (*menu == nullptr) return testing::AssertionFailure() << "no menu from the keys";
  return testing::AssertionSuccess();
}

testing::AssertionResult OpenMenuAtTheClocksCorner(HWND clock, const std::vector<WORD>& keys, HWND* menu) {
  const RECT at = WindowRect(clock);
  if (testing::AssertionResult opened = OpenMenuFromTheKeyboard(clock, keys, menu); !opened) return opened;
  const RECT opened = WindowRect(*menu);
  if (opened.left == at.left && opened.top == at.bottom) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the menu opened at " << opened.left << ", " << opened.top
                                     << ", not at the clock's bottom-left corner " << at.left << ", "
                                     << at.bottom;
}

testing::AssertionResult OpenTrayMenuForTheKeys(HWND clock) {
  const HWND icon = WineTrayIcon();
  if (icon == nullptr) return testing::AssertionFailure() << "no tray icon window to click";
  const POINT at = CentreOf(icon);
  for (int click = 1; click <= 3; ++click) {
    // As a person waits for what the last click or the start has shown.
    SettledForeground();
    if (testing::AssertionResult clicked = RightClickAt(at.x, at.y); !clicked) return clicked;
    const bool shown = WaitForPopupMenu() != nullptr;
    if (shown && MenuStaysOpenWithTheClockInFront(clock)) return testing::AssertionSuccess();
    std::printf("tray: click %d %s\n", click,
                shown ? "opened a menu that did not stay open with the clock in front" : "opened no menu");
  }
  return testing::AssertionFailure() << "no tray menu stayed open with the clock in the foreground";
}

bool WaitUntilNoMenu(DWORD timeoutMs) {
  return WaitUntil(
      [] {
        return FindVisibleTopLevelWindows(PopupMenuClass).empty();
      },
      timeoutMs);
}

void ExpectTrayKeysOutcome(const TrayKeysCase& row, const ClockProcess& app, HWND clock) {
  PressKeys(row.keys);
  if (row.opens == nullptr) {
    EXPECT_TRUE(WaitUntilNoMenu()) << "the keys did not close the tray menu";
    EXPECT_TRUE(app.Running());
    EXPECT_TRUE(ShowsText(clock));
    return;
  }
  const HWND dialog = WaitForOwnedDialog(clock);
  ASSERT_NE(dialog, nullptr) << "the keys chose no dialog; a menu is "
                             << (FindVisibleTopLevelWindows(PopupMenuClass).empty() ? "not shown"
                                                                                    : "still shown");
  EXPECT_EQ(WindowTitle(dialog), row.opens);
  PressKeys({VK_ESCAPE});
  EXPECT_TRUE(WaitUntilClosed(dialog));
}
