#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "display/renderer.h"
#include "display/window_placement.h"

namespace {

constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();

struct FitCase {
  const char* name;
  PixelSize text;
  std::int32_t marginX;
  std::int32_t marginY;
  PixelSize window;
};

// Built under UndefinedBehaviorSanitizer too: a signed overflow in the sums
// would stop the run there.
TEST(FittedWindowSize, AddsTheWholeMarginsWithWrapAround) {
  const FitCase cases[] = {
      {"default margins", {231, 13}, 6, 4, {237, 17}},
      {"odd margin", {100, 13}, 7, 5, {107, 18}},
      {"negative margin narrows the window", {100, 13}, -3, -2, {97, 11}},
      {"zero-width text, zero margins", {0, 0}, 0, 0, {0, 0}},
      {"zero-width text, largest margins", {0, 0}, Max, Max, {Max, Max}},
      {"largest margin wraps past the top", {231, 13}, Max, Max, {Min + 230, Min + 12}},
      {"smallest margin", {231, 13}, Min, Min, {Min + 231, Min + 13}},
      {"smallest margin, zero-width text", {0, 0}, Min, Min, {Min, Min}},
  };
  for (const FitCase& c : cases) {
    const PixelSize size = FittedWindowSize(c.text, c.marginX, c.marginY);
    EXPECT_EQ(size.width, c.window.width) << c.name;
    EXPECT_EQ(size.height, c.window.height) << c.name;
  }
}

struct OriginCase {
  const char* name;
  std::int32_t margin;
  std::int32_t origin;
};

TEST(TextOrigin, HalvesEachMarginTowardZero) {
  const OriginCase cases[] = {
      {"default x", 6, 3},        {"default y", 4, 2}, {"odd", 7, 3},
      {"negative odd", -3, -1},   {"zero", 0, 0},      {"largest", Max, Max / 2},
      {"smallest", Min, Min / 2},
  };
  for (const OriginCase& c : cases) {
    EXPECT_EQ(TextOrigin(c.margin, 0).x, c.origin) << c.name;
    EXPECT_EQ(TextOrigin(0, c.margin).y, c.origin) << c.name;
  }
}

// A window made huge by extreme margins still gets a defined corner.
TEST(PullInsideDesktop, WrapsAtTheExtremesInsteadOfOverflowing) {
  constexpr ScreenRect desktop{0, 0, 800, 600};
  struct Case {
    const char* name;
    ScreenPoint corner;
    std::int32_t width;
    std::int32_t height;
    ScreenPoint pulled;
  } const cases[] = {
      // 100 + Max wraps negative: not past the edge, so the corner stays.
      {"largest width", {100, 50}, Max, 21, {100, 50}},
      {"smallest width", {100, 50}, Min, 21, {100, 50}},
      // Max + 200 wraps negative too: the corner stays where it is.
      {"largest corner", {Max, Max}, 200, 21, {Max, Max}},
      {"smallest corner", {Min, Min}, 200, 21, {0, 0}},
  };
  for (const auto& c : cases) {
    const ScreenPoint p = PullInsideDesktop(c.corner, c.width, c.height, desktop);
    EXPECT_EQ(p.x, c.pulled.x) << c.name;
    EXPECT_EQ(p.y, c.pulled.y) << c.name;
  }
}

TEST(CenterOver, WrapsAtTheExtremesInsteadOfOverflowing) {
  // Spans of the largest rectangles leave the 32-bit range and wrap.
  const ScreenPoint huge = CenterOver({Min, Min, Max, Max}, {0, 0, 0, 0});
  EXPECT_EQ(huge.x, Min);  // the span wraps to -1, whose half is 0
  EXPECT_EQ(huge.y, Min);
  const ScreenPoint wide = CenterOver({0, 0, 800, 600}, {Min, 0, Max, 20});
  EXPECT_EQ(wide.x, 400);  // the window's span wraps to -1, whose half is 0
  EXPECT_EQ(wide.y, 290);
}

}  // namespace
