// KeepWindowOnScreen, KeepWindowInSight, MoveWindowOnScreen, CenterWindowOver,
// PlaceWindowBeside and KeepWindowBeside on real windows.
// Expectations come from the real desktop rectangle, whatever its size.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/window_placement_win.h"
#include "stand_in_window.h"

namespace {

struct Desktop {
  LONG right;
  LONG bottom;
};

Desktop ReadDesktop() {
  const WindowBox box = DesktopBox();
  return {box[2], box[3]};
}

struct PullCase {
  std::string name;
  POINT corner;  // where the window starts (Keep) or the corner asked for (Move)
  SIZE size;
  POINT expected;
};

std::vector<PullCase> PullCases(const Desktop& d) {
  return {
      {"inside stays", {100, 80}, {200, 21}, {100, 80}},
      {"right edge exactly stays", {d.right - 200, 80}, {200, 21}, {d.right - 200, 80}},
      {"past the right edge", {d.right - 100, 80}, {200, 21}, {d.right - 200, 80}},
      {"past the bottom edge", {100, d.bottom - 5}, {200, 21}, {100, d.bottom - 21}},
      {"past both edges", {d.right + 50, d.bottom + 50}, {200, 21}, {d.right - 200, d.bottom - 21}},
      {"negative coordinates", {-40, -30}, {200, 21}, {0, 0}},
      {"wider than the desktop", {30, 80}, {d.right + 100, 21}, {0, 80}},
      {"taller than the desktop", {30, 80}, {200, d.bottom + 50}, {30, 0}},
  };
}

// The corner moves; the size stays.
void ExpectPlaced(HWND window, const PullCase& c) {
  EXPECT_EQ(WindowBoxOf(window),
            (WindowBox{c.expected.x, c.expected.y, c.expected.x + c.size.cx, c.expected.y + c.size.cy}));
}

TEST(KeepWindowOnScreen, PullsTheWindowInsideTheDesktop) {
  for (const PullCase& c : PullCases(ReadDesktop())) {
    SCOPED_TRACE(c.name);
    StandInWindow window(c.corner.x, c.corner.y, c.size.cx, c.size.cy);
    ASSERT_EQ(WindowBoxOf(window.handle())[0], c.corner.x) << "the window could not be put at its start";
    KeepWindowOnScreen(window.handle());
    ExpectPlaced(window.handle(), c);
  }
}

TEST(MoveWindowOnScreen, PullsTheGivenCornerInsideTheDesktop) {
  for (const PullCase& c : PullCases(ReadDesktop())) {
    SCOPED_TRACE(c.name);
    StandInWindow window(300, 200, c.size.cx, c.size.cy);
    // The cursor at the corner asked for: with one monitor every point is on it or nearest to it.
    MoveWindowOnScreen(window.handle(), c.corner.x, c.corner.y, POINT{c.corner.x, c.corner.y});
    ExpectPlaced(window.handle(), c);
  }
}

// True when a comes before b in the z-order of top-level windows.
bool IsAbove(HWND a, HWND b) {
  for (HWND w = GetWindow(a, GW_HWNDNEXT); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
    if (w == b) return true;
  return false;
}

// The move is made with HWND_TOP and without SWP_NOZORDER, but with
// SWP_NOACTIVATE: the refits call it every ten seconds, and an activation
// would take the keyboard focus from whatever window has it.
TEST(KeepWindowOnScreen, BringsTheWindowToTheTopWithoutActivatingIt) {
  StandInWindow window(100, 80, 200, 21);
  ShowWindow(window.handle(), SW_SHOWNOACTIVATE);
  StandInWindow above(500, 400, 50, 50);
  ShowWindow(above.handle(), SW_SHOW);
  ASSERT_TRUE(IsAbove(above.handle(), window.handle()));
  ASSERT_EQ(GetActiveWindow(), above.handle());
  KeepWindowOnScreen(window.handle());
  EXPECT_TRUE(IsAbove(window.handle(), above.handle()));
  EXPECT_EQ(GetActiveWindow(), above.handle());
}

// Without B_HOLD the clock is left where it is while some of it is on the
// screen, partly off it too, and only a window wholly off the screen comes
// back, wholly onto it. With one monitor: onto the desktop.
TEST(KeepWindowInSight, LeavesAWindowOnTheScreenAndBringsBackOneOffIt) {
  const Desktop d = ReadDesktop();
  const std::vector<PullCase> cases = {
      {"inside stays", {100, 80}, {200, 21}, {100, 80}},
      {"partly past the right edge stays", {d.right - 100, 80}, {200, 21}, {d.right - 100, 80}},
      {"partly above the top stays", {100, -10}, {200, 21}, {100, -10}},
      {"wholly past the right edge comes back", {d.right + 50, 80}, {200, 21}, {d.right - 200, 80}},
      {"wholly past the bottom-right corner comes back",
       {d.right + 50, d.bottom + 50},
       {200, 21},
       {d.right - 200, d.bottom - 21}},
      {"wholly left of and above the desktop comes back", {-500, -300}, {200, 21}, {0, 0}},
  };
  for (const PullCase& c : cases) {
    SCOPED_TRACE(c.name);
    StandInWindow window(c.corner.x, c.corner.y, c.size.cx, c.size.cy);
    ASSERT_EQ(WindowBoxOf(window.handle())[0], c.corner.x) << "the window could not be put at its start";
    KeepWindowInSight(window.handle());
    ExpectPlaced(window.handle(), c);
  }
}

// A window that lies over the one kept in sight (which grew or moved under
// it) goes beside it again, where PlaceWindowBeside would put it, without
// being activated; one that lies clear of it stays where it is.
TEST(KeepWindowBeside, MovesAWindowOffTheKeptOneWithoutActivatingIt) {
  const WindowBox desk = DesktopBox();
  const ScreenRect desktop{desk[0], desk[1], desk[2], desk[3]};
  StandInWindow kept(20, 30, 240, 20);
  ShowWindow(kept.handle(), SW_SHOWNOACTIVATE);
  StandInWindow over(100, 35, 300, 200);
  ShowWindow(over.handle(), SW_SHOWNOACTIVATE);
  StandInWindow clear(500, 400, 100, 80);
  ShowWindow(clear.handle(), SW_SHOW);
  ASSERT_EQ(GetActiveWindow(), clear.handle());

  KeepWindowBeside(over.handle(), kept.handle());
  const ScreenPoint beside = PlaceBeside({20, 30, 260, 50}, {100, 35, 400, 235}, desktop, 20);
  EXPECT_EQ(WindowBoxOf(over.handle()), (WindowBox{beside.x, beside.y, beside.x + 300, beside.y + 200}));
  KeepWindowBeside(clear.handle(), kept.handle());
  EXPECT_EQ(WindowBoxOf(clear.handle()), (WindowBox{500, 400, 600, 480}));
  EXPECT_EQ(GetActiveWindow(), clear.handle()) << "a window moved beside was activated";
}

struct CenterCase {
  std::string name;
  RECT other;  // used when overDesktop is false
  bool overDesktop;
  SIZE size;
  POINT expected;
};

TEST(CenterWindowOver, PutsTheCentresTogether) {
  const WindowBox desk = DesktopBox();
  const LONG deskCentreX = desk[0] + (desk[2] - desk[0]) / 2;
  const LONG deskCentreY = desk[1] + (desk[3] - desk[1]) / 2;
  const std::vector<CenterCase> cases = {
      // On an 800 x 600 desktop the corner of a 201 x 21 window lands at 300, 290:
      // each half truncates before the subtraction.
      {"201 x 21 over the desktop", {}, true, {201, 21}, {deskCentreX - 100, deskCentreY - 10}},
      {"0 x 0 over the desktop", {}, true, {0, 0}, {deskCentreX, deskCentreY}},
      {"201 x 21 over a window", {100, 50, 500, 350}, false, {201, 21}, {200, 190}},
      {"odd sizes truncate", {101, 51, 502, 352}, false, {201, 21}, {201, 191}},
      {"0 x 0 over a window", {100, 50, 500, 350}, false, {0, 0}, {300, 200}},
      {"not pulled onto the screen", {-300, -200, -100, -100}, false, {201, 21}, {-300, -160}},
  };
  for (const CenterCase& c : cases) {
    SCOPED_TRACE(c.name);
    StandInWindow window(7, 9, c.size.cx, c.size.cy);
    if (c.overDesktop) {
      CenterWindowOver(window.handle(), nullptr);
    } else {
      StandInWindow other(c.other.left, c.other.top, c.other.right - c.other.left,
                          c.other.bottom - c.other.top);
      ASSERT_EQ(WindowBoxOf(other.handle()), BoxOf(c.other));
      CenterWindowOver(window.handle(), other.handle());
    }
    EXPECT_EQ(WindowBoxOf(window.handle()),
              (WindowBox{c.expected.x, c.expected.y, c.expected.x + c.size.cx, c.expected.y + c.size.cy}));
  }
}

TEST(CenterWindowOver, NamingTheDesktopWindowIsTheSameAsNone) {
  StandInWindow byNone(7, 9, 201, 21);
  StandInWindow byDesktop(7, 9, 201, 21);
  CenterWindowOver(byNone.handle(), nullptr);
  CenterWindowOver(byDesktop.handle(), GetDesktopWindow());
  EXPECT_EQ(WindowBoxOf(byNone.handle()), WindowBoxOf(byDesktop.handle()));
}

// Beside a shown window: where the portable placement says for the real
// rectangles, with room for the window kept in sight to grow by its height
// (its cases are tested natively); a window that is hidden, or none, leaves
// nothing to keep in sight, and the window is centred.
TEST(PlaceWindowBeside, PlacesTheWindowBesideAShownWindowAndCentresItOtherwise) {
  const WindowBox desk = DesktopBox();
  const ScreenRect desktop{desk[0], desk[1], desk[2], desk[3]};
  StandInWindow kept(20, 30, 240, 20);
  ShowWindow(kept.handle(), SW_SHOWNOACTIVATE);
  ASSERT_TRUE(IsWindowVisible(kept.handle()));
  StandInWindow window(7, 9, 300, 200);
  PlaceWindowBeside(window.handle(), kept.handle());
  const ScreenPoint beside = PlaceBeside({20, 30, 260, 50}, {0, 0, 300, 200}, desktop, 20);
  EXPECT_EQ(WindowBoxOf(window.handle()), (WindowBox{beside.x, beside.y, beside.x + 300, beside.y + 200}));
  RECT common{};
  const RECT keptRect{20, 30, 260, 50}, placedRect{beside.x, beside.y, beside.x + 300, beside.y + 200};
  EXPECT_FALSE(IntersectRect(&common, &keptRect, &placedRect)) << "over the window kept in sight";

  StandInWindow centred(7, 9, 300, 200);
  CenterWindowOver(centred.handle(), nullptr);
  for (const HWND none : {static_cast<HWND>(nullptr), kept.handle()}) {
    if (none != nullptr) ShowWindow(kept.handle(), SW_HIDE);
    StandInWindow placed(7, 9, 300, 200);
    PlaceWindowBeside(placed.handle(), none);
    EXPECT_EQ(WindowBoxOf(placed.handle()), WindowBoxOf(centred.handle())) << (none ? "hidden" : "none");
  }
}

}  // namespace
