#include "screen/window_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr ScreenRect Desktop{0, 0, 800, 600};

struct PullCase {
  const char* name;
  ScreenPoint corner;
  std::int32_t width;
  std::int32_t height;
  ScreenRect desktop;
  ScreenPoint pulled;
};

TEST(PullInside, KeepsTheWindowInsideTheArea) {
  const PullCase cases[] = {
      {"inside: unchanged", {100, 50}, 200, 21, Desktop, {100, 50}},
      {"touching the right edge: unchanged", {600, 579}, 200, 21, Desktop, {600, 579}},
      {"past the right edge", {700, 50}, 200, 21, Desktop, {600, 50}},
      {"past the bottom edge", {100, 590}, 200, 21, Desktop, {100, 579}},
      {"past both edges", {790, 590}, 200, 21, Desktop, {600, 579}},
      {"left of the desktop", {-40, 50}, 200, 21, Desktop, {0, 50}},
      {"above the desktop", {100, -5}, 200, 21, Desktop, {100, 0}},
      {"wider than the desktop", {50, 50}, 900, 21, Desktop, {0, 50}},
      {"taller than the desktop", {50, 50}, 200, 700, Desktop, {50, 0}},
      {"on a monitor to the left", {-1500, 50}, 200, 21, Desktop, {0, 50}},
      {"on a monitor above", {100, -900}, 200, 21, Desktop, {100, 0}},
      {"on a monitor to the left and above", {-1500, -900}, 200, 21, Desktop, {0, 0}},
      // The area's own left and top are the lower bounds: a monitor right of
      // or below the primary, or left of or above it.
      {"area not at the origin", {50, 60}, 200, 21, {100, 100, 800, 600}, {100, 100}},
      {"area reaching into negative coordinates",
       {-300, -300},
       200,
       21,
       {-1920, -200, 800, 600},
       {-300, -200}},
      {"wider than an area at negative coordinates", {-300, 50}, 900, 21, {-800, 0, 0, 600}, {-800, 50}},
  };
  for (const PullCase& c : cases) {
    const ScreenPoint p = PullInside(c.corner, c.width, c.height, c.desktop);
    EXPECT_EQ(p.x, c.pulled.x) << c.name;
    EXPECT_EQ(p.y, c.pulled.y) << c.name;
  }
}

struct CenterCase {
  const char* name;
  ScreenRect other;
  ScreenRect window;
  ScreenPoint corner;
};

TEST(CenterOver, PutsTheWindowsCentreOnTheOthersCentre) {
  const CenterCase cases[] = {
      {"201 x 21 over 800 x 600", Desktop, {10, 10, 211, 31}, {300, 290}},
      {"0 x 0 window lands on the centre", Desktop, {0, 0, 0, 0}, {400, 300}},
      {"0 x 0 window over a window", {100, 50, 301, 151}, {5, 5, 5, 5}, {200, 100}},
      {"odd other size halves down", {0, 0, 801, 601}, {0, 0, 200, 20}, {300, 290}},
      // Each half is a signed division that truncates toward zero: a width of
      // -201 halves to -100, not -101.
      {"negative window size", Desktop, {0, 0, -201, -21}, {500, 310}},
      {"negative other size", {0, 0, -3, -5}, {0, 0, 2, 2}, {-2, -3}},
      // Over a monitor left of and above the primary one; not pulled inside.
      {"other at negative coordinates", {-1920, -1080, 0, 0}, {0, 0, 201, 21}, {-1060, -550}},
  };
  for (const CenterCase& c : cases) {
    const ScreenPoint p = CenterOver(c.other, c.window);
    EXPECT_EQ(p.x, c.corner.x) << c.name;
    EXPECT_EQ(p.y, c.corner.y) << c.name;
  }
}

// ---- Beside the clock ---------------------------------------------------------------

constexpr ScreenRect Screen{0, 0, 1024, 768};
// About the settings dialog's size at 96 DPI, and the clock's.
constexpr std::int32_t DialogWidth = 370, DialogHeight = 420;
constexpr ScreenRect Dialog{0, 0, DialogWidth, DialogHeight};

ScreenRect ClockAt(std::int32_t left, std::int32_t top, std::int32_t width = 240, std::int32_t height = 20) {
  return {left, top, left + width, top + height};
}

struct BesideCase {
  const char* name;
  ScreenRect kept;
  ScreenRect window;
  ScreenRect desktop;
  ScreenPoint corner;
};

