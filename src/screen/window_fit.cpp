#include "screen/window_fit.h"

#include <algorithm>
#include <limits>

#include "screen/display_scale.h"

namespace {

std::int32_t HeldToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

std::int32_t LimitMargin(std::int32_t margin, std::int32_t desktopSpan, std::int32_t textExtent) {
  return std::min(margin, LargestMargin(desktopSpan, textExtent));
}

std::int32_t FittedSpan(std::int32_t text, std::int32_t margin) {
  return HeldToInt32(std::int64_t{text} + std::int64_t{margin});
}

}  // namespace

std::int32_t LargestMargin(std::int32_t desktopSpan, std::int32_t textExtent) {
  return HeldToInt32(std::max<std::int64_t>(std::int64_t{desktopSpan} - std::int64_t{textExtent}, 0));
}

ClockMargins LimitMargins(ClockMargins margins, PixelSize text, PixelSize desktop) {
  return {LimitMargin(margins.x, desktop.width, text.width),
          LimitMargin(margins.y, desktop.height, text.height)};
}

ClockMargins MarginsAtDpi(ClockMargins standard, int dpi) {
  return {ScaleToDpi(standard.x, dpi), ScaleToDpi(standard.y, dpi)};
}

ClockMargins LimitStoredMargins(ClockMargins standard, PixelSize text, PixelSize desktop, int dpi) {
  const ClockMargins shown = MarginsAtDpi(standard, dpi);
  const ClockMargins limited = LimitMargins(shown, text, desktop);
  return {limited.x == shown.x ? standard.x : LargestStandardWithin(limited.x, dpi),
          limited.y == shown.y ? standard.y : LargestStandardWithin(limited.y, dpi)};
}

PixelSize FittedWindowSize(PixelSize text, std::int32_t marginX, std::int32_t marginY) {
  return {FittedSpan(text.width, marginX), FittedSpan(text.height, marginY)};
}

ScreenPoint TextOrigin(std::int32_t marginX, std::int32_t marginY) { return {marginX / 2, marginY / 2}; }
