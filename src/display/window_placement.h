#pragma once

#include <cstdint>

// Screen rectangle in pixels, the platform's RECT layout.
struct ScreenRect {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};

struct ScreenPoint {
  std::int32_t x;
  std::int32_t y;
};

// Pulls a window's top-left corner back so that a width x height window lies
// inside the desktop: first against the right and bottom edges, then against
// 0 (the desktop's own left and top are not used), so a window larger than
// the desktop ends at 0.
ScreenPoint PullInsideDesktop(ScreenPoint corner, std::int32_t width, std::int32_t height,
                              const ScreenRect& desktop);

// The corner that centres window over other; each half is taken before the
// subtraction and truncates toward zero.
ScreenPoint CenterOver(const ScreenRect& other, const ScreenRect& window);
