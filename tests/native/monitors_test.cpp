// Which monitor a window or a point is on, and where the placement keeps a
// window on the monitors: with two monitors side by side (the second right
// of the primary, or left of it, at negative x, and shorter), with one, and
// with none listed.

#include "screen/monitors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screen/window_placement.h"

namespace {

// The four numbers are left, top, right and bottom, with right and bottom exclusive: column 1023
// is the primary's last, and 1024 already belongs to SecondRight.
constexpr ScreenRect Primary{0, 0, 1024, 768};
constexpr ScreenRect SecondRight{1024, 0, 1824, 600};
// Its exclusive right edge is 0, so column -1 is on this monitor and column 0 on the primary, with
// no gap or overlap between them.
constexpr ScreenRect SecondLeft{-800, 0, 0, 600};

// The primary comes first in each list that has monitors, and the order matters: a window with 125
// columns on each monitor is expected on the one listed first. The case tables below point at
// these lists instead of copying them.
const std::vector<ScreenRect> OneMonitor{Primary};
const std::vector<ScreenRect> SecondOnTheRight{Primary, SecondRight};
const std::vector<ScreenRect> SecondOnTheLeft{Primary, SecondLeft};
const std::vector<ScreenRect> NoMonitor{};

// The clock at its default size: 250 x 21.
ScreenRect ClockAt(std::int32_t left, std::int32_t top, std::int32_t width = 250, std::int32_t height = 21) {
  // The right and bottom edges are exclusive like a monitor's. The sum is 32-bit: a left of
  // INT32_MIN is fine, since adding 250 moves it towards zero, but one within 250 of INT32_MAX
  // would overflow.
  return {left, top, left + width, top + height};
}

// A monitor chosen, or none, as a failure shows it.
std::string Describe(const std::optional<ScreenRect>& r) {
  // Both the expected and the actual choice go through this text, so the tests compare strings. An
  // absent monitor can't match a present one, because a rectangle's text starts with a bracket.
  if (!r) return "no monitor";
  return "(" + std::to_string(r->left) + ", " + std::to_string(r->top) + ", " + std::to_string(r->right) +
         ", " + std::to_string(r->bottom) + ")";
}

struct RectCase {
  const char* name;
  const std::vector<ScreenRect>* monitors;
  ScreenRect window;
  // Empty only for the row with no monitor listed; with at least one listed, some monitor is
  // expected however far away the window is.
  std::optional<ScreenRect> monitor;
};

// Overlap decides first, and distance counts only when the window overlaps no monitor. At left 880
// the window covers 880 to 1130: 144 columns on the primary against 106 on the second, so the
// primary is expected.
TEST(MonitorOfRect, IsTheMonitorTheWindowOverlapsMostOrTheNearest) {
  // The row with the extremes spans 4294967295 columns, more than a signed 32-bit integer holds,
  // so widths and areas need wider arithmetic to pass it. The empty window has no overlap with
  // anything, so its place alone has to decide.
  const RectCase cases[] = {
      {"wholly on the second", &SecondOnTheRight, ClockAt(1064, 60), SecondRight},
      {"wholly on the primary", &SecondOnTheRight, ClockAt(100, 60), Primary},
      // 62 columns on the primary, 188 on the second.
      {"across the edge, mostly on the second", &SecondOnTheRight, ClockAt(962, 60), SecondRight},
      {"across the edge, mostly on the primary", &SecondOnTheRight, ClockAt(880, 60), Primary},
      {"half on each: the primary, listed first", &SecondOnTheRight, ClockAt(899, 60), Primary},
      // Below the shorter second monitor: on neither. 50 pixels below the
      // second, 176 right of the primary.
      {"below the second, on no monitor", &SecondOnTheRight, ClockAt(1200, 650), SecondRight},
      {"past the second's right edge", &SecondOnTheRight, ClockAt(1900, 100), SecondRight},
      {"left of the primary with the second right", &SecondOnTheRight, ClockAt(-500, 100), Primary},
      {"on the second left of the primary", &SecondOnTheLeft, ClockAt(-400, 300), SecondLeft},
      {"across the edge at 0", &SecondOnTheLeft, ClockAt(-200, 300), SecondLeft},
      {"below the second on the left", &SecondOnTheLeft, ClockAt(-400, 700), SecondLeft},
      // Nearer the primary: 27 columns left of it, 40 rows below the second.
      {"below the second, nearer the primary", &SecondOnTheLeft, ClockAt(-277, 640), Primary},
      {"an empty window takes the monitor of its corner", &SecondOnTheRight, ClockAt(1100, 100, 0, 0),
       SecondRight},
      {"one monitor: a place on the second that has gone", &OneMonitor, ClockAt(1064, 60), Primary},
      {"one monitor: far off at negative coordinates", &OneMonitor, ClockAt(-5000, -5000), Primary},
      {"one monitor: the stored place's extremes",
       &OneMonitor,
       {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
       Primary},
      {"no monitor listed", &NoMonitor, ClockAt(100, 60), std::nullopt},
  };
  // The trace adds the row's name to a failure, which would otherwise show only this loop's line
  // for every row.
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Describe(MonitorOfRect(c.window, *c.monitors)), Describe(c.monitor));
  }
}

