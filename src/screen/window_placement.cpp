#include "screen/window_placement.h"

#include <optional>

ScreenPoint PullInside(ScreenPoint corner, std::int32_t width, std::int32_t height, const ScreenRect& area) {
  if (WrapAdd(corner.x, width) > area.right) corner.x = WrapSub(area.right, width);
  if (WrapAdd(corner.y, height) > area.bottom) corner.y = WrapSub(area.bottom, height);
  // After the right and bottom edges, so a window larger than the area ends
  // at its left and top edges.
  if (corner.x < area.left) corner.x = area.left;
  if (corner.y < area.top) corner.y = area.top;
  return corner;
}

ScreenPoint KeptOnMonitors(const ScreenRect& window, MonitorRects monitors, Keeping keeping) {
  const ScreenPoint corner{window.left, window.top};
  if (keeping == Keeping::InSight && LiesOnAMonitor(window, monitors)) return corner;
  const std::optional<ScreenRect> monitor = MonitorOfRect(window, monitors);
  if (!monitor) return corner;
  return PullInside(corner, WrapSub(window.right, window.left), WrapSub(window.bottom, window.top), *monitor);
}

ScreenPoint DraggedOnMonitors(ScreenPoint corner, std::int32_t width, std::int32_t height, ScreenPoint cursor,
                              MonitorRects monitors) {
  const std::optional<ScreenRect> monitor = MonitorOfPoint(cursor, monitors);
  if (!monitor) return corner;
  return PullInside(corner, width, height, *monitor);
}

namespace {

// Half of a span, truncated toward zero; the span itself wraps.
std::int32_t HalfSpan(std::int32_t from, std::int32_t to) { return WrapSub(to, from) / 2; }

}  // namespace

ScreenPoint CenterOver(const ScreenRect& other, const ScreenRect& window) {
  return {
      WrapSub(WrapAdd(other.left, HalfSpan(other.left, other.right)), HalfSpan(window.left, window.right)),
      WrapSub(WrapAdd(other.top, HalfSpan(other.top, other.bottom)), HalfSpan(window.top, window.bottom))};
}

namespace {

// The placement works in 64 bits: every sum of two 32-bit coordinates fits,
// and every corner it returns lies on the desktop, or centred on it across
// or down where the window is larger.

// One axis of the placement: a span [low, high) on it.
struct Span {
  std::int64_t low;
  std::int64_t high;
  std::int64_t Length() const { return high - low; }
};

Span Horizontal(const ScreenRect& r) { return {r.left, r.right}; }
Span Vertical(const ScreenRect& r) { return {r.top, r.bottom}; }

std::int64_t SizeOf(const Span& s) { return s.Length() > 0 ? s.Length() : 0; }

// Where a window of this size may start on the axis so that it lies wholly
// on the desktop: from the desktop's start to its end less the size. A
// window larger than the desktop has one start, centred as CenterOver
// centres it: what lies off the desktop is shared by both ends.
Span Starts(const Span& desktop, std::int64_t size) {
  if (size > desktop.Length()) {
    const std::int64_t centred = desktop.low + desktop.Length() / 2 - size / 2;
    return {centred, centred};
  }
  return {desktop.low, desktop.high - size};
}

// The value held within low and high, both included.
std::int64_t Clamp(std::int64_t value, const Span& range) {
  if (value < range.low) return range.low;
  if (value > range.high) return range.high;
  return value;
}

// The start that puts the window's middle on kept's middle, held to the desktop.
std::int64_t AlongMiddle(const Span& kept, std::int64_t size, const Span& starts) {
  return Clamp(kept.low + kept.Length() / 2 - size / 2, starts);
}

// How much of kept a window starting at start covers on the axis.
std::int64_t Covered(std::int64_t start, std::int64_t size, const Span& kept) {
  const std::int64_t from = start > kept.low ? start : kept.low;
  const std::int64_t to = start + size < kept.high ? start + size : kept.high;
  return to > from ? to - from : 0;
}

// Of the two ends of the starts, the one that covers less of kept (the low
// end when both cover as much). The cover only rises and then falls as the
// window slides along the axis, so no start between the ends covers less.
std::int64_t LeastCovering(const Span& starts, std::int64_t size, const Span& kept) {
  return Covered(starts.high, size, kept) < Covered(starts.low, size, kept) ? starts.high : starts.low;
}

struct Side {
  std::int64_t room;  // between kept and the desktop's edge, across the side
  std::int64_t size;  // of the window, the same way
  bool fitsAlong;     // the window's other size fits the desktop
  std::int64_t x;     // the corner flush against kept
  std::int64_t y;
  int awayX;  // the way from kept across the side: -1, 0 or 1
  int awayY;
};

ScreenPoint Corner(std::int64_t x, std::int64_t y) {
  return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

}  // namespace

ScreenPoint PlaceBeside(const ScreenRect& kept, const ScreenRect& window, const ScreenRect& desktop,
                        std::int32_t roomToGrow) {
  const Span desktopX = Horizontal(desktop), desktopY = Vertical(desktop);
  const std::int64_t width = SizeOf(Horizontal(window)), height = SizeOf(Vertical(window));
  const Span startsX = Starts(desktopX, width), startsY = Starts(desktopY, height);
  // Only the part of kept that the desktop shows.
  const Span keptX{Clamp(kept.left, desktopX), Clamp(kept.right, desktopX)};
  const Span keptY{Clamp(kept.top, desktopY), Clamp(kept.bottom, desktopY)};
  if (keptX.Length() <= 0 || keptY.Length() <= 0) {
    const ScreenPoint centred =
        CenterOver(desktop, {0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)});
    return Corner(Clamp(centred.x, startsX), Clamp(centred.y, startsY));
  }

  const bool widthFits = width <= desktopX.Length(), heightFits = height <= desktopY.Length();
  const std::int64_t middleX = AlongMiddle(keptX, width, startsX),
                     middleY = AlongMiddle(keptY, height, startsY);
  // In this order a tie goes to the earlier side.
  const Side sides[] = {
      {desktopX.high - keptX.high, width, heightFits, keptX.high, middleY, 1, 0},         // right
      {keptX.low - desktopX.low, width, heightFits, keptX.low - width, middleY, -1, 0},   // left
      {desktopY.high - keptY.high, height, widthFits, middleX, keptY.high, 0, 1},         // below
      {keptY.low - desktopY.low, height, widthFits, middleX, keptY.low - height, 0, -1},  // above
  };
  const Side* roomiest = nullptr;
  for (const Side& side : sides) {
    if (!side.fitsAlong || side.size > side.room) continue;
    if (roomiest == nullptr || side.room - side.size > roomiest->room - roomiest->size) roomiest = &side;
  }
  if (roomiest != nullptr) {
    // Away from kept by the room to grow, or by what the side spares.
    const std::int64_t spare = roomiest->room - roomiest->size;
    const std::int64_t away = roomToGrow <= 0 ? 0 : roomToGrow < spare ? roomToGrow : spare;
    return Corner(roomiest->x + away * roomiest->awayX, roomiest->y + away * roomiest->awayY);
  }

  // What the window covers of kept is what it covers across times what it
  // covers down, so the least of each, taken apart, is the least of both.
  return Corner(LeastCovering(startsX, width, keptX), LeastCovering(startsY, height, keptY));
}
