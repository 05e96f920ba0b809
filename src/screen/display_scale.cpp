#include "screen/display_scale.h"

#include <algorithm>
#include <limits>

namespace {

std::int32_t HeldToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// value * numerator / denominator to the nearest integer, halves away from
// zero; denominator > 0. No product of two 32-bit values overflows 64 bits.
std::int32_t MultiplyDivideRounded(std::int32_t value, int numerator, int denominator) {
  const std::int64_t product = std::int64_t{value} * numerator;
  const std::int64_t half = denominator / 2;
  const std::int64_t quotient =
      product >= 0 ? (product + half) / denominator : (product - half) / denominator;
  return HeldToInt32(quotient);
}

}  // namespace

int UsableDpi(int reported) { return reported > 0 ? reported : StandardDpi; }

std::int32_t ScaleToDpi(std::int32_t standardUnits, int dpi) {
  return MultiplyDivideRounded(standardUnits, UsableDpi(dpi), StandardDpi);
}

std::int32_t ScaleToStandard(std::int32_t pixels, int dpi) {
  return MultiplyDivideRounded(pixels, StandardDpi, UsableDpi(dpi));
}

std::int32_t LargestStandardWithin(std::int32_t pixels, int dpi) {
  // Rounded down first, then up while the rounding of ScaleToDpi still lands
  // within pixels (at 125 %, 21 units show as 26.25, that is 26 pixels, so a
  // limit of 26 pixels keeps 21, not 20; at 150 %, 7 units show as 10.5, 11
  // pixels, so a limit of 10 keeps 6). From 96 DPI up that is one step at
  // most; below it several values can show as the same pixels, fewer than
  // 96 / dpi of them.
  const std::int64_t down = std::int64_t{std::max(pixels, 0)} * StandardDpi / UsableDpi(dpi);
  std::int32_t units = HeldToInt32(down);
  while (units < std::numeric_limits<std::int32_t>::max() && ScaleToDpi(units + 1, dpi) <= pixels) ++units;
  return units;
}

LogFontRecord FontAtDpi(const LogFontRecord& font, int dpi) {
  LogFontRecord scaled = font;
  scaled.lfHeight = ScaleToDpi(font.lfHeight, dpi);
  scaled.lfWidth = ScaleToDpi(font.lfWidth, dpi);
  return scaled;
}

LogFontRecord FontAtStandardDpi(const LogFontRecord& font, int dpi) {
  LogFontRecord standard = font;
  standard.lfHeight = ScaleToStandard(font.lfHeight, dpi);
  standard.lfWidth = ScaleToStandard(font.lfWidth, dpi);
  return standard;
}
