#include "display/window_placement.h"

ScreenPoint PullInsideDesktop(ScreenPoint corner, std::int32_t width, std::int32_t height,
                              const ScreenRect& desktop) {
  if (WrapAdd(corner.x, width) > desktop.right) corner.x = WrapSub(desktop.right, width);
  if (WrapAdd(corner.y, height) > desktop.bottom) corner.y = WrapSub(desktop.bottom, height);
  // After the right and bottom edges, so a window larger than the desktop ends at 0.
  if (corner.x < 0) corner.x = 0;
  if (corner.y < 0) corner.y = 0;
  return corner;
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
