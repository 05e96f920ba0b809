#pragma once

// The cells of a line of text: where each character's advance ends and how
// far its glyph's ink reaches, so that a frame whose text differs from the
// one shown in a few characters redraws only the pixels those can touch.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// One character of a line, in pixels from the line's origin: its advance
// runs from the end of the cell before (0 for the first) to end; its ink,
// with the margin kept for the platform's blending, from inkLeft to
// inkRight (these hold the advance too).
struct TextCell {
  int end;
  int inkLeft;
  int inkRight;
};

// A character in one font: its advance and how far its ink reaches before
// the start and past the end of its advance (0 where it stays within).
struct CharacterMetrics {
  int advance;
  int reachBefore;
  int reachAfter;
};

// A glyph's metrics as the platform gives them (its ABC widths: the blank
// before the ink, the ink's width) with its advance: how far its ink, with a
// margin on both sides for what the font's metrics say may spill further
// (blending, slanted and emboldened glyphs), reaches past the advance. Ink
// that ends, margin and all, within the advance reaches no neighbour.
CharacterMetrics MetricsFromInk(int advance, int blankBefore, int inkWidth, int margin);

// The margin kept on both sides of every glyph's ink in a font: a pixel of
// blending, the overhang the font declares for its emboldened or slanted
// glyphs, and for an italic font a quarter of its larger half (ascent or
// descent), the most a slant of up to 14 degrees moves the top or the
// bottom of a glyph.
int InkMarginOfFont(bool italic, int ascent, int descent, int overhang);

// The metrics of the characters met so far in one font, so that a frame lays
// out its text without asking the platform: an open-addressed table that
// starts anew when it is half full (a clock text has a few dozen
// characters), so every lookup ends after a few probes.
class CharacterMetricsCache {
 public:
  const CharacterMetrics* Find(char16_t unit) const;
  void Store(char16_t unit, const CharacterMetrics& metrics);
  void Clear();

 private:
  struct Entry {
    char16_t unit = 0;
    bool known = false;
    CharacterMetrics metrics{};
  };
  static constexpr std::size_t SlotCount = 256;  // FirstSlot's eight bits
  static std::size_t FirstSlot(char16_t unit);
  static std::size_t NextSlot(std::size_t slot) { return (slot + 1) % SlotCount; }
  std::array<Entry, SlotCount> entries_{};
  std::size_t stored_ = 0;
};

// True when every unit of text is drawn as a glyph of its own at the end of
// the advances before it, whatever its neighbours: characters of scripts
// drawn without shaping (Latin, Greek, Cyrillic, symbols, kana, kanji,
// Hangul syllables, full-width forms). Combining marks, surrogate pairs,
// control and direction characters, and scripts whose letters take their
// shape from their neighbours, are not.
bool DrawsCellByCell(std::u16string_view text);

// Where cell index's advance starts: where the one before ends (0 for the first).
int CellStart(const std::vector<TextCell>& cells, std::size_t index);

// The cell of a character that starts at start, with its metrics.
TextCell CellAt(int start, const CharacterMetrics& metrics);

// Lays out text's cells from the cached metrics into cells (resized to the
// text); false when a character of it is not in the cache.
bool LayOutCells(std::u16string_view text, const CharacterMetricsCache& cache, std::vector<TextCell>& cells);

// The pixels, from the line's origin, that differ between a line drawn with
// one text and the same line drawn with another: from left to right, or
// from left to the end of the line when toEnd is set (the characters after
// the change have moved). Empty (left == right) when the texts are equal.
struct ChangedSpan {
  int left;
  int right;
  bool toEnd;
};

// The span that a change from shown (with its cells) to next (with its)
// touches: the ink of the characters that differ, from the first that
// differs to the last, and of every character after it when the ones after
// the change do not start where they did.
ChangedSpan FindChangedSpan(std::u16string_view shown, const std::vector<TextCell>& shownCells,
                            std::u16string_view next, const std::vector<TextCell>& nextCells);

// The characters whose ink reaches into the columns left to right (from the
// line's origin): first to end, an empty range (first == end) when none.
struct CellRange {
  std::size_t first;
  std::size_t end;
};
CellRange CellsReaching(const std::vector<TextCell>& cells, int left, int right);
