#include "render/glyph_tiles.h"

LineColumns TileColumns(const std::vector<TextCell>& cells, std::size_t index, const LineColumns& within) {
  const int left = index == 0 ? within.left : CellStart(cells, index);
  const int right = index + 1 == cells.size() ? within.right : cells[index].end;
  return LineColumns{left, right};
}

bool TileKeyOfCell(std::u16string_view text, const std::vector<TextCell>& cells, std::size_t index,
                   const LineColumns& within, TileKey& key) {
  const LineColumns columns = TileColumns(cells, index, within);
  if (columns.right <= columns.left) return false;
  const CellRange reaching = CellsReaching(cells, columns.left, columns.right);
  const std::size_t length = reaching.end - reaching.first;
  // (No run at all: a first or last cell of no advance whose margin no ink
  // reaches. Such a line is drawn as text.)
  if (length == 0 || length > TileKey::LongestRun) return false;
  key = TileKey{};
  std::copy(text.begin() + static_cast<std::ptrdiff_t>(reaching.first),
            text.begin() + static_cast<std::ptrdiff_t>(reaching.end), key.run.begin());
  key.length = static_cast<std::uint8_t>(length);
  key.cell = static_cast<std::uint8_t>(index - reaching.first);
  key.before = CellStart(cells, index) - columns.left;
  key.after = columns.right - cells[index].end;
  return true;
}

CellRange CellsWithTilesIn(const std::vector<TextCell>& cells, const LineColumns& within, int left,
                           int right) {
  left = std::max(left, within.left);
  right = std::min(right, within.right);
  if (cells.empty() || left >= right) return CellRange{0, 0};
  std::size_t first = 0;
  while (first + 1 < cells.size() && TileColumns(cells, first, within).right <= left) ++first;
  std::size_t end = first + 1;
  while (end < cells.size() && TileColumns(cells, end, within).left < right) ++end;
  return CellRange{first, end};
}

int AtlasShelves(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  const long long fit = AtlasPixels / (static_cast<long long>(width) * height);
  return static_cast<int>(std::min<long long>(fit, TileShelves));
}

void GlyphTiles::Reset(const TileRows& rows, int shelfWidth, int shelves) {
  Clear();
  rows_ = rows;
  shelfWidth_ = shelfWidth;
  shelves_ = shelves;
}

void GlyphTiles::Clear() {
  tags_.fill(0);
  stored_ = 0;
  shelf_ = 0;
  x_ = 0;
  lastUse_.fill(0);
  uses_ = 0;
}

// FNV-1a over the run, the cell's place and the margins: the digits and
// kanji of a clock text spread over the table.
std::uint32_t GlyphTiles::TagOf(const TileKey& key) {
  std::uint32_t hash = 2166136261u;
  const auto mix = [&hash](std::uint32_t value) {
    hash = (hash ^ value) * 16777619u;
  };
  for (std::size_t i = 0; i < key.length; ++i) {
    mix(key.run[i] & 0xFFu);
    mix(key.run[i] >> 8);
  }
  mix(key.cell);
  mix(static_cast<std::uint32_t>(key.before) & 0xFFu);
  mix(static_cast<std::uint32_t>(key.after) & 0xFFu);
  return hash | 1u;
}

const TileSlot* GlyphTiles::Find(const TileKey& key) const {
  if (shelves_ == 0) return nullptr;
  const std::uint32_t tag = TagOf(key);
  for (std::size_t slot = FirstSlot(tag); tags_[slot] != 0; slot = NextSlot(slot))
    if (tags_[slot] == tag && entries_[slot].key == key) return &entries_[slot].slot;
  return nullptr;
}

const TileSlot* GlyphTiles::Use(const TileKey& key) {
  const TileSlot* slot = Find(key);
  if (slot != nullptr) NoteUse(*slot);
  return slot;
}

bool GlyphTiles::Place(const TileKey& key, int width, TileSlot& slot) {
  if (shelves_ == 0 || width <= 0 || width > shelfWidth_) return false;
  if (x_ + width > shelfWidth_) StartNextShelf();
  // Each shelf emptied at most once: the last is the one being filled,
  // which the tiles then start on anew.
  for (int shelf = 0; shelf < shelves_ && stored_ >= MaxTiles; ++shelf) StartNextShelf();
  slot = TileSlot{x_, shelf_ * rows_.height};
  x_ += width;
  Store(key, slot);
  NoteUse(slot);
  return true;
}

void GlyphTiles::Store(const TileKey& key, const TileSlot& slot) {
  const std::uint32_t tag = TagOf(key);
  std::size_t index = FirstSlot(tag);
  while (tags_[index] != 0) index = NextSlot(index);
  tags_[index] = tag;
  entries_[index] = Entry{key, slot};
  ++stored_;
}

// Takes the entry at index out of the table: the entries after it in its
// run of probes move back where their probes would otherwise find the gap.
void GlyphTiles::Erase(std::size_t index) {
  std::size_t hole = index;
  tags_[hole] = 0;
  --stored_;
  for (std::size_t next = NextSlot(hole); tags_[next] != 0; next = NextSlot(next)) {
    const std::size_t home = FirstSlot(tags_[next]);
    // The entry stays where its first slot lies cyclically after the hole,
    // up to where it is.
    const bool stays = hole < next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (stays) continue;
    tags_[hole] = tags_[next];
    entries_[hole] = entries_[next];
    tags_[next] = 0;
    hole = next;
  }
}

void GlyphTiles::StartNextShelf() {
  int coldest = shelf_;  // only when there is no other
  for (int shelf = 0; shelf < shelves_; ++shelf) {
    const auto use = [this](int s) {
      return lastUse_[static_cast<std::size_t>(s)];
    };
    if (shelf != shelf_ && (coldest == shelf_ || use(shelf) < use(coldest))) coldest = shelf;
  }
  shelf_ = coldest;
  x_ = 0;
  const int top = shelf_ * rows_.height;
  // An erase may move an entry into the slot just looked at: it is looked
  // at again.
  for (std::size_t index = 0; index < SlotCount;) {
    if (tags_[index] != 0 && entries_[index].slot.y == top)
      Erase(index);
    else
      ++index;
  }
}
