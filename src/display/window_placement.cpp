#include "display/window_placement.h"

ScreenPoint PullInsideDesktop(ScreenPoint corner, std::int32_t width, std::int32_t height,
                              const ScreenRect& desktop) {
  if (corner.x + width > desktop.right) corner.x = desktop.right - width;
  if (corner.y + height > desktop.bottom) corner.y = desktop.bottom - height;
  // After the right and bottom edges, so a window larger than the desktop ends at 0.
  if (corner.x < 0) corner.x = 0;
  if (corner.y < 0) corner.y = 0;
  return corner;
}

ScreenPoint CenterOver(const ScreenRect& other, const ScreenRect& window) {
  return {other.left + (other.right - other.left) / 2 - (window.right - window.left) / 2,
          other.top + (other.bottom - other.top) / 2 - (window.bottom - window.top) / 2};
}
