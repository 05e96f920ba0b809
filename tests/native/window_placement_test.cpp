#include <gtest/gtest.h>

#include "display/window_placement.h"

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

TEST(PullInsideDesktop, KeepsTheWindowInsideTheDesktop) {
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
      // The desktop's own left and top are not used: the lower bound is 0.
      {"desktop not at the origin", {50, 60}, 200, 21, {100, 100, 800, 600}, {50, 60}},
      {"desktop reaching into negative coordinates", {-300, -300}, 200, 21,
       {-1920, -200, 800, 600}, {0, 0}},
  };
  for (const PullCase& c : cases) {
    const ScreenPoint p = PullInsideDesktop(c.corner, c.width, c.height, c.desktop);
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

}  // namespace
