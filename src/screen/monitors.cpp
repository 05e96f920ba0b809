#include "screen/monitors.h"

#include <cstdint>
#include <limits>

namespace {

// Spans and gaps in 64 bits: any difference of two 32-bit coordinates fits.
std::int64_t Overlap(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
  const std::int64_t from = a0 > b0 ? a0 : b0, to = a1 < b1 ? a1 : b1;
  return to > from ? to - from : 0;
}

// How many pixels of the window lie on the monitor; below 2^64 since each
// side is below 2^32.
std::uint64_t OverlapArea(const ScreenRect& window, const ScreenRect& monitor) {
  const auto across =
      static_cast<std::uint64_t>(Overlap(window.left, window.right, monitor.left, monitor.right));
  const auto down =
      static_cast<std::uint64_t>(Overlap(window.top, window.bottom, monitor.top, monitor.bottom));
  return across * down;
}

// The empty space between two spans on one axis, 0 where they touch or overlap.
std::uint64_t Gap(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
  if (a1 < b0) return static_cast<std::uint64_t>(b0 - a1);
  if (b1 < a0) return static_cast<std::uint64_t>(a0 - b1);
  return 0;
}

// The square of the distance between the two rectangles, held at the
// largest value where it would not fit: no real monitors lie so far apart
// that two distances would then tie.
std::uint64_t SquaredDistance(const ScreenRect& a, const ScreenRect& b) {
  const std::uint64_t across = Gap(a.left, a.right, b.left, b.right);
  const std::uint64_t down = Gap(a.top, a.bottom, b.top, b.bottom);
  const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t acrossSquared = across * across, downSquared = down * down;  // each below 2^64
  return acrossSquared > most - downSquared ? most : acrossSquared + downSquared;
}

// A rectangle's extent that is negative counts as empty, at its left or top.
ScreenRect Normalised(const ScreenRect& r) {
  return {r.left, r.top, r.right < r.left ? r.left : r.right, r.bottom < r.top ? r.top : r.bottom};
}

std::optional<ScreenRect> Nearest(const ScreenRect& window, MonitorRects monitors) {
  std::optional<ScreenRect> nearest;
  std::uint64_t least = 0;
  for (const ScreenRect& monitor : monitors) {
    const std::uint64_t distance = SquaredDistance(window, monitor);
    if (!nearest || distance < least) {
      nearest = monitor;
      least = distance;
    }
  }
  return nearest;
}

}  // namespace

std::optional<ScreenRect> MonitorOfRect(const ScreenRect& window, MonitorRects monitors) {
  const ScreenRect area = Normalised(window);
  std::optional<ScreenRect> most;
  std::uint64_t largest = 0;
  for (const ScreenRect& monitor : monitors) {
    const std::uint64_t overlap = OverlapArea(area, monitor);
    if (overlap > largest) {
      most = monitor;
      largest = overlap;
    }
  }
  if (most) return most;
  return Nearest(area, monitors);
}

std::optional<ScreenRect> MonitorOfPoint(ScreenPoint point, MonitorRects monitors) {
  for (const ScreenRect& monitor : monitors)
    if (point.x >= monitor.left && point.x < monitor.right && point.y >= monitor.top &&
        point.y < monitor.bottom)
      return monitor;
  return Nearest({point.x, point.y, point.x, point.y}, monitors);
}

bool LiesOnAMonitor(const ScreenRect& window, MonitorRects monitors) {
  const ScreenRect area = Normalised(window);
  for (const ScreenRect& monitor : monitors)
    if (OverlapArea(area, monitor) > 0) return true;
  return false;
}