struct PointCase {
  const char* name;
  const std::vector<ScreenRect>* monitors;
  ScreenPoint point;
  std::optional<ScreenRect> monitor;
};

// A point is on one monitor at most, so no overlap is weighed here. The rows on either side of an
// edge pin the exclusive bounds: x 1023 gives the primary and 1024 the second, and y 599 is still
// on a monitor 600 rows high.
TEST(MonitorOfPoint, IsTheMonitorUnderThePointOrTheNearest) {
  const PointCase cases[] = {
      {"the primary's last column", &SecondOnTheRight, {1023, 300}, Primary},
      {"the second's first column", &SecondOnTheRight, {1024, 300}, SecondRight},
      {"the second's middle", &SecondOnTheRight, {1424, 300}, SecondRight},
      // Below the second: 100 rows from it, 276 columns from the primary.
      {"below the second", &SecondOnTheRight, {1300, 700}, SecondRight},
      // 26 columns from the primary, 160 rows from the second.
      {"below the second, near the primary", &SecondOnTheRight, {1050, 760}, Primary},
      {"above and left of everything", &SecondOnTheRight, {-1, -1}, Primary},
      {"the column left of 0, on the second", &SecondOnTheLeft, {-1, 0}, SecondLeft},
      {"the second's first column at negative x", &SecondOnTheLeft, {-800, 599}, SecondLeft},
      {"the primary's first column", &SecondOnTheLeft, {0, 599}, Primary},
      {"one monitor: off to the right", &OneMonitor, {1500, 300}, Primary},
      {"no monitor listed", &NoMonitor, {10, 10}, std::nullopt},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Describe(MonitorOfPoint(c.point, *c.monitors)), Describe(c.monitor));
  }
}

struct OnCase {
  const char* name;
  const std::vector<ScreenRect>* monitors;
  ScreenRect window;
  bool on;
};

// Touching is not enough: a window whose top is 599 has one row on the second monitor, one at 600
// has none. At left -249 the right edge is 1, so just column 0 is covered. An empty window has no
// pixel and so lies on no monitor, although MonitorOfRect still picks one for it.
TEST(LiesOnAMonitor, WhenSomePixelOfTheWindowIsOnOne) {
  const OnCase cases[] = {
      {"below the second", &SecondOnTheRight, ClockAt(1200, 650), false},
      {"one row on the second", &SecondOnTheRight, ClockAt(1200, 599), true},
      {"touching the second's bottom edge", &SecondOnTheRight, ClockAt(1200, 600), false},
      {"across the two", &SecondOnTheRight, ClockAt(962, 60), true},
      {"on the second at negative x", &SecondOnTheLeft, ClockAt(-400, 300), true},
      {"the same place with one monitor", &OneMonitor, ClockAt(-400, 300), false},
      {"one column on the primary", &OneMonitor, ClockAt(-249, 300), true},
      {"an empty window", &OneMonitor, ClockAt(100, 100, 0, 0), false},
      {"no monitor listed", &NoMonitor, ClockAt(100, 100), false},
  };
  for (const OnCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LiesOnAMonitor(c.window, *c.monitors), c.on);
  }
}

