// Where the settings dialog and its colour and font choosers open on the real
// clock: beside the clock (the dialog with room for the clock to grow),
// wholly on the desktop, with every pixel of the clock still in sight,
// wherever the clock stands (the centre, each corner, the middle of each
// edge, and the desktop's centre, where a clock that was never moved has its
// corner). CTest runs this at 96 DPI on a desktop of
// 1024 x 768 and at 144 DPI on one of 1536 x 1152, the same desktop at 150 %,
// each on a screen of its own; QUENMO_TEST_DPI and QUENMO_TEST_DESKTOP name
// what the run must find.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "app_driver.h"
#include "clock_commands.h"
#include "clock_view.h"
#include "dialog_driver.h"
#include "fresh_install.h"
#include "settings_file.h"
#include "test_scale.h"

namespace {

constexpr int BgColorButton = 1005, TextColorButton = 1006, FontButton = 1007;

// Every field two digits wide, the day of the week one character: in the
// clock's fixed-pitch font the text keeps its width from second to second,
// so the clock stays where the test puts it.
constexpr wchar_t SteadyFormat[] = L"%Y年%M月%D日(%W) %H時%F分%S.%N秒";

// The desktop's size that QUENMO_TEST_DESKTOP names ("1536x1152"), if any.
std::optional<SIZE> NamedDesktopSize() {
  const char* named = std::getenv("QUENMO_TEST_DESKTOP");
  if (named == nullptr) return std::nullopt;
  SIZE size{};
  char* end = nullptr;
  size.cx = std::strtol(named, &end, 10);
  if (end == nullptr || *end != 'x') return std::nullopt;
  size.cy = std::strtol(end + 1, nullptr, 10);
  return size;
}

// How many pixels of b a lies over.
long Covered(const RECT& a, const RECT& b) {
  RECT common{};
  if (!IntersectRect(&common, &a, &b)) return 0;
  return static_cast<long>(common.right - common.left) * (common.bottom - common.top);
}

long Overlap(long a0, long a1, long b0, long b1) {
  const long from = std::max(a0, b0), to = std::min(a1, b1);
  return to > from ? to - from : 0;
}

// The least of the clock that a window of this size covers at any place
// wholly on the desktop, every place tried.
long LeastCover(const RECT& window, const RECT& clock, const RECT& desktop) {
  const long width = window.right - window.left, height = window.bottom - window.top;
  long least = width * height;
  for (long y = desktop.top; y + height <= desktop.bottom; ++y) {
    const long down = Overlap(y, y + height, clock.top, clock.bottom);
    for (long x = desktop.left; x + width <= desktop.right; ++x)
      least = std::min(least, Overlap(x, x + width, clock.left, clock.right) * down);
  }
  return least;
}

std::string Describe(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

// Where the clock stands: its corner at a share (0, 1 or 2 halves) of the
// room the desktop leaves it across and down; or, never moved, where the
// first start puts it. Whether the settings dialog fits beside it: in the
// middle of the desktop it does not, at either scale (at 96 DPI the dialog is
// some 440 x 420 pixels, and a clock some 250 wide in the middle of
// 1024 x 768 leaves about 390 on either side and 375 above and below it), so
// there it covers what it must, the least that any place would.
struct ClockPlace {
  const char* name;
  int halvesAcross;
  int halvesDown;
  bool dialogFitsBeside = true;
  bool neverMoved = false;
};
void PrintTo(const ClockPlace& row, std::ostream* out) { *out << row.name; }

class DialogPlacement : public FreshInstall, public testing::WithParamInterface<ClockPlace> {
 protected:
  void SetUp() override {
    ASSERT_EQ(ScreenLogPixels(), TestDpi()) << "the prefix's LogPixels";
    desktop_ = DesktopRect();
    // The table's rows hold for the desktops named: whether the dialog fits
    // beside a clock in the middle depends on the desktop's size.
    const std::optional<SIZE> named = NamedDesktopSize();
    ASSERT_TRUE(named.has_value()) << "QUENMO_TEST_DESKTOP names no desktop size";
    ASSERT_EQ(desktop_.right - desktop_.left, named->cx) << "the desktop's width";
    ASSERT_EQ(desktop_.bottom - desktop_.top, named->cy) << "the desktop's height";
  }

  void TearDown() override {
    if (clock_ == nullptr) return;
    // Whatever is still open: a chooser first, then the dialog.
    if (HWND open = FindOwnedDialog(FindOwnedDialog(clock_))) PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
    if (HWND open = FindOwnedDialog(clock_)) PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
  }

  // Starts the clock (with no stored place for a clock never moved) and puts
  // it where the row says.
  void PlaceClock(const ClockPlace& place) {
    WriteIniTimeFormat(install_.IniPath(), SteadyFormat);
    if (!place.neverMoved) WriteIniRect(install_.IniPath(), RECT{0, 0, 100, 20});
    ASSERT_TRUE(StartClock());
    ASSERT_TRUE(ShowsText(clock_));
    const RECT shown = WindowRect(clock_);
    if (place.neverMoved) {
      // The first start puts the clock's corner, not its centre, at the desktop's centre.
      EXPECT_EQ(shown.left, desktop_.left + (desktop_.right - desktop_.left) / 2);
      EXPECT_EQ(shown.top, desktop_.top + (desktop_.bottom - desktop_.top) / 2);
      return;
    }
    const int width = shown.right - shown.left, height = shown.bottom - shown.top;
    const int x = desktop_.left + place.halvesAcross * (desktop_.right - desktop_.left - width) / 2;
    const int y = desktop_.top + place.halvesDown * (desktop_.bottom - desktop_.top - height) / 2;
    SetWindowPos(clock_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitForWindowAt(clock_, x, y)) << "the clock did not move to " << x << ", " << y;
  }

  // The window lies wholly on the desktop and covers as little of the clock
  // as any place there would: none of it where one leaves the clock
  // uncovered. Every pixel of the clock that no open window of the clock's
  // (the window, and the dialog under a chooser) lies over is in sight: the
  // clock's corners and centre are the clock's on the screen, and inside its
  // edge it shows its text and background colours only.
  testing::AssertionResult LeavesTheClockInSight(HWND window, HWND under = nullptr) {
    const RECT placed = WindowRect(window);
    const RECT clock = WindowRect(clock_);
    const RECT below = under != nullptr ? WindowRect(under) : RECT{};
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << "the window at " << Describe(placed) << ", the clock at " << Describe(clock)
            << ", the desktop " << Describe(desktop_) << ": ";
    if (placed.left < desktop_.left || placed.top < desktop_.top || placed.right > desktop_.right ||
        placed.bottom > desktop_.bottom)
      return failure << "the window is not wholly on the desktop";
    const long covered = Covered(placed, clock);
    const long least = LeastCover(placed, clock, desktop_);
    if (covered != least)
      return failure << "the window covers " << covered << " pixels of the clock, another place " << least;
    const auto open = [&](const POINT& p) {
      return PtInRect(&placed, p) || PtInRect(&below, p);
    };
    const POINT points[] = {{clock.left, clock.top},
                            {clock.right - 1, clock.top},
                            {clock.left, clock.bottom - 1},
                            {clock.right - 1, clock.bottom - 1},
                            CentreOf(clock_)};
    for (const POINT& point : points)
      if (!open(point) && WindowFromPoint(point) != clock_)
        return failure << "another window is at " << point.x << ", " << point.y;
    // A chooser opens before the clock's next frame: a moment for the clock
    // to be painted where anything was drawn over it.
    InteriorCount seen;
    if (!WaitUntil(
            [&] {
              seen = CountInterior(ScreenShot(clock), clock, {placed, below});
              return seen.foreign == 0 && seen.text > 0;
            },
            2000))
      return failure << "the clock shows " << seen.text << " text, " << seen.background << " background and "
                     << seen.foreign << " other pixels";
    return testing::AssertionSuccess();
  }

  RECT desktop_{};
};

// The dialog by the clock's command, then each chooser from its button,
// closed again before the next.
TEST_P(DialogPlacement, TheSettingsDialogAndItsChoosersLeaveTheClockInSight) {
  ASSERT_NO_FATAL_FAILURE(PlaceClock(GetParam()));
  PostMessageW(clock_, WM_COMMAND, SettingsCommand, 0);
  HWND dialog = WaitForOwnedDialog(clock_);
  ASSERT_NE(dialog, nullptr) << "no settings dialog";
  EXPECT_EQ(LeastCover(WindowRect(dialog), WindowRect(clock_), desktop_) == 0, GetParam().dialogFitsBeside)
      << "the dialog " << Describe(WindowRect(dialog)) << " beside the clock "
      << Describe(WindowRect(clock_));
  EXPECT_TRUE(LeavesTheClockInSight(dialog)) << "the settings dialog";
  // Beside the clock it leaves the clock room to grow: as much as the clock
  // is high, which every side it fits on spares here, at either scale.
  if (GetParam().dialogFitsBeside) {
    const RECT placed = WindowRect(dialog), clock = WindowRect(clock_);
    const long gap = std::max({placed.left - clock.right, clock.left - placed.right,
                               placed.top - clock.bottom, clock.top - placed.bottom});
    EXPECT_EQ(gap, clock.bottom - clock.top)
        << "the dialog " << Describe(placed) << " beside the clock " << Describe(clock);
  }
  const std::string shot = std::string("placement-") + GetParam().name + "-";
  SaveShotIfAsked(desktop_, std::wstring(shot.begin(), shot.end()).append(L"dialog").c_str());

  const struct {
    int button;
    const char* name;
    const wchar_t* shotName;
  } choosers[] = {{BgColorButton, "the background colour's chooser", L"background"},
                  {TextColorButton, "the text colour's chooser", L"text"},
                  {FontButton, "the font chooser", L"font"}};
  for (const auto& chooser : choosers) {
    ASSERT_TRUE(ClickButtonOnceHot(GetDlgItem(dialog, chooser.button)));
    HWND opened = WaitForOwnedDialog(dialog);
    ASSERT_NE(opened, nullptr) << "no window from " << chooser.name;
    EXPECT_EQ(LeastCover(WindowRect(opened), WindowRect(clock_), desktop_), 0)
        << chooser.name << " fits beside";
    EXPECT_TRUE(LeavesTheClockInSight(opened, dialog)) << chooser.name;
    SaveShotIfAsked(desktop_, std::wstring(shot.begin(), shot.end()).append(chooser.shotName).c_str());
    PostMessageW(opened, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntilClosed(opened)) << chooser.name << " did not close";
  }
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(WaitUntilClosed(dialog));
}

INSTANTIATE_TEST_SUITE_P(
    ClockPlaces, DialogPlacement,
    testing::Values(ClockPlace{"Centre", 1, 1, false}, ClockPlace{"TopLeftCorner", 0, 0},
                    ClockPlace{"TopRightCorner", 2, 0}, ClockPlace{"BottomLeftCorner", 0, 2},
                    ClockPlace{"BottomRightCorner", 2, 2}, ClockPlace{"MiddleOfTheTopEdge", 1, 0},
                    ClockPlace{"MiddleOfTheBottomEdge", 1, 2}, ClockPlace{"MiddleOfTheLeftEdge", 0, 1},
                    ClockPlace{"MiddleOfTheRightEdge", 2, 1},
                    ClockPlace{"NeverMovedCornerAtTheCentre", 0, 0, true, true}),
    [](const testing::TestParamInfo<ClockPlace>& row) {
      return std::string(row.param.name);
    });

}  // namespace
