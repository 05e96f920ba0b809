#pragma once

// The renderer's arithmetic: how large the clock window is for a text, where
// the text goes inside it, and how large its margins may be. renderer_win.cpp
// applies it with GDI.

#include <cstdint>
#include <string>
#include <string_view>

#include "display/window_placement.h"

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

// The edge a frame shows: none (B_FRAME clear), raised, or sunken (while the
// clock is dragged).
enum class ShownEdge : std::uint8_t { None, Raised, Sunken };

// What the back buffer shows since the last frame drawn into it: the text and
// the edge. A frame of the same text and edge would leave every pixel as it
// is, provided nothing else that a frame's pixels depend on (the colours, the
// font and its DPI, the buffer's size, the text's place) has changed since;
// each change of those forgets the frame, so the next one is drawn.
class ShownFrame {
 public:
  ShownFrame() { text_.reserve(64); }
  // True when a frame of this text and edge would draw what is shown.
  bool Shows(std::u16string_view text, ShownEdge edge) const {
    return known_ && edge == edge_ && text == text_;
  }
  // True when the edge shown is this one (whatever the text).
  bool ShowsEdge(ShownEdge edge) const { return known_ && edge == edge_; }
  // A frame of this text and edge has been drawn. Reuses the storage, so a
  // text no longer than any before allocates nothing.
  void Record(std::u16string_view text, ShownEdge edge) {
    text_.assign(text);
    edge_ = edge;
    known_ = true;
  }
  // Something else the pixels depend on has changed: the next frame draws.
  void Forget() { known_ = false; }

 private:
  std::u16string text_;
  ShownEdge edge_ = ShownEdge::None;
  bool known_ = false;
};