std::int64_t Overlap(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
  const std::int64_t from = std::max(a0, b0), to = std::min(a1, b1);
  return to > from ? to - from : 0;
}

// How many pixels of kept (of its part on the desktop) a window of this size at corner covers.
std::int64_t CoveredArea(ScreenPoint corner, const ScreenRect& window, const ScreenRect& kept,
                         const ScreenRect& desktop) {
  const std::int64_t width = window.right - window.left, height = window.bottom - window.top;
  const std::int64_t left = std::max(kept.left, desktop.left), right = std::min(kept.right, desktop.right);
  const std::int64_t top = std::max(kept.top, desktop.top), bottom = std::min(kept.bottom, desktop.bottom);
  return Overlap(corner.x, corner.x + width, left, right) * Overlap(corner.y, corner.y + height, top, bottom);
}

// The least any corner that keeps the window wholly on the desktop covers,
// tried one by one; where the window is larger than the desktop, any corner
// along that way.
std::int64_t LeastCoveredArea(const ScreenRect& window, const ScreenRect& kept, const ScreenRect& desktop) {
  const std::int32_t width = window.right - window.left, height = window.bottom - window.top;
  const std::int32_t firstX = std::min(desktop.left, desktop.right - width);
  const std::int32_t lastX = std::max(desktop.left, desktop.right - width);
  const std::int32_t firstY = std::min(desktop.top, desktop.bottom - height);
  const std::int32_t lastY = std::max(desktop.top, desktop.bottom - height);
  std::int64_t least = CoveredArea({firstX, firstY}, window, kept, desktop);
  for (std::int32_t y = firstY; y <= lastY; ++y)
    for (std::int32_t x = firstX; x <= lastX; ++x)
      least = std::min(least, CoveredArea({x, y}, window, kept, desktop));
  return least;
}

bool WhollyOn(ScreenPoint corner, const ScreenRect& window, const ScreenRect& desktop) {
  return corner.x >= desktop.left && corner.y >= desktop.top &&
         corner.x + (window.right - window.left) <= desktop.right &&
         corner.y + (window.bottom - window.top) <= desktop.bottom;
}

// The dialog (370 x 420) beside a clock of 240 x 20 on a 1024 x 768 desktop:
// at the centre the sides left and right have 392 pixels each, above and
// below 374, too little for the dialog's height.
TEST(PlaceBeside, OpensBesideTheClockOnTheRoomiestSideOrCoversTheLeastOfIt) {
  const BesideCase cases[] = {
      // Left and right have as much room: the tie goes to the right.
      {"clock at the centre", ClockAt(392, 374), Dialog, Screen, {632, 174}},
      // A clock never moved: its corner at the desktop's centre.
      {"clock's corner at the centre", ClockAt(512, 384), Dialog, Screen, {142, 184}},
      {"top-left corner", ClockAt(0, 0), Dialog, Screen, {240, 0}},
      {"top-right corner", ClockAt(784, 0), Dialog, Screen, {414, 0}},
      {"bottom-left corner", ClockAt(0, 748), Dialog, Screen, {240, 348}},
      {"bottom-right corner", ClockAt(784, 748), Dialog, Screen, {414, 348}},
      {"middle of the top edge", ClockAt(392, 0), Dialog, Screen, {327, 20}},
      {"middle of the bottom edge", ClockAt(392, 748), Dialog, Screen, {327, 328}},
      {"middle of the left edge", ClockAt(0, 374), Dialog, Screen, {240, 174}},
      {"middle of the right edge", ClockAt(784, 374), Dialog, Screen, {414, 174}},
      // Below has 748 - 420 = 328 to spare, right 1024 - 600 - 370 = 54.
      {"below spares more than the right", ClockAt(0, 0, 600, 20), Dialog, Screen, {115, 20}},
      // Left has 370, the dialog's width; every other side too little.
      {"exactly the room of the window", {370, 300, 700, 500}, Dialog, Screen, {0, 190}},
      // No side has room (left 100, right 224, above 150, below 168): the
      // corner that covers 146 x 252 of the clock.
      {"no room anywhere", {100, 150, 800, 600}, Dialog, Screen, {654, 348}},
      {"no room, clock at the centre", {162, 184, 862, 584}, Dialog, Screen, {0, 0}},
      {"clock larger than the desktop", {-100, -50, 1200, 900}, Dialog, Screen, {0, 0}},
      {"clock as large as the desktop", Screen, Dialog, Screen, {0, 0}},
      // Only the part on the desktop counts.
      {"clock partly off the right edge", ClockAt(900, 300), Dialog, Screen, {530, 100}},
      {"clock off the desktop: centred", ClockAt(2000, 100), Dialog, Screen, {327, 174}},
      {"empty clock: centred", ClockAt(392, 374, 0, 0), Dialog, Screen, {327, 174}},
      // Exactly as wide (tall) as the desktop still fits along it.
      {"window as wide as the desktop, room below", ClockAt(392, 0), {0, 0, 1024, 420}, Screen, {0, 20}},
      {"window as tall as the desktop, room to the right",
       ClockAt(0, 374),
       {0, 0, 370, 768},
       Screen,
       {240, 0}},
      // Larger than the desktop: centred on it that way, as much off either end.
      {"window larger than the desktop", ClockAt(392, 374), {0, 0, 1100, 800}, Screen, {-38, -16}},
      {"window taller than the desktop", ClockAt(0, 0), {0, 0, 300, 900}, Screen, {724, -66}},
      {"window taller, desktop away from the origin",
       ClockAt(100, 50),
       {0, 0, 300, 901},
       {100, 50, 1124, 818},
       {824, -16}},
      {"desktop away from the origin", ClockAt(492, 424), Dialog, {100, 50, 1124, 818}, {732, 224}},
      {"desktop at negative coordinates", ClockAt(-1024, -768), Dialog, {-1024, -768, 0, 0}, {-784, -768}},
      // Corners far apart: no sum leaves 32 bits.
      {"clock at the far end of 32 bits", {2147483000, 0, 2147483647, 20}, Dialog, Screen, {327, 174}},
  };
  for (const BesideCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ScreenPoint p = PlaceBeside(c.kept, c.window, c.desktop);
    EXPECT_EQ(p.x, c.corner.x);
    EXPECT_EQ(p.y, c.corner.y);
    const bool fitsDesktop = c.window.right - c.window.left <= c.desktop.right - c.desktop.left &&
                             c.window.bottom - c.window.top <= c.desktop.bottom - c.desktop.top;
    if (fitsDesktop) {
      EXPECT_TRUE(WhollyOn(p, c.window, c.desktop)) << "not wholly on the desktop";
    }
    EXPECT_EQ(CoveredArea(p, c.window, c.kept, c.desktop), LeastCoveredArea(c.window, c.kept, c.desktop))
        << "another corner on the desktop covers less of the clock";
  }
}

