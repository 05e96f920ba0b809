// The real clock on two monitors: the primary one (1024 x 768 at 0, 0) and
// a second one (800 x 600) right of it or left of it, at negative x, as
// tools/with-monitors makes them and QUENMO_TEST_MONITORS_LAYOUT names. The
// clock starts where it was stored on either monitor, is dragged from one
// to the other with the real mouse, comes back whole onto a monitor from a
// place on none, holds its margins to its own monitor, opens its dialogs
// and its keyboard menu beside itself there, and its tray menu takes the
// real keys.
//
// The cursor stays on the monitors, as on Windows: it never reaches the
// part of the X screen that no monitor shows (below the shorter second
// monitor). A clock comes to lie on no monitor when the monitor under it
// shrinks: a real change of the second monitor's mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app_driver.h"
#include "clock_view.h"
#include "dialog_driver.h"
#include "fresh_install.h"
#include "keyboard_menus.h"
#include "settings_file.h"

namespace {

// Every field two digits wide, the day of the week one character: in the
// clock's fixed-pitch font the text keeps its width from second to second,
// so the ten-second refit never resizes the clock while a test looks.
constexpr wchar_t SteadyFormat[] = L"%Y年%M月%D日(%W) %H時%F分%S.%N秒";

constexpr RECT Primary{0, 0, 1024, 768};
constexpr RECT SecondRight{1024, 0, 1824, 600};
constexpr RECT SecondLeft{-800, 0, 0, 600};

std::string Describe(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

BOOL CALLBACK NoteMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM found) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) reinterpret_cast<std::vector<RECT>*>(found)->push_back(info.rcMonitor);
  return TRUE;
}

std::vector<RECT> MonitorsFound() {
  std::vector<RECT> found;
  EnumDisplayMonitors(nullptr, nullptr, NoteMonitor, reinterpret_cast<LPARAM>(&found));
  return found;
}

