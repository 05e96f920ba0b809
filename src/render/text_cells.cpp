#include "render/text_cells.h"

#include <algorithm>
#include <climits>

CharacterMetrics MetricsFromInk(int advance, int blankBefore, int inkWidth, int margin) {
  const int inkEnd = blankBefore + inkWidth;
  return CharacterMetrics{advance, std::max(0, margin - blankBefore), std::max(0, inkEnd + margin - advance)};
}

int InkMarginOfFont(bool italic, int ascent, int descent, int overhang) {
  constexpr int Blending = 1;
  const int slant = italic ? (std::max(ascent, descent) + 3) / 4 : 0;
  return Blending + std::max(0, overhang) + slant;
}

namespace {

bool Within(char16_t unit, char16_t first, char16_t last) { return unit >= first && unit <= last; }

bool DrawnOnItsOwn(char16_t unit) {
  return Within(unit, 0x0020, 0x007E) ||  // ASCII without the controls
         Within(unit, 0x00A0, 0x02FF) ||  // Latin-1, Latin Extended, IPA, spacing modifiers
         Within(unit, 0x0370, 0x0482) ||  // Greek, Cyrillic (the combining marks follow)
         Within(unit, 0x048A, 0x052F) ||  // the rest of Cyrillic
         Within(unit, 0x2010, 0x2027) ||  // dashes, quotes, bullets, ellipsis
         Within(unit, 0x2030, 0x205E) ||  // per mille to the punctuation before the invisible operators
         Within(unit, 0x2070, 0x20CF) ||  // super- and subscripts, currency signs
         Within(unit, 0x2100, 0x2BFF) ||  // letterlike, number forms, arrows, maths, boxes, shapes, symbols
         Within(unit, 0x2E80, 0x3029) ||  // CJK radicals, ideographic description, CJK symbols
         Within(unit, 0x3030, 0x3098) ||  // after the ideographic tone marks: hiragana
         Within(unit, 0x309B, 0x9FFF) ||  // after the combining sound marks: kana, CJK, ideographs
         Within(unit, 0xAC00, 0xD7A3) ||  // Hangul syllables
         Within(unit, 0xF900, 0xFAFF) ||  // CJK compatibility ideographs
         Within(unit, 0xFF01, 0xFFEF);    // full-width and half-width forms
}

// Widens span to the ink of cells first to end.
void TakeInk(const std::vector<TextCell>& cells, std::size_t first, std::size_t end, ChangedSpan& span) {
  for (std::size_t i = first; i < end; ++i) {
    span.left = std::min(span.left, cells[i].inkLeft);
    span.right = std::max(span.right, cells[i].inkRight);
  }
}

}  // namespace

// Where the probes for unit start: Fibonacci hashing (the top eight bits of
// the unit times 2^16 / phi) spreads the digits, letters and kanji of a
// clock text over the table.
std::size_t CharacterMetricsCache::FirstSlot(char16_t unit) { return ((unit * 40503u) & 0xFFFFu) >> 8; }

const CharacterMetrics* CharacterMetricsCache::Find(char16_t unit) const {
  for (std::size_t slot = FirstSlot(unit);; slot = NextSlot(slot)) {
    const Entry& entry = entries_[slot];
    if (!entry.known) return nullptr;
    if (entry.unit == unit) return &entry.metrics;
  }
}

void CharacterMetricsCache::Store(char16_t unit, const CharacterMetrics& metrics) {
  if (stored_ >= SlotCount / 2) Clear();
  std::size_t slot = FirstSlot(unit);
  while (entries_[slot].known && entries_[slot].unit != unit) slot = NextSlot(slot);
  if (!entries_[slot].known) ++stored_;
  entries_[slot] = Entry{unit, true, metrics};
}

void CharacterMetricsCache::Clear() {
  entries_.fill(Entry{});
  stored_ = 0;
}

int CellStart(const std::vector<TextCell>& cells, std::size_t index) {
  return index == 0 ? 0 : cells[index - 1].end;
}

bool DrawsCellByCell(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), DrawnOnItsOwn);
}

TextCell CellAt(int start, const CharacterMetrics& metrics) {
  const int end = start + metrics.advance;
  return TextCell{end, std::min(start, start - metrics.reachBefore), std::max(end, end + metrics.reachAfter)};
}

bool LayOutCells(std::u16string_view text, const CharacterMetricsCache& cache, std::vector<TextCell>& cells) {
  cells.resize(text.size());
  int start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const CharacterMetrics* metrics = cache.Find(text[i]);
    if (metrics == nullptr) return false;
    cells[i] = CellAt(start, *metrics);
    start = cells[i].end;
  }
  return true;
}

ChangedSpan FindChangedSpan(std::u16string_view shown, const std::vector<TextCell>& shownCells,
                            std::u16string_view next, const std::vector<TextCell>& nextCells) {
  const std::size_t shorter = std::min(shown.size(), next.size());
  std::size_t first = 0;
  while (first < shorter && shown[first] == next[first]) ++first;
  std::size_t same = 0;  // characters alike at the end, none of them before first
  while (first + same < shorter && shown[shown.size() - 1 - same] == next[next.size() - 1 - same]) ++same;
  std::size_t shownEnd = shown.size() - same;
  std::size_t nextEnd = next.size() - same;
  ChangedSpan span{INT_MAX, INT_MIN, false};
  // The characters alike at the end keep their pixels only where they start
  // where they did; otherwise every one of them is drawn anew.
  if (same > 0 && CellStart(shownCells, shownEnd) != CellStart(nextCells, nextEnd)) {
    shownEnd = shown.size();
    nextEnd = next.size();
    span.toEnd = true;
  }
  TakeInk(shownCells, first, shownEnd, span);
  TakeInk(nextCells, first, nextEnd, span);
  if (span.left > span.right) return ChangedSpan{0, 0, false};
  return span;
}

CellRange CellsReaching(const std::vector<TextCell>& cells, int left, int right) {
  std::size_t first = 0;
  while (first < cells.size() && (cells[first].inkRight <= left || cells[first].inkLeft >= right)) ++first;
  std::size_t end = cells.size();
  while (end > first && (cells[end - 1].inkRight <= left || cells[end - 1].inkLeft >= right)) --end;
  return CellRange{first, end};
}
