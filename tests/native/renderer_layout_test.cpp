#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "screen/window_fit.h"
#include "screen/window_placement.h"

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
TEST(FittedWindowSize, AddsTheWholeMarginsWithoutWrapping) {
  const FitCase cases[] = {
      {"default margins", {231, 13}, 6, 4, {237, 17}},
      {"odd margin", {100, 13}, 7, 5, {107, 18}},
      {"negative margin narrows the window", {100, 13}, -3, -2, {97, 11}},
      {"negative margin wider than the text", {100, 13}, -150, -20, {-50, -7}},
      {"zero-width text, zero margins", {0, 0}, 0, 0, {0, 0}},
      {"zero-width text, largest margins", {0, 0}, Max, Max, {Max, Max}},
      // 32-bit sums would wrap to Min + 230 and Min + 12: a window of no size.
      {"largest margin held at the top", {231, 13}, Max, Max, {Max, Max}},
      {"desktop-sized margin", {231, 13}, 1024, 768, {1255, 781}},
      {"smallest margin", {231, 13}, Min, Min, {Min + 231, Min + 13}},
      {"smallest margin, zero-width text", {0, 0}, Min, Min, {Min, Min}},
      {"largest text and margin", {Max, Max}, Max, Max, {Max, Max}},
      // 32-bit sums would wrap to 0.
      {"smallest text and margin held at the bottom", {Min, Min}, Min, Min, {Min, Min}},
  };
  for (const FitCase& c : cases) {
    const PixelSize size = FittedWindowSize(c.text, c.marginX, c.marginY);
    EXPECT_EQ(size.width, c.window.width) << c.name;
    EXPECT_EQ(size.height, c.window.height) << c.name;
  }
}

TEST(LargestMargin, IsTheDesktopLessTheTextAndNeverNegative) {
  const struct {
    const char* name;
    std::int32_t desktop;
    std::int32_t text;
    std::int32_t largest;
  } cases[] = {
      {"default text on 1024", 1024, 231, 793},
      {"text as wide as the desktop", 1024, 1024, 0},
      {"text wider than the desktop", 1024, 2000, 0},
      {"no text", 768, 0, 768},
      {"no desktop", 0, 13, 0},
      {"largest desktop, no text", Max, 0, Max},
      // 64-bit difference 2^32 - 1: held at the largest margin there is.
      {"largest desktop, smallest text", Max, Min, Max},
      {"smallest desktop, largest text", Min, Max, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(LargestMargin(c.desktop, c.text), c.largest) << c.name;
}

struct LimitCase {
  const char* name;
  PixelSize text;
  ClockMargins margins;
  ClockMargins limited;
};

// The desktop of the test display, 1024 x 768, and the default text, 231 x 13.
TEST(LimitMargins, HoldsEachMarginToWhatKeepsTheClockWithinTheDesktop) {
  constexpr PixelSize desktop{1024, 768};
  constexpr PixelSize text{231, 13};
  const LimitCase cases[] = {
      {"default margins stay", text, {6, 4}, {6, 4}},
      {"no margins stay", text, {0, 0}, {0, 0}},
      {"exactly the room left stays", text, {793, 755}, {793, 755}},
      {"one more than the room", text, {794, 756}, {793, 755}},
      {"desktop-sized margins", text, {1024, 768}, {793, 755}},
      {"largest margins", text, {Max, Max}, {793, 755}},
      {"only x too large", text, {Max, 4}, {793, 4}},
      {"only y too large", text, {6, Max}, {6, 755}},
      {"negative margins stay", text, {-3, -50}, {-3, -50}},
      {"smallest margins stay", text, {Min, Min}, {Min, Min}},
      {"text as large as the desktop", desktop, {6, 4}, {0, 0}},
      {"text larger than the desktop", {2000, 900}, {Max, 4}, {0, 0}},
      {"text larger than the desktop, negative margins", {2000, 900}, {-3, Min}, {-3, Min}},
      {"no text", {0, 0}, {Max, Max}, {1024, 768}},
  };
  for (const LimitCase& c : cases) {
    const ClockMargins limited = LimitMargins(c.margins, c.text, desktop);
    EXPECT_EQ(limited.x, c.limited.x) << c.name;
    EXPECT_EQ(limited.y, c.limited.y) << c.name;
    // A text that fits the desktop gives a window that fits it too.
    if (c.text.width <= desktop.width && c.text.height <= desktop.height) {
      const PixelSize window = FittedWindowSize(c.text, limited.x, limited.y);
      EXPECT_LE(window.width, desktop.width) << c.name;
      EXPECT_LE(window.height, desktop.height) << c.name;
    }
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
TEST(PullInside, WrapsAtTheExtremesInsteadOfOverflowing) {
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
    const ScreenPoint p = PullInside(c.corner, c.width, c.height, desktop);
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