bool Inside(const RECT& window, const RECT& area) {
  return window.left >= area.left && window.top >= area.top && window.right <= area.right &&
         window.bottom <= area.bottom;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The empty space between two rectangles that do not overlap, along the
// axis that separates them (the larger gap where both do).
long GapBetween(const RECT& a, const RECT& b) {
  const long across = std::max(a.left - b.right, b.left - a.right);
  const long down = std::max(a.top - b.bottom, b.top - a.bottom);
  return std::max(across, down);
}

class TwoMonitors : public FreshInstall {
 protected:
  void SetUp() override {
    const char* layout = std::getenv("QUENMO_TEST_MONITORS_LAYOUT");
    ASSERT_NE(layout, nullptr) << "QUENMO_TEST_MONITORS_LAYOUT names no layout";
    right_ = std::string(layout) == "right";
    ASSERT_TRUE(right_ || std::string(layout) == "left") << "no layout " << layout;
    second_ = right_ ? SecondRight : SecondLeft;
    // The layout is there as named, or nothing here shows anything.
    const std::vector<RECT> found = MonitorsFound();
    std::string seen;
    for (const RECT& r : found) seen += Describe(r) + " ";
    ASSERT_EQ(found.size(), 2u) << "the monitors Wine reports: " << seen;
    ASSERT_TRUE(EqualRect(&found[0], &Primary) || EqualRect(&found[1], &Primary)) << seen;
    ASSERT_TRUE(EqualRect(&found[0], &second_) || EqualRect(&found[1], &second_)) << seen;
    const RECT desktop = DesktopRect();
    ASSERT_TRUE(EqualRect(&desktop, &Primary)) << "the desktop window is " << Describe(desktop);
  }

  void TearDown() override {
    LeftButtonUp();
    if (secondShrunk_) {
      EXPECT_EQ(SetSecondMode(Width(second_), Height(second_)), DISP_CHANGE_SUCCESSFUL);
    }
    if (clock_ == nullptr) return;
    for (HWND menu : FindVisibleTopLevelWindows(PopupMenuClass)) PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    if (HWND open = FindOwnedDialog(clock_)) PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
  }

  static constexpr int StoredWidth = 100, StoredHeight = 20;
  // Starts the clock stored at the corner, with B_HOLD as given, and waits
  // for its first frame at its text's size.
  void Launch(POINT stored, std::uint8_t hold = 1) {
    WriteIniRect(install_.IniPath(),
                 RECT{stored.x, stored.y, stored.x + StoredWidth, stored.y + StoredHeight});
    WriteIniValue(install_.IniPath(), L"B_HOLD", hold);
    WriteIniTimeFormat(install_.IniPath(), SteadyFormat);
    ASSERT_TRUE(StartClock());
    ASSERT_TRUE(ShowsText(clock_)) << "the clock at " << Describe(WindowRect(clock_)) << " shows no text";
    // The clock starts at the stored size and then takes its text's (wider
    // than 100 pixels): the cases work out where it goes from that size, so
    // they start once it has it.
    ASSERT_TRUE(WaitUntil(
        [&] {
          const RECT shown = WindowRect(clock_);
          return Width(shown) != StoredWidth || Height(shown) != StoredHeight;
        },
        3000))
        << "the clock kept the stored size: " << Describe(WindowRect(clock_));
  }

  // Waits until the clock's corner is there; the failure says where it is.
  testing::AssertionResult ClockAt(POINT corner, DWORD timeoutMs = 3000) const {
    if (WaitForWindowAt(clock_, corner.x, corner.y, timeoutMs)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the clock is at " << Describe(WindowRect(clock_)) << ", not at "
                                       << corner.x << ", " << corner.y;
  }

  // The point for the layout: where the second monitor is right of the
  // primary, or left of it.
  POINT Pick(POINT right, POINT left) const { return right_ ? right : left; }

  // A real drag with the left button, from a point on the clock to the
  // cursor's end, in six moves; the button is released at the end unless asked.
  void Drag(POINT grab, POINT to, bool release = true) {
    const RECT start = WindowRect(clock_);
    const POINT from{start.left + grab.x, start.top + grab.y};
    ASSERT_TRUE(MoveMouseTo(from.x, from.y));
    LeftButtonDown();
    // The sunken edge tells that the clock has the mouse capture.
    ASSERT_TRUE(WaitForEdge(clock_, Edge::Sunken)) << "the edge is not sunken after the press";
    constexpr int Steps = 6;
    for (int step = 1; step <= Steps; ++step)
      ASSERT_TRUE(
          MoveMouseTo(from.x + (to.x - from.x) * step / Steps, from.y + (to.y - from.y) * step / Steps));
    if (release) LeftButtonUp();
  }

  // Closes the clock from its menu (a right click and 終了する's key) and
  // reads the rectangle it saved.
  std::optional<RECT> CloseAndReadStoredRect() {
    const RECT window = WindowRect(clock_);
    EXPECT_TRUE(RightClickAt(window.left + 20, window.top + 5));
    EXPECT_NE(WaitForPopupMenu(), nullptr) << "no menu from a right click";
    PressKeys({'X'});
    EXPECT_EQ(app_->WaitForExit(10000), std::optional<DWORD>(0));
    return ReadIniRect(install_.IniPath());
  }

  // The second monitor's adapter, as the system names it (\\.\DISPLAY2).
  static std::wstring SecondAdapter() {
    DISPLAY_DEVICEW device{};
    device.cb = sizeof device;
    for (DWORD i = 0; EnumDisplayDevicesW(nullptr, i, &device, 0); ++i) {
      const DWORD flags = device.StateFlags;
      if ((flags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) && !(flags & DISPLAY_DEVICE_PRIMARY_DEVICE))
        return device.DeviceName;
    }
    return L"";
  }

  // Sets the second monitor's mode, for now (not stored), its edge kept
  // against the primary's, and says how the system took it.
  LONG SetSecondMode(int width, int height) const {
    const std::wstring adapter = SecondAdapter();
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_POSITION;
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmPosition = {right_ ? Primary.right : Primary.left - width, 0};
    return ChangeDisplaySettingsExW(adapter.c_str(), &mode, nullptr, 0, nullptr);
  }

  // Shrinks the second monitor to 640 x 480; TearDown gives it its mode back.
  RECT ShrinkSecond() {
    secondShrunk_ = true;
    EXPECT_EQ(SetSecondMode(640, 480), DISP_CHANGE_SUCCESSFUL);
    return right_ ? RECT{Primary.right, 0, Primary.right + 640, 480}
                  : RECT{Primary.left - 640, 0, Primary.left, 480};
  }

  bool right_ = true;
  RECT second_{};
  bool secondShrunk_ = false;
};

// ---- Start-up ----------------------------------------------------------------------------

// Stored on the second monitor, the clock starts there, whole, and the next
// close saves that place again.
TEST_F(TwoMonitors, StartsWhereItWasStoredOnTheSecondMonitorAndSavesThatPlace) {
  const POINT stored{second_.left + 40, 60};
  ASSERT_NO_FATAL_FAILURE(Launch(stored));
  EXPECT_TRUE(ClockAt(stored));
  EXPECT_TRUE(Inside(WindowRect(clock_), second_)) << Describe(WindowRect(clock_));
  const std::optional<RECT> saved = CloseAndReadStoredRect();
  ASSERT_TRUE(saved.has_value()) << "no RECT_WIN saved";
  EXPECT_EQ(saved->left, stored.x);
  EXPECT_EQ(saved->top, stored.y);
}

// A clock that was never moved (no place stored) starts with its corner at
// the primary monitor's centre, whichever side the second monitor is on.
TEST_F(TwoMonitors, AClockNeverMovedStartsWithItsCornerAtThePrimarysCentre) {
  WriteIniTimeFormat(install_.IniPath(), SteadyFormat);
  ASSERT_TRUE(StartClock());
  ASSERT_TRUE(ShowsText(clock_));
  EXPECT_TRUE(ClockAt({(Primary.left + Primary.right) / 2, (Primary.top + Primary.bottom) / 2}));
}

struct NowhereCase {
  const char* name;
  std::uint8_t hold;
  bool belowTheSecond;  // else beyond the second's outer edge
};
void PrintTo(const NowhereCase& row, std::ostream* out) { *out << row.name; }

class StoredOnNoMonitor : public TwoMonitors, public testing::WithParamInterface<NowhereCase> {};

// A place stored on no monitor (one that has gone, say) comes back whole on
// the nearest one, with B_HOLD on or off.
TEST_P(StoredOnNoMonitor, ComesBackWholeOnTheNearestMonitor) {
  const NowhereCase& row = GetParam();
  // Below the shorter second monitor (50 rows below it, more columns from
  // the primary), or 1000 pixels past its outer edge.
  const POINT stored = row.belowTheSecond ? Pick({1200, 650}, {-500, 650})
                                          : Pick({second_.right + 1000, 60}, {second_.left - 1000, 60});
  ASSERT_NO_FATAL_FAILURE(Launch(stored, row.hold));
  const RECT shown = WindowRect(clock_);
  const POINT expected = row.belowTheSecond ? POINT{stored.x, second_.bottom - Height(shown)}
                         : right_           ? POINT{second_.right - Width(shown), 60}
                                            : POINT{second_.left, 60};
  EXPECT_TRUE(ClockAt(expected));
  EXPECT_TRUE(Inside(WindowRect(clock_), second_)) << Describe(WindowRect(clock_));
  EXPECT_TRUE(ShowsText(clock_));
}

INSTANTIATE_TEST_SUITE_P(HoldOnAndOff, StoredOnNoMonitor,
                         testing::Values(NowhereCase{"BelowTheSecondWithHold", 1, true},
                                         NowhereCase{"BelowTheSecondWithoutHold", 0, true},
                                         NowhereCase{"PastTheSecondWithHold", 1, false},
                                         NowhereCase{"PastTheSecondWithoutHold", 0, false}),
                         [](const testing::TestParamInfo<NowhereCase>& row) {
                           return std::string(row.param.name);
                         });

// ---- Dragging ----------------------------------------------------------------------------

struct DragCase {
  const char* name;
  std::uint8_t hold;
  enum Target { SecondsMiddle, PastTheSecondsOuterCorner, BelowTheSecond } target;
};
void PrintTo(const DragCase& row, std::ostream* out) { *out << row.name; }

class DragAcross : public TwoMonitors, public testing::WithParamInterface<DragCase> {};

// From the primary monitor onto the second with the real mouse: the grabbed
// point stays under the cursor wherever the clock fits whole on the
// monitor under the cursor; with B_HOLD it stops at that monitor's edges,
// without it goes on past them.
TEST_P(DragAcross, FromThePrimaryOntoTheSecondMonitor) {
  const DragCase& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(Launch({400, 300}, row.hold));
  const RECT start = WindowRect(clock_);
  const int width = Width(start), height = Height(start);
  const POINT grab{37, 9};
  // The middle of the second monitor; its outer bottom corner; or its bottom
  // row, where the clock would hang below it, on no monitor.
  const POINT cursor = row.target == DragCase::SecondsMiddle    ? Pick({1424, 300}, {-400, 300})
                       : row.target == DragCase::BelowTheSecond ? Pick({1400, 599}, {-400, 599})
                                                                : Pick({1823, 599}, {-800, 599});
  const POINT free{cursor.x - grab.x, cursor.y - grab.y};
  POINT expected = free;
  if (row.hold && row.target == DragCase::PastTheSecondsOuterCorner)
    expected = {right_ ? second_.right - width : second_.left, second_.bottom - height};
  if (row.hold && row.target == DragCase::BelowTheSecond) expected = {free.x, second_.bottom - height};

  ASSERT_NO_FATAL_FAILURE(Drag(grab, cursor, false));
  EXPECT_TRUE(ClockAt(expected)) << "with the button held at " << cursor.x << ", " << cursor.y;
  LeftButtonUp();
  // The edge can be read where the whole clock is on the screen.
  if (Inside(WindowRect(clock_), second_)) {
    EXPECT_TRUE(WaitForEdge(clock_, Edge::Raised)) << "the edge is not raised after the release";
  }
  EXPECT_TRUE(ClockAt(expected)) << "after the release";
  if (row.hold) {
    EXPECT_TRUE(Inside(WindowRect(clock_), second_)) << Describe(WindowRect(clock_));
  }
}

INSTANTIATE_TEST_SUITE_P(
    HoldOnAndOff, DragAcross,
    testing::Values(DragCase{"HoldOntoTheSecondsMiddle", 1, DragCase::SecondsMiddle},
                    DragCase{"FreeOntoTheSecondsMiddle", 0, DragCase::SecondsMiddle},
                    DragCase{"HoldStopsAtTheSecondsOuterCorner", 1, DragCase::PastTheSecondsOuterCorner},
                    DragCase{"FreeGoesPastTheSecondsOuterCorner", 0, DragCase::PastTheSecondsOuterCorner},
                    DragCase{"HoldStaysOnTheSecondAtItsBottomRow", 1, DragCase::BelowTheSecond}),
    [](const testing::TestParamInfo<DragCase>& row) {
      return std::string(row.param.name);
    });

// ---- A change of the display ---------------------------------------------------------------

// Without B_HOLD nothing pulls the clock anywhere while its monitor stays:
// dropped low on the second monitor, it lies on no monitor once the second
// shrinks to 640 x 480 (a real change of its mode, asked of the system,
// after which the system sends WM_DISPLAYCHANGE). Then it comes back whole
// onto the nearest monitor, the shrunk second (20 rows above it, the
// primary over 170 columns away), at once.
TEST_F(TwoMonitors, AClockOnNoMonitorComesBackAtAChangeOfTheDisplay) {
  ASSERT_NO_FATAL_FAILURE(Launch({400, 300}, 0));
  const POINT grab{37, 9};
  const POINT dropped = Pick({1200, 500}, {-600, 500});
  ASSERT_NO_FATAL_FAILURE(Drag(grab, {dropped.x + grab.x, dropped.y + grab.y}));
  ASSERT_TRUE(ClockAt(dropped)) << "dropped on the second monitor, below its 480th row";

  const RECT shrunk = ShrinkSecond();
  const std::vector<RECT> found = MonitorsFound();
  ASSERT_TRUE(std::any_of(found.begin(), found.end(),
                          [&](const RECT& r) {
                            return EqualRect(&r, &shrunk);
                          }))
      << "the second monitor did not shrink to " << Describe(shrunk);
  const auto wholeOnTheShrunkSecond = [&] {
    const RECT shown = WindowRect(clock_);
    return Inside(shown, shrunk) && shown.bottom == shrunk.bottom;
  };
  EXPECT_TRUE(WaitUntil(wholeOnTheShrunkSecond, 3000))
      << "the clock is at " << Describe(WindowRect(clock_)) << ", the second monitor at " << Describe(shrunk);
  EXPECT_TRUE(ShowsText(clock_));
}

// ---- The margins --------------------------------------------------------------------------

struct MarginCase {
  const char* name;
  bool onTheSecond;
};
void PrintTo(const MarginCase& row, std::ostream* out) { *out << row.name; }

class MarginOnMonitor : public TwoMonitors, public testing::WithParamInterface<MarginCase> {};

// A margin too large for any monitor makes the clock as wide as its own
// monitor, wholly on it: 800 pixels on the second, 1024 on the primary.
TEST_P(MarginOnMonitor, AMarginTooLargeMakesTheClockAsWideAsItsMonitor) {
  WriteIniValue<std::int32_t>(install_.IniPath(), L"N_OFFSET_X", 5000);
  const POINT stored = GetParam().onTheSecond ? POINT{second_.left + 40, 60} : POINT{100, 60};
  ASSERT_NO_FATAL_FAILURE(Launch(stored));
  const RECT monitor = GetParam().onTheSecond ? second_ : Primary;
  const auto asWideAsItsMonitor = [&] {
    const RECT shown = WindowRect(clock_);
    return Width(shown) == Width(monitor) && Inside(shown, monitor);
  };
  EXPECT_TRUE(WaitUntil(asWideAsItsMonitor, 3000))
      << "the clock is at " << Describe(WindowRect(clock_)) << " on the monitor " << Describe(monitor);
}

INSTANTIATE_TEST_SUITE_P(Monitors, MarginOnMonitor,
                         testing::Values(MarginCase{"OnTheSecond", true}, MarginCase{"OnThePrimary", false}),
                         [](const testing::TestParamInfo<MarginCase>& row) {
                           return std::string(row.param.name);
                         });

// ---- Dialogs and menus on the second monitor -------------------------------------------

struct DialogCase {
  const char* name;
  WORD menuKey;  // the item's key in the clock's menu
};
void PrintTo(const DialogCase& row, std::ostream* out) { *out << row.name; }

class DialogOnTheSecond : public TwoMonitors, public testing::WithParamInterface<DialogCase> {};

// Each dialog opens on the clock's monitor, wholly, beside the clock and
// with room between the two for the clock's text to grow (as much as the
// clock is high, where the side has it, as it has here).
TEST_P(DialogOnTheSecond, OpensBesideTheClockOnItsMonitor) {
  ASSERT_NO_FATAL_FAILURE(Launch({second_.left + 40, 60}));
  const HWND dialog = OpenFromClockMenu(clock_, GetParam().menuKey);
  ASSERT_NE(dialog, nullptr) << "no dialog owned by the clock";
  const RECT placed = WindowRect(dialog), clock = WindowRect(clock_);
  EXPECT_TRUE(Inside(placed, second_))
      << "the dialog at " << Describe(placed) << " is not wholly on " << Describe(second_);
  RECT common{};
  EXPECT_FALSE(IntersectRect(&common, &placed, &clock))
      << "the dialog lies over the clock " << Describe(clock);
  EXPECT_GE(GapBetween(placed, clock), Height(clock))
      << "the dialog at " << Describe(placed) << " leaves the clock at " << Describe(clock)
      << " no room to grow";
  PressKeys({VK_ESCAPE});
  EXPECT_TRUE(WaitUntilClosed(dialog));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogOnTheSecond,
                         testing::Values(DialogCase{"Settings", 'C'}, DialogCase{"Ntp", 'S'},
                                         DialogCase{"About", 'A'}),
                         [](const testing::TestParamInfo<DialogCase>& row) {
                           return std::string(row.param.name);
                         });

// A dialog that lies over the clock (moved there by the user; here by the
// test, as a window may be) goes beside the clock again when the clock is
// kept on its monitor at a change of the display: nothing the clock has
// opened hides it.
TEST_F(TwoMonitors, ADialogOverTheClockGoesBesideItAtAChangeOfTheDisplay) {
  ASSERT_NO_FATAL_FAILURE(Launch({second_.left + 40, 60}));
  const HWND dialog = OpenFromClockMenu(clock_, 'C');
  ASSERT_NE(dialog, nullptr) << "no settings dialog";
  const RECT clock = WindowRect(clock_);
  SetWindowPos(dialog, nullptr, clock.left + 20, clock.top + 5, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitForWindowAt(dialog, clock.left + 20, clock.top + 5))
      << "the dialog was not moved over the clock";

  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode));
  ASSERT_EQ(ChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_RESET, nullptr), DISP_CHANGE_SUCCESSFUL);
  const auto beside = [&] {
    const RECT placed = WindowRect(dialog), now = WindowRect(clock_);
    RECT common{};
    return !IntersectRect(&common, &placed, &now) && Inside(placed, second_);
  };
  EXPECT_TRUE(WaitUntil(beside, 3000)) << "the dialog at " << Describe(WindowRect(dialog))
                                       << " beside the clock at " << Describe(WindowRect(clock_));
  EXPECT_TRUE(ClockAt({clock.left, clock.top})) << "the clock moved";
  PressKeys({VK_ESCAPE});
  EXPECT_TRUE(WaitUntilClosed(dialog));
}

