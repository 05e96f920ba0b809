#pragma once

// How the clock window fits its text: how large the window is for a text,
// where the text goes inside it, and how large its margins may be on the
// desktop. The renderer and the start-up apply it.

#include <cstdint>

#include "screen/window_placement.h"

struct PixelSize {
  std::int32_t width;
  std::int32_t height;
};

// The whole horizontal and vertical margins around the text (N_OFFSET_X and
// N_OFFSET_Y).
struct ClockMargins {
  std::int32_t x;
  std::int32_t y;
};

// The largest margin along one axis that keeps the clock within the desktop:
// the desktop's span minus the text's extent, at least 0 (a text wider than
// the desktop leaves no room for a margin). Worked out in 64 bits.
std::int32_t LargestMargin(std::int32_t desktopSpan, std::int32_t textExtent);

// Each margin held to LargestMargin for its axis; a smaller one, negative
// ones included, stays as it is. A text that fits the desktop then gets a
// window (FittedWindowSize) that fits it too.
ClockMargins LimitMargins(ClockMargins margins, PixelSize text, PixelSize desktop);

// Stored margins (96-DPI units) in the pixels of a window at dpi.
ClockMargins MarginsAtDpi(ClockMargins standard, int dpi);

// Stored margins (96-DPI units) held to the desktop for a clock at dpi, whose
// text and desktop are measured in pixels: a margin whose pixels LimitMargins
// holds becomes the largest stored value that shows within that limit; every
// other margin stays as stored. At 96 DPI the same as LimitMargins.
ClockMargins LimitStoredMargins(ClockMargins standard, PixelSize text, PixelSize desktop, int dpi);

// The window's size for a text of this extent: the text plus the whole
// horizontal and vertical margins, added in 64 bits and held within the
// 32-bit range, so no sum wraps. A negative margin wider than the text gives
// a negative size, which the platform takes as an empty window.
PixelSize FittedWindowSize(PixelSize text, std::int32_t marginX, std::int32_t marginY);

// The text's top-left corner inside the window: half of each margin, a signed
// division that truncates toward zero (a margin of 7 gives 3, one of -3 gives -1).
ScreenPoint TextOrigin(std::int32_t marginX, std::int32_t marginY);