// ---- Keeping the clock on the monitors ----------------------------------------

struct KeptCase {
  const char* name;
  const std::vector<ScreenRect>* monitors;
  ScreenRect window;
  // The corner after the pull onto the monitor the window overlaps most, or the nearest. It
  // differs from the window's own corner as soon as any edge sticks out of that monitor.
  ScreenPoint whole;    // Keeping::Whole (B_HOLD on)
  // The window's own corner as long as some pixel is on a monitor, otherwise the same corner as
  // for Whole.
  ScreenPoint inSight;  // Keeping::InSight (B_HOLD off)
};

// The furthest left that keeps the window whole is the monitor's right edge less the width: 1024 -
// 250 = 774 on the primary, 1824 - 250 = 1574 on the second. Downwards it is 600 - 21 = 579 on the
// second. A window 1100 wide can't fit in 1024 columns; its left edge then goes to 0 and the right
// side sticks out. With no monitor listed the corner comes back unchanged.
TEST(KeptOnMonitors, KeepsTheWindowOnItsMonitorAndBringsBackOneOnNone) {
  const KeptCase cases[] = {
      // A clock stored on the second monitor stays there.
      {"stored on the second", &SecondOnTheRight, ClockAt(1064, 60), {1064, 60}, {1064, 60}},
      {"across the edge onto the second", &SecondOnTheRight, ClockAt(962, 60), {1024, 60}, {962, 60}},
      {"across the edge onto the primary", &SecondOnTheRight, ClockAt(880, 60), {774, 60}, {880, 60}},
      {"past the second's right edge", &SecondOnTheRight, ClockAt(1700, 60), {1574, 60}, {1700, 60}},
      {"below the second, on no monitor", &SecondOnTheRight, ClockAt(1200, 650), {1200, 579}, {1200, 579}},
      {"on the second at negative x", &SecondOnTheLeft, ClockAt(-400, 300), {-400, 300}, {-400, 300}},
      {"past the second's left edge", &SecondOnTheLeft, ClockAt(-850, 300), {-800, 300}, {-850, 300}},
      {"across 0 onto the second", &SecondOnTheLeft, ClockAt(-200, 300), {-250, 300}, {-200, 300}},
      // The second monitor has gone: a stored place on no monitor comes
      // back whole on the one that is left, B_HOLD on or off.
      {"stored on a second right that has gone", &OneMonitor, ClockAt(1064, 60), {774, 60}, {774, 60}},
      {"stored on a second left that has gone", &OneMonitor, ClockAt(-400, 300), {0, 300}, {0, 300}},
      {"stored below the primary", &OneMonitor, ClockAt(100, 900), {100, 747}, {100, 747}},
      {"stored at the extremes", &OneMonitor, ClockAt(INT32_MIN, INT32_MIN), {0, 0}, {0, 0}},
      // One monitor: what the pull inside the desktop always gave.
      {"inside", &OneMonitor, ClockAt(100, 50), {100, 50}, {100, 50}},
      {"past the right edge", &OneMonitor, ClockAt(900, 50), {774, 50}, {900, 50}},
      {"past the bottom edge", &OneMonitor, ClockAt(100, 760), {100, 747}, {100, 760}},
      {"left of and above the desktop", &OneMonitor, ClockAt(-40, -5), {0, 0}, {-40, -5}},
      {"wider than the desktop", &OneMonitor, ClockAt(50, 50, 1100, 21), {0, 50}, {50, 50}},
      {"no monitor listed", &NoMonitor, ClockAt(-5000, 50), {-5000, 50}, {-5000, 50}},
  };
  for (const KeptCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row runs in both modes from the same window, so a change meant for one mode that also
    // moves the other shows up here.
    const ScreenPoint whole = KeptOnMonitors(c.window, *c.monitors, Keeping::Whole);
    EXPECT_EQ(whole.x, c.whole.x) << "whole";
    EXPECT_EQ(whole.y, c.whole.y) << "whole";
    const ScreenPoint inSight = KeptOnMonitors(c.window, *c.monitors, Keeping::InSight);
    EXPECT_EQ(inSight.x, c.inSight.x) << "in sight";
    EXPECT_EQ(inSight.y, c.inSight.y) << "in sight";
  }
}

