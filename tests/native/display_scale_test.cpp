#include "screen/display_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "screen/window_fit.h"
#include "settings/settings.h"

namespace {

constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();

struct ScaleCase {
  const char* name;
  std::int32_t value;
  int dpi;
  std::int32_t scaled;
};

// The platform's MulDiv gives the same: the font of a window at 144 DPI is
// made at MulDiv(-13, 144, 96) = -20.
TEST(ScaleToDpi, MultipliesByTheDpiOver96RoundingHalvesAwayFromZero) {
  const ScaleCase cases[] = {
      {"96 keeps every value", -13, 96, -13},
      {"96 keeps the largest", Max, 96, Max},
      {"96 keeps the smallest", Min, 96, Min},
      {"120: -13 is -16.25", -13, 120, -16},
      {"144: -13 is -19.5, away from zero", -13, 144, -20},
      {"144: 13 is 19.5, away from zero", 13, 144, 20},
      {"192 doubles", -13, 192, -26},
      {"144: the About text's 20", 20, 144, 30},
      {"144: the About button's 14", 14, 144, 21},
      {"144: the tallest font", -96, 144, -144},
      {"120: the default margin 6 is 7.5", 6, 120, 8},
      {"120: the default margin 4 is 5", 4, 120, 5},
      {"zero", 0, 144, 0},
      {"held at the top, not wrapped", Max, 192, Max},
      {"held at the bottom, not wrapped", Min, 192, Min},
      {"below 96 shrinks", 10, 72, 8},
      {"no DPI reported counts as 96", -13, 0, -13},
      {"a negative DPI counts as 96", -13, -144, -13},
  };
  for (const ScaleCase& c : cases) EXPECT_EQ(ScaleToDpi(c.value, c.dpi), c.scaled) << c.name;
}

TEST(ScaleToStandard, DividesByTheDpiOver96) {
  const ScaleCase cases[] = {
      {"96 keeps every value", -13, 96, -13},
      {"144: -20 is -13.33", -20, 144, -13},
      {"144: -21 is -14", -21, 144, -14},
      {"120: -16 is -12.8", -16, 120, -13},
      {"192: 25 is 12.5, away from zero", 25, 192, 13},
      {"192: -25 is -12.5, away from zero", -25, 192, -13},
      {"no DPI reported counts as 96", -20, 0, -20},
      {"held at the top", Max, 48, Max},
  };
  for (const ScaleCase& c : cases) EXPECT_EQ(ScaleToStandard(c.value, c.dpi), c.scaled) << c.name;
}

// A value stored, shown at some scale and stored back from what is shown
// (the font chooser's round trip) comes back unchanged at 96 DPI and above.
TEST(ScaleToStandard, UndoesScaleToDpiAtEveryScaleFrom96Up) {
  for (const int dpi : {96, 120, 144, 168, 192, 240, 288}) {
    for (std::int32_t value = -300; value <= 300; ++value)
      ASSERT_EQ(ScaleToStandard(ScaleToDpi(value, dpi), dpi), value) << value << " at " << dpi;
  }
}

TEST(LargestStandardWithin, IsTheLargestValueThatShowsWithinTheLimit) {
  const ScaleCase cases[] = {
      {"96: the limit itself", 793, 96, 793},
      {"144: 10 pixels keep 6 (7 would show as 11)", 10, 144, 6},
      {"144: 9 pixels keep 6", 9, 144, 6},
      {"120: 10 pixels keep 8", 10, 120, 8},
      {"192: an odd limit rounds down", 11, 192, 5},
      // Where 26 pixels over the scale rounds down one unit short: at 120
      // DPI 20.8 gives 20, yet 21 units show as 26.25, that is 26 pixels; at
      // 168 DPI 14.86 gives 14, and 15 units show as 26.25 too.
      {"120: 26 pixels keep 21", 26, 120, 21},
      {"168: 26 pixels keep 15", 26, 168, 15},
      {"120: 25 pixels keep 20 (21 would show as 26)", 25, 120, 20},
      // At 4 DPI a unit shows as 1/24 pixel: up to 11 units show as none.
      {"4: no room keeps 11", 0, 4, 11},
      {"4: 2 pixels keep 59", 2, 4, 59},
      {"no room", 0, 144, 0},
      {"a negative limit counts as no room", -5, 144, 0},
      {"the largest limit at 96", Max, 96, Max},
      {"the largest limit at 48", Max, 48, Max},
  };
  for (const ScaleCase& c : cases) {
    const std::int32_t units = LargestStandardWithin(c.value, c.dpi);
    EXPECT_EQ(units, c.scaled) << c.name;
    if (c.value < 0) continue;
    EXPECT_LE(ScaleToDpi(units, c.dpi), c.value) << c.name;
    if (units < Max) {
      EXPECT_GT(ScaleToDpi(units + 1, c.dpi), c.value) << c.name;
    }
  }
}

TEST(FontAtDpi, ScalesHeightAndWidthOnly) {
  LogFontRecord font = DefaultLogFont();
  font.lfWidth = 7;
  const LogFontRecord scaled = FontAtDpi(font, 144);
  EXPECT_EQ(scaled.lfHeight, -20);
  EXPECT_EQ(scaled.lfWidth, 11);  // 10.5, away from zero
  EXPECT_EQ(scaled.lfWeight, font.lfWeight);
  EXPECT_EQ(scaled.lfCharSet, font.lfCharSet);
  EXPECT_EQ(std::u16string(scaled.lfFaceName), std::u16string(font.lfFaceName));

  const LogFontRecord back = FontAtStandardDpi(scaled, 144);
  EXPECT_EQ(back.lfHeight, -13);
  EXPECT_EQ(back.lfWidth, 7);
  EXPECT_EQ(std::u16string(back.lfFaceName), std::u16string(font.lfFaceName));
}

struct StoredLimitCase {
  const char* name;
  ClockMargins stored;
  PixelSize text;  // in pixels at the DPI
  int dpi;
  ClockMargins limited;
};

TEST(LimitStoredMargins, HoldsTheStoredMarginsToWhatShowsWithinTheDesktop) {
  constexpr PixelSize desktop{1024, 768};
  const StoredLimitCase cases[] = {
      {"96: as LimitMargins", {Max, 4}, {231, 13}, 96, {793, 4}},
      {"96: small margins stay", {6, 4}, {231, 13}, 96, {6, 4}},
      // At 150 % the text is 347 x 20: 677 x 748 pixels of room, that is
      // 451.33 and 498.67 units; 451 shows as 676.5, 677 pixels.
      {"144: the largest margins", {Max, Max}, {347, 20}, 144, {451, 498}},
      {"144: small margins stay as stored", {6, 4}, {347, 20}, 144, {6, 4}},
      {"144: negative margins stay", {-3, Min}, {347, 20}, 144, {-3, Min}},
      {"144: exactly the room stays", {451, 498}, {347, 20}, 144, {451, 498}},
      // 678 pixels of room at 200 %: 339 units fill it, 340 would not fit.
      {"192: exactly the room stays", {339, 4}, {346, 26}, 192, {339, 4}},
      {"192: one unit more than the room", {340, 4}, {346, 26}, 192, {339, 4}},
      {"192: text wider than the desktop", {6, 4}, {1100, 26}, 192, {0, 4}},
      // 26 pixels of room both ways: 21 units at 125 % and 15 at 175 %,
      // each showing as 26.25, that is 26 pixels (one unit more than the
      // room over the scale, rounded down).
      {"120: the largest margins", {Max, Max}, {998, 742}, 120, {21, 21}},
      {"120: exactly the room stays", {21, 21}, {998, 742}, 120, {21, 21}},
      {"120: one unit more than the room", {22, 4}, {998, 742}, 120, {21, 4}},
      {"168: the largest margins", {Max, Max}, {998, 742}, 168, {15, 15}},
      {"168: exactly the room stays", {15, 15}, {998, 742}, 168, {15, 15}},
      {"168: one unit more than the room", {6, 16}, {998, 742}, 168, {6, 15}},
  };
  for (const StoredLimitCase& c : cases) {
    const ClockMargins limited = LimitStoredMargins(c.stored, c.text, desktop, c.dpi);
    EXPECT_EQ(limited.x, c.limited.x) << c.name;
    EXPECT_EQ(limited.y, c.limited.y) << c.name;
    // What is stored shows within the desktop at that DPI.
    if (c.text.width <= desktop.width && c.text.height <= desktop.height) {
      const ClockMargins shown = MarginsAtDpi(limited, c.dpi);
      const PixelSize window = FittedWindowSize(c.text, shown.x, shown.y);
      EXPECT_LE(window.width, desktop.width) << c.name;
      EXPECT_LE(window.height, desktop.height) << c.name;
    }
  }
}

}  // namespace
