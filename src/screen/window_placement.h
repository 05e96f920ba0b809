#pragma once

#include <cstdint>

#include "screen_rect.h"

// Sizes and positions come from the settings file unchecked, so their sums
// may leave the 32-bit range. The geometry adds and subtracts with defined
// 32-bit wrap-around (as the platform's own coordinate arithmetic does), never
// with signed overflow.
constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Pulls a window's top-left corner back so that a width x height window lies
// inside the desktop: first against the right and bottom edges, then against
// 0 (the desktop's own left and top are not used), so a window larger than
// the desktop ends at 0.
ScreenPoint PullInsideDesktop(ScreenPoint corner, std::int32_t width, std::int32_t height,
                              const ScreenRect& desktop);

// The corner that centres window over other; each half is taken before the
// subtraction and truncates toward zero.
ScreenPoint CenterOver(const ScreenRect& other, const ScreenRect& window);

// The corner for a window (only its size counts) that opens while kept, the
// clock, should stay in sight: beside kept, on the side of the desktop where
// the window fits with the most room to spare, along kept's middle and wholly
// on the desktop. Where it fits on no side, wholly on the desktop where it
// covers as little of kept as it can. Only the part of kept on the desktop
// counts; with none of it there the window is centred over the desktop. A
// window wider (taller) than the desktop is centred on it across (down), so
// that what lies off the desktop is shared by both ends.
ScreenPoint PlaceBeside(const ScreenRect& kept, const ScreenRect& window, const ScreenRect& desktop);