// With room to grow: the window leaves that many pixels between itself and
// the clock where the side spares them, fewer where it spares fewer, and
// none where it spares none; the side chosen is the one of the table above.
TEST(PlaceBeside, LeavesTheClockRoomToGrowWhereTheSideSparesIt) {
  constexpr ScreenRect Second{1024, 0, 1824, 600};
  const struct {
    const char* name;
    ScreenRect kept;
    ScreenRect desktop;
    std::int32_t room;
    ScreenPoint corner;
  } cases[] = {
      {"right of the top-left corner", ClockAt(0, 0), Screen, 20, {260, 0}},
      {"left of the top-right corner", ClockAt(784, 0), Screen, 20, {394, 0}},
      {"below a wide clock", ClockAt(0, 0, 600, 20), Screen, 20, {115, 40}},
      {"above the middle of the bottom edge", ClockAt(392, 748), Screen, 20, {327, 308}},
      // Left spares 10 pixels: the window leaves those, against the desktop's edge.
      {"a side that spares less than the room", {380, 300, 700, 500}, Screen, 20, {0, 190}},
      {"a side that spares nothing", {370, 300, 700, 500}, Screen, 20, {0, 190}},
      {"no room asked for", ClockAt(0, 0), Screen, 0, {240, 0}},
      {"a negative room counts as none", ClockAt(0, 0), Screen, -30, {240, 0}},
      // No side has room: the room changes nothing.
      {"no room anywhere", {100, 150, 800, 600}, Screen, 20, {654, 348}},
      // On a second monitor right of the primary, the clock's own.
      {"on the second monitor", ClockAt(1064, 60, 250, 21), Second, 21, {1335, 0}},
      {"on a monitor left of the primary", ClockAt(-760, 60, 250, 21), {-800, 0, 0, 600}, 21, {-489, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ScreenPoint p = PlaceBeside(c.kept, Dialog, c.desktop, c.room);
    EXPECT_EQ(p.x, c.corner.x);
    EXPECT_EQ(p.y, c.corner.y);
    EXPECT_TRUE(WhollyOn(p, Dialog, c.desktop)) << "not wholly on the desktop";
  }
}

}  // namespace