class KeyboardMenu : public TwoMonitors, public testing::WithParamInterface<MenuKeysCase> {};

// The menu asked for from the keyboard opens at the clock's bottom-left
// corner, on the clock's monitor (at negative x on one left of the
// primary), and Escape closes it.
TEST_P(KeyboardMenu, OpensAtTheClocksBottomLeftCorner) {
  ASSERT_NO_FATAL_FAILURE(Launch({second_.left + 40, 60}));
  HWND menu = nullptr;
  ASSERT_TRUE(OpenMenuAtTheClocksCorner(clock_, GetParam().keys, &menu));
  PressKeys({VK_ESCAPE});
  EXPECT_TRUE(WaitUntilNoMenu()) << "Escape did not close the menu";
  EXPECT_TRUE(app_->Running());
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyboardMenu, testing::ValuesIn(MenuKeysCases()), NameOfRow<MenuKeysCase>);

class TrayMenuKeys : public TwoMonitors, public testing::WithParamInterface<TrayKeysCase> {};

// The tray icon's menu takes the real keys with the clock on the second
// monitor, as on one (keyboard_menus.h).
TEST_P(TrayMenuKeys, ChooseOrCloseTheTrayMenu) {
  ASSERT_NO_FATAL_FAILURE(Launch({second_.left + 40, 60}));
  ASSERT_TRUE(OpenTrayMenuForTheKeys(clock_));
  ExpectTrayKeysOutcome(GetParam(), *app_, clock_);
}

INSTANTIATE_TEST_SUITE_P(Keys, TrayMenuKeys, testing::ValuesIn(TrayKeysCases()), NameOfRow<TrayKeysCase>);

}  // namespace
