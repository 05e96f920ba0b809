#pragma once

// What the back buffer shows, so that a frame that would change no pixel is
// not drawn.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/text_cells.h"

// The edge a frame shows: none (B_FRAME clear), raised, or sunken (while the
// clock is dragged).
enum class ShownEdge : std::uint8_t { None, Raised, Sunken };

// What the back buffer shows since the last frame drawn into it: the text,
// its cells where they are known, and the edge. A frame of the same text and edge would leave every pixel as
// it is, provided nothing else that a frame's pixels depend on (the colours, the font and its DPI, the
// buffer's size, the text's place) has changed since; each change of those forgets the frame, so the next one
// is drawn.
class ShownFrame {
 public:
  ShownFrame() {
    text_.reserve(64);
    cells_.reserve(64);
  }
  // True when a frame of this text and edge would draw what is shown.
  bool Shows(std::u16string_view text, ShownEdge edge) const {
    return known_ && edge == edge_ && text == text_;
  }
  // True when the edge shown is this one (whatever the text).
  bool ShowsEdge(ShownEdge edge) const { return known_ && edge == edge_; }
  // A frame of this text and edge has been drawn, its cells laid out as
  // cells, or unknown when cells is null. Reuses the storage, so a text no
  // longer than any before allocates nothing.
  void Record(std::u16string_view text, ShownEdge edge, const std::vector<TextCell>* cells) {
    text_.assign(text);
    edge_ = edge;
    known_ = true;
    cellsKnown_ = cells != nullptr;
    if (cells != nullptr) cells_.assign(cells->begin(), cells->end());
  }
  // The text shown and its cells, when the frame is known and its cells are.
  bool HasCells() const { return known_ && cellsKnown_; }
  std::u16string_view text() const { return text_; }
  const std::vector<TextCell>& cells() const { return cells_; }
  // Something else the pixels depend on has changed: the next frame draws.
  void Forget() { known_ = false; }

 private:
  std::u16string text_;
  std::vector<TextCell> cells_;
  ShownEdge edge_ = ShownEdge::None;
  bool known_ = false;
  bool cellsKnown_ = false;
};
