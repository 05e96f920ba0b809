#pragma once

// Screen geometry in pixels, shared by the settings record (the stored window
// rectangle) and the display code, so neither layer includes the other for it.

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
