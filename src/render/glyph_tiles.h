#pragma once

// The pixels of the cells a line has shown, kept once each, so that a frame
// whose text differs from the one shown in a few cells copies those cells'
// pixels instead of laying out and drawing text.
//
// Where every character is drawn at the end of the advances before it
// (text_cells.h), the pixels in a cell's columns (its advance; for the first
// and the last cell also the margin beside it, where nothing but ink lies)
// depend on nothing but the characters whose ink reaches into those columns
// and their places, which their advances fix; and on the font, the colours
// and the rows, which are the same for every tile kept at once. A tile holds
// those pixels, over the rows inside the frame edge, keyed by the run of
// characters from the first whose ink reaches into its columns to the last,
// the cell's place in the run and the margins it covers. The tiles lie in
// shelves of an atlas, pixels that the platform side keeps; this side keeps
// where each tile lies.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "render/text_cells.h"

// Columns of a line, from its origin: left to right.
struct LineColumns {
  int left;
  int right;
};

// The columns that cell index's tile covers in a line whose tiles cover
// within: its advance, and for the first cell the columns before it from
// within.left on, for the last the columns after it up to within.right.
// within holds the whole line (left <= 0, right at or past the last cell's
// end), so every column of it is one tile's.
LineColumns TileColumns(const std::vector<TextCell>& cells, std::size_t index, const LineColumns& within);

// The characters whose ink reaches into one tile's columns, the cell's own
// among them, and the margins the tile covers.
struct TileKey {
  // A run longer than this (ink reaching over many narrow neighbours) is
  // not kept: its cells are drawn as text.
  static constexpr std::size_t LongestRun = 8;
  std::array<char16_t, LongestRun> run{};
  std::uint8_t length = 0;
  std::uint8_t cell = 0;  // the cell's place in run
  int before = 0;         // the columns of the margin before the cell (the first)
  int after = 0;          // and after it (the last)

  bool operator==(const TileKey& other) const {
    return length == other.length && cell == other.cell && before == other.before && after == other.after &&
           std::equal(run.begin(), run.begin() + length, other.run.begin());
  }
};

// The key of cell index's tile in text, laid out in cells, with tiles
// within; false when the tile has no columns (nothing to keep) or its run
// is longer than LongestRun.
bool TileKeyOfCell(std::u16string_view text, const std::vector<TextCell>& cells, std::size_t index,
                   const LineColumns& within, TileKey& key);

// The cells whose tiles (with tiles within) cover some of the columns left
// to right: first to end, empty (first == end) when none does.
CellRange CellsWithTilesIn(const std::vector<TextCell>& cells, const LineColumns& within, int left,
                           int right);

// Where a tile lies in the atlas: at column x of the shelf whose first row
// is y. A tile's pixels lie one after the other, row by row (so that a
// tile's copy touches as few cache lines as it can): at pixel y * shelf
// width + x * tile height of the atlas.
struct TileSlot {
  int x;
  int y;
};

// The rows and place a set of tiles was taken at: tiles taken at others
// hold other pixels.
struct TileRows {
  int top;     // the first row of a tile, in the back buffer
  int height;  // the rows a tile covers
  int textY;   // the row the text is drawn at
  bool operator==(const TileRows& other) const {
    return top == other.top && height == other.height && textY == other.textY;
  }
};

// An atlas holds at most TileShelves shelves, each as wide as the columns
// that cells may be kept from (a whole line's cells fit on one), and at most
// AtlasPixels pixels in all.
inline constexpr int TileShelves = 16;
inline constexpr long long AtlasPixels = 256 * 1024;
// The shelves of width x height pixels an atlas has room for: TileShelves,
// fewer where that would pass AtlasPixels, 0 where not even one fits.
int AtlasShelves(int width, int height);

// The tiles kept and where they lie: shelves of shelfWidth columns and the
// tiles' height each, filled left to right, at most shelves of them and at
// most MaxTiles tiles in all. When a tile finds no room on its shelf, the
// shelf whose tiles have gone longest without a use is emptied for it, so
// that the tiles of the last frames stay. A clock text in an upright font
// needs a few dozen.
class GlyphTiles {
 public:
  static constexpr std::size_t MaxTiles = 512;

  // Empties the table and sets the room: the atlas is then shelfWidth *
  // rows.height * shelves pixels. A shelf count of 0 keeps nothing.
  void Reset(const TileRows& rows, int shelfWidth, int shelves);
  // Forgets every tile; the room stays.
  void Clear();
  // True when the room was set for tiles at rows on shelves of width
  // columns (Reset); whether there is room at all is HasRoom.
  bool SetFor(const TileRows& rows, int shelfWidth) const {
    return rows == rows_ && shelfWidth == shelfWidth_;
  }
  bool HasRoom() const { return shelves_ > 0; }
  // The first pixel of the tile at slot in the atlas (TileSlot).
  std::size_t PixelOf(const TileSlot& slot) const {
    return static_cast<std::size_t>(slot.y) * static_cast<std::size_t>(shelfWidth_) +
           static_cast<std::size_t>(slot.x) * static_cast<std::size_t>(rows_.height);
  }

  const TileSlot* Find(const TileKey& key) const;
  // Find, for a tile that is copied: its shelf counts as used now.
  const TileSlot* Use(const TileKey& key);
  // Room for a tile of width columns under key, which must not be kept yet,
  // on the shelf being filled or else on the one least recently used,
  // emptied first. False when no shelf can ever hold it.
  bool Place(const TileKey& key, int width, TileSlot& slot);

 private:
  struct Entry {
    TileKey key;
    TileSlot slot{};
  };
  static constexpr std::size_t SlotCount = 2 * MaxTiles;
  // A key's hash with its lowest bit set: 0 marks a free slot. The probes
  // look at these first, a few to a cache line, and at an entry only where
  // its tag is the key's.
  static std::uint32_t TagOf(const TileKey& key);
  static std::size_t FirstSlot(std::uint32_t tag) { return tag % SlotCount; }
  static std::size_t NextSlot(std::size_t slot) { return (slot + 1) % SlotCount; }
  void Store(const TileKey& key, const TileSlot& slot);
  void Erase(std::size_t index);
  void StartNextShelf();
  void NoteUse(const TileSlot& slot) { lastUse_[static_cast<std::size_t>(slot.y / rows_.height)] = ++uses_; }

  std::array<std::uint32_t, SlotCount> tags_{};
  std::array<Entry, SlotCount> entries_{};
  std::size_t stored_ = 0;
  TileRows rows_{};
  int shelfWidth_ = 0;
  int shelves_ = 0;
  int shelf_ = 0;  // the shelf being filled
  int x_ = 0;      // its first free column
  // When each shelf's tiles were last placed or used, in uses so far.
  std::array<std::uint64_t, TileShelves> lastUse_{};
  std::uint64_t uses_ = 0;
};