struct DragCase {
  const char* name;
  const std::vector<ScreenRect>* monitors;
  // Chooses the monitor; the window's own overlap plays no part in it.
  ScreenPoint cursor;
  ScreenPoint corner;  // asked for: the cursor less the grab offset (37, 9)
  ScreenPoint dragged;
};

// With the cursor at x 1020 the corner asked for is 983, and 209 of the window's 250 columns would
// be on the second monitor. The cursor is still on the primary, so the corner is pulled back to
// 774. At 1030 the cursor is on the second, and the corner 993 is raised to 1024: the window jumps
// across the edge and never straddles it.
TEST(DraggedOnMonitors, PullsTheCornerOntoTheMonitorUnderTheCursor) {
  // Keeps the grab offset in one place for the rows. The row with no monitor gives its corner
  // directly, as it only has to come back as it was asked for.
  const auto asked = [](ScreenPoint cursor) {
    return ScreenPoint{cursor.x - 37, cursor.y - 9};
  };
  const DragCase cases[] = {
      {"onto the second's middle", &SecondOnTheRight, {1424, 300}, asked({1424, 300}), {1387, 291}},
      {"just onto the second", &SecondOnTheRight, {1030, 300}, asked({1030, 300}), {1024, 291}},
      {"still on the primary", &SecondOnTheRight, {1020, 300}, asked({1020, 300}), {774, 291}},
      {"to the second's bottom-right corner",
       &SecondOnTheRight,
       {1823, 599},
       asked({1823, 599}),
       {1574, 579}},
      {"below the second, on no monitor", &SecondOnTheRight, {1400, 700}, asked({1400, 700}), {1363, 579}},
      {"onto the second at negative x", &SecondOnTheLeft, {-400, 300}, asked({-400, 300}), {-437, 291}},
      {"to the second's left edge", &SecondOnTheLeft, {-800, 300}, asked({-800, 300}), {-800, 291}},
      {"just onto the primary from the left", &SecondOnTheLeft, {5, 300}, asked({5, 300}), {0, 291}},
      // One monitor: what the pull inside the desktop always gave.
      {"one monitor: the bottom-right corner", &OneMonitor, {1023, 767}, asked({1023, 767}), {774, 747}},
      {"one monitor: the top-left corner", &OneMonitor, {0, 0}, asked({0, 0}), {0, 0}},
      {"one monitor: inside", &OneMonitor, {400, 300}, asked({400, 300}), {363, 291}},
      {"no monitor listed", &NoMonitor, {400, 300}, {-5, -5}, {-5, -5}},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The size must match ClockAt's default of 250 by 21, because the expected corners are worked
    // out from it: 1574 is 1824 - 250, and 747 is 768 - 21.
    const ScreenPoint p = DraggedOnMonitors(c.corner, 250, 21, c.cursor, *c.monitors);
    EXPECT_EQ(p.x, c.dragged.x);
    EXPECT_EQ(p.y, c.dragged.y);
  }
}

}  // namespace
