#pragma once

// The renderer's arithmetic: how large the clock window is for a text, and
// where the text goes inside it. renderer_win.cpp applies it with GDI.

#include <cstdint>

#include "display/window_placement.h"

struct PixelSize {
  std::int32_t width;
  std::int32_t height;
};

// The window's size for a text of this extent: the text plus the whole
// horizontal and vertical margins. The margins come from the settings file
// unchecked; the sums wrap around in 32 bits rather than overflow.
PixelSize FittedWindowSize(PixelSize text, std::int32_t marginX, std::int32_t marginY);

// The text's top-left corner inside the window: half of each margin, a signed
// division that truncates toward zero (a margin of 7 gives 3, one of -3 gives -1).
ScreenPoint TextOrigin(std::int32_t marginX, std::int32_t marginY);
