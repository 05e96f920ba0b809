#pragma once

// The platform's RECT as the portable screen rectangle (base/screen_rect.h).

#include <cstdint>

#include "base/screen_rect.h"
#include "base/win32.h"

inline ScreenRect ToScreenRect(const RECT& rect) {
  return {static_cast<std::int32_t>(rect.left), static_cast<std::int32_t>(rect.top),
          static_cast<std::int32_t>(rect.right), static_cast<std::int32_t>(rect.bottom)};
}
