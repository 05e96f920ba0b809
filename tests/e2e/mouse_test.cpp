// The clock under the real mouse: dragging it, the popup menu from a right
// click, and the tray icon.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <ios>
#include <optional>
#include <ostream>
#include <string>

#include "app_driver.h"
#include "clock_view.h"
#include "fresh_install.h"
#include "settings_file.h"
#include "stand_in_window.h"

namespace {

constexpr UINT TrayCallback = WM_USER + 10;
constexpr WPARAM TrayIconId = 600;
// A clock of its own started at a known place, with its first frame drawn.
class ClockOnScreen : public FreshInstall {
 protected:
  void Launch(int left, int top, std::uint8_t hold = 1) {
    WriteIniRect(install_.IniPath(), RECT{left, top, left + 100, top + 20});
    WriteIniValue(install_.IniPath(), L"B_HOLD", hold);
    ASSERT_TRUE(StartShownClock());
  }

  void TearDown() override {
    // Nothing may stay pressed or open for the next test.
    LeftButtonUp();
    for (HWND menu : FindVisibleTopLevelWindows(PopupMenuClass)) PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  }
};

// ---- Dragging ---------------------------------------------------------------

struct DragCase {
  const char* name;
  std::uint8_t hold;
  // Where the cursor ends, relative to the desktop: a point inside, past the
  // bottom-right corner (as far as the cursor goes) or past the top-left one.
  enum Target { Inside, PastBottomRight, PastTopLeft } target;
  bool staysOnScreen;
};
void PrintTo(const DragCase& row, std::ostream* out) { *out << row.name; }

class Dragging : public ClockOnScreen, public testing::WithParamInterface<DragCase> {};

POINT CursorTarget(DragCase::Target target, const RECT& desktop) {
  switch (target) {
    case DragCase::Inside:
      return {desktop.left + 400, desktop.top + 300};
    case DragCase::PastBottomRight:
      return {desktop.right - 1, desktop.bottom - 1};
    default:
      return {desktop.left, desktop.top};
  }
}

// The corner that keeps a width x height window inside the desktop: first
// back from the desktop's right and bottom edges, then up to 0 on both axes
// (the lower bound is 0, whatever the desktop's own left and top), so a
// window larger than the desktop ends at 0. Where the desktop's left and top
// are 0 as well (as on Xvfb), a clamp at them cannot be told apart from this.
POINT PulledInside(POINT corner, int width, int height, const RECT& desktop) {
  if (corner.x + width > desktop.right) corner.x = desktop.right - width;
  if (corner.y + height > desktop.bottom) corner.y = desktop.bottom - height;
  if (corner.x < 0) corner.x = 0;
  if (corner.y < 0) corner.y = 0;
  return corner;
}

TEST_P(Dragging, KeepsTheGrabbedPointUnderTheCursorWithASunkenEdge) {
  const DragCase& drag = GetParam();
  Launch(200, 150, drag.hold);
  const RECT start = WindowRect(clock_);
  const int width = start.right - start.left;
  const int height = start.bottom - start.top;
  const POINT grab{37, 9};  // client pixels, inside the text
  const POINT from{start.left + grab.x, start.top + grab.y};
  const RECT desktop = DesktopRect();
  const POINT to = CursorTarget(drag.target, desktop);

  SetCursorPos(from.x, from.y);
  ASSERT_TRUE(MoveMouseTo(from.x, from.y));
  LeftButtonDown();
  // The edge turns sunken while the button is held.
  EXPECT_TRUE(WaitForEdge(clock_, Edge::Sunken)) << "the edge is not sunken after the press";

  constexpr int Steps = 6;
  for (int step = 1; step <= Steps; ++step) {
    const POINT cursor{from.x + (to.x - from.x) * step / Steps, from.y + (to.y - from.y) * step / Steps};
    ASSERT_TRUE(MoveMouseTo(cursor.x, cursor.y));
    const POINT wanted{cursor.x - grab.x, cursor.y - grab.y};
    POINT corner = wanted;
    if (drag.hold) corner = PulledInside(wanted, width, height, desktop);
    // The ten-second refit may resize the clock during the drag (a seconds
    // field that gains a digit), and with B_HOLD it pulls the window in
    // again at its new size: the corner for the window's size now counts too.
    const auto atCorner = [&] {
      const RECT now = WindowRect(clock_);
      if (now.left == corner.x && now.top == corner.y) return true;
      if (!drag.hold) return false;
      const POINT resized = PulledInside(wanted, now.right - now.left, now.bottom - now.top, desktop);
      return now.left == resized.x && now.top == resized.y;
    };
    EXPECT_TRUE(WaitUntil(atCorner, 2000))
        << "step " << step << ": cursor " << cursor.x << "," << cursor.y << " wants the corner at "
        << corner.x << "," << corner.y << ", window at " << WindowRect(clock_).left << ","
        << WindowRect(clock_).top;
  }

  // The frames drawn at the new place show the sunken edge too.
  if (drag.target == DragCase::Inside) {
    EXPECT_TRUE(WaitForEdge(clock_, Edge::Sunken)) << "after the moves";
  }
  LeftButtonUp();
  // Whole on the desktop or not, whatever size a refit has given it by now.
  const RECT released = WindowRect(clock_);
  RECT visible{};
  IntersectRect(&visible, &released, &desktop);
  const bool onScreen = EqualRect(&visible, &released) != 0;
  EXPECT_EQ(onScreen, drag.staysOnScreen) << "released at " << released.left << "," << released.top << " to "
                                          << released.right << "," << released.bottom;
  if (drag.target == DragCase::Inside) {
    EXPECT_TRUE(WaitForEdge(clock_, Edge::Raised)) << "the edge is not raised again after the release";
  }

  // After the release the mouse no longer moves the window. A refit may
  // still resize it, keeping its corner, and with B_HOLD pull it inside the
  // desktop again at its new size; a window that followed the cursor would
  // have its corner near the cursor's new place instead.
  const POINT away{desktop.left + 50, desktop.top + 60};
  ASSERT_TRUE(MoveMouseTo(away.x, away.y));
  Sleep(200);
  const RECT after = WindowRect(clock_);
  const POINT releasedCorner{released.left, released.top};
  POINT stays = releasedCorner;
  if (drag.hold)
    stays = PulledInside(releasedCorner, after.right - after.left, after.bottom - after.top, desktop);
  const bool stayed = (after.left == released.left && after.top == released.top) ||
                      (after.left == stays.x && after.top == stays.y);
  EXPECT_TRUE(stayed) << "released at " << released.left << "," << released.top << " sized "
                      << released.right - released.left << " x " << released.bottom - released.top
                      << "; after the cursor went to " << away.x << "," << away.y << " at " << after.left
                      << "," << after.top << " sized " << after.right - after.left << " x "
                      << after.bottom - after.top;
}

INSTANTIATE_TEST_SUITE_P(
    HoldOnAndOff, Dragging,
    testing::Values(DragCase{"HoldInside", 1, DragCase::Inside, true},
                    DragCase{"FreeInside", 0, DragCase::Inside, true},
                    DragCase{"HoldStopsAtBottomRight", 1, DragCase::PastBottomRight, true},
                    DragCase{"FreeGoesPastBottomRight", 0, DragCase::PastBottomRight, false},
                    DragCase{"HoldStopsAtTopLeft", 1, DragCase::PastTopLeft, true},
                    DragCase{"FreeGoesPastTopLeft", 0, DragCase::PastTopLeft, false}),
    [](const testing::TestParamInfo<DragCase>& row) {
      return std::string(row.param.name);
    });

// ---- Popup menu -------------------------------------------------------------

class PopupMenu : public ClockOnScreen {};

TEST_F(PopupMenu, OpensAtTheCursorsXBelowTheWindowAndExitEndsWithCode0) {
  Launch(300, 200);
  const RECT window = WindowRect(clock_);
  const POINT click{window.left + 61, window.top + 7};
  ASSERT_TRUE(RightClickAt(click.x, click.y));
  HWND menu = WaitForPopupMenu();
  ASSERT_NE(menu, nullptr) << "no popup menu after a right click";
  const RECT menuRect = WindowRect(menu);
  EXPECT_EQ(menuRect.left, click.x);
  EXPECT_EQ(menuRect.top, window.bottom);
  SaveShotIfAsked(RECT{window.left, window.top, menuRect.right + 10, menuRect.bottom + 10}, L"popup-menu");

  // 終了する(&X): its mnemonic chooses it.
  PressKeys({'X'});
  EXPECT_EQ(app_->WaitForExit(10000), std::optional<DWORD>(0));
  EXPECT_TRUE(FindVisibleTopLevelWindows(PopupMenuClass).empty());
}

TEST_F(PopupMenu, EscapeClosesItAndTheClockRunsOn) {
  Launch(300, 200);
  const RECT window = WindowRect(clock_);
  ASSERT_TRUE(RightClickAt(window.left + 20, window.top + 5));
  ASSERT_NE(WaitForPopupMenu(), nullptr);
  PressKeys({VK_ESCAPE});
  EXPECT_TRUE(WaitUntil(
      [] {
        return FindVisibleTopLevelWindows(PopupMenuClass).empty();
      },
      3000));
  EXPECT_TRUE(app_->Running());
  EXPECT_TRUE(IsWindowVisible(clock_));
}

// ---- Tray icon --------------------------------------------------------------

// The icon is clicked as a person clicks it (ClickTrayIcon: for real in
// Wine's tray window; on Windows the shell's callback messages).
using TrayIcon = ClockOnScreen;

struct TrayClickCase {
  const char* name;
  bool hidden;  // the clock is hidden before the click
};
void PrintTo(const TrayClickCase& row, std::ostream* out) { *out << row.name; }

class TrayLeftClick : public TrayIcon, public testing::WithParamInterface<TrayClickCase> {};

// Another window has the foreground before the click; after it the clock is
// shown and is the foreground window. Wine differs from Windows here: under
// Wine showing a hidden window already brings it to the foreground, so with
// the clock hidden the foreground check cannot fail under Wine and cannot
// tell SetForegroundWindow's share (on Windows, whose foreground lock keeps a
// background process from taking the foreground by ShowWindow, it can). With
// the clock already visible, showing it changes nothing on either system, so
// there only SetForegroundWindow can bring it to the foreground, and the
// check can fail under Wine too.
TEST_P(TrayLeftClick, ShowsAndActivatesTheClock) {
  Launch(300, 200);
  if (GetParam().hidden) {
    ASSERT_TRUE(HideClock());
  }
  StandInWindow other(600, 500, 120, 60);
  ShowWindow(other.handle(), SW_SHOW);
  SetForegroundWindow(other.handle());
  ASSERT_TRUE(WaitUntil(
      [&] {
        return GetForegroundWindow() == other.handle();
      },
      2000));
  ASSERT_TRUE(ShowClockFromTheTrayIcon());
  EXPECT_TRUE(WaitUntil(
      [&] {
        return GetForegroundWindow() == clock_;
      },
      3000))
      << "not activated";
  EXPECT_TRUE(ShowsText(clock_));
}

INSTANTIATE_TEST_SUITE_P(HiddenAndVisible, TrayLeftClick,
                         testing::Values(TrayClickCase{"HiddenClock", true},
                                         TrayClickCase{"VisibleClockBehindAnotherWindow", false}),
                         [](const testing::TestParamInfo<TrayClickCase>& row) {
                           return std::string(row.param.name);
                         });

TEST_F(TrayIcon, ARightClickOpensTheMenuAtTheCursor) {
  Launch(300, 200);
  POINT cursor{};
  if (!RunningUnderWine()) SetCursorPos(500, 400);  // where the shell's callback finds the cursor
  ASSERT_TRUE(ClickTrayIcon(clock_, MouseButton::Right, &cursor));
  HWND menu = WaitForPopupMenu();
  ASSERT_NE(menu, nullptr) << "no menu";
  const RECT menuRect = WindowRect(menu);
  EXPECT_EQ(menuRect.left, cursor.x);
  EXPECT_EQ(menuRect.top, cursor.y);
  // Closed by a key in the menu's queue; keyboard_menus_test.cpp presses
  // the real keys into this menu.
  PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(WaitUntil(
      [] {
        return FindVisibleTopLevelWindows(PopupMenuClass).empty();
      },
      3000));
}

// Every other mouse message at the icon is ignored: the hidden clock stays
// hidden and no menu opens. Sent as the shell would send them.
TEST_F(TrayIcon, OtherMouseMessagesDoNothing) {
  Launch(300, 200);
  ASSERT_TRUE(HideClock());
  for (const UINT message :
       std::initializer_list<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK,
                                   WM_MBUTTONUP, WM_MOUSEMOVE, WM_CONTEXTMENU}) {
    // A sent message has been handled when the call returns; a menu opened
    // by mistake would hold the call, hence the time-out.
    DWORD_PTR result = 0;
    SendMessageTimeoutW(clock_, TrayCallback, TrayIconId, static_cast<LPARAM>(message), SMTO_NORMAL, 2000,
                        &result);
    EXPECT_FALSE(IsWindowVisible(clock_)) << "message 0x" << std::hex << message;
    EXPECT_TRUE(FindVisibleTopLevelWindows(PopupMenuClass).empty()) << "message 0x" << std::hex << message;
  }
}

}  // namespace
