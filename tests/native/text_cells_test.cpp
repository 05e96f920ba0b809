#include "render/text_cells.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

TEST(MetricsFromInk, ReachesAsFarAsTheInkPastTheAdvanceAndTheMargin) {
  const struct {
    const char* name;
    int advance, blankBefore, inkWidth, margin;
    CharacterMetrics expected;
  } cases[] = {
      {"ink within the advance", 10, 1, 8, 0, {10, 0, 0}},
      {"ink within, margin and all", 10, 1, 8, 1, {10, 0, 0}},
      {"ink at the edges: the margin reaches past", 10, 0, 10, 1, {10, 1, 1}},
      {"a margin wider than the blank", 10, 1, 7, 3, {10, 2, 1}},
      {"slanted: ink past the end", 10, 2, 11, 0, {10, 0, 3}},
      {"ink before the start", 10, -2, 9, 1, {10, 3, 0}},
      {"a combining mark of no advance", 0, -6, 4, 1, {0, 7, 0}},
      {"wider than its advance on both sides", 6, -1, 9, 2, {6, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CharacterMetrics m = MetricsFromInk(c.advance, c.blankBefore, c.inkWidth, c.margin);
    EXPECT_EQ(m.advance, c.expected.advance);
    EXPECT_EQ(m.reachBefore, c.expected.reachBefore);
    EXPECT_EQ(m.reachAfter, c.expected.reachAfter);
  }
}

TEST(InkMarginOfFont, KeepsAPixelOfBlendingPlusTheOverhangAndTheSlant) {
  EXPECT_EQ(InkMarginOfFont(false, 16, 4, 0), 1);
  EXPECT_EQ(InkMarginOfFont(false, 16, 4, 2), 3);
  EXPECT_EQ(InkMarginOfFont(false, 16, 4, -5), 1);  // a negative overhang narrows nothing
  EXPECT_EQ(InkMarginOfFont(true, 16, 4, 0), 1 + 4);
  EXPECT_EQ(InkMarginOfFont(true, 17, 4, 1), 1 + 1 + 5);  // rounded up
  EXPECT_EQ(InkMarginOfFont(true, 3, 9, 0), 1 + 3);       // the larger half
}

TEST(CharacterMetricsCache, FindsWhatWasStoredAlsoWhereTheFirstSlotsCollide) {
  CharacterMetricsCache cache;
  EXPECT_EQ(cache.Find(u'9'), nullptr);
  // 9 and 日, 木 and 土 start their probes in the same slot.
  const char16_t units[] = {u'9', u'日', u'木', u'土', u'0', u'年'};
  for (int i = 0; i < 6; ++i) cache.Store(units[i], CharacterMetrics{i + 1, i, 2 * i});
  for (int i = 0; i < 6; ++i) {
    const CharacterMetrics* found = cache.Find(units[i]);
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(found->advance, i + 1);
    EXPECT_EQ(found->reachAfter, 2 * i);
  }
  cache.Store(u'日', CharacterMetrics{42, 0, 0});  // stored again: replaced
  EXPECT_EQ(cache.Find(u'日')->advance, 42);
  EXPECT_EQ(cache.Find(u'9')->advance, 1);
  EXPECT_EQ(cache.Find(u'1'), nullptr);
  cache.Clear();
  EXPECT_EQ(cache.Find(u'9'), nullptr);
}

TEST(CharacterMetricsCache, StartsAnewWhenHalfFullAndKeepsTheLatest) {
  CharacterMetricsCache cache;
  for (char16_t unit = 0x4E00; unit < 0x4E00 + 1000; ++unit) {
    cache.Store(unit, CharacterMetrics{unit - 0x4E00, 0, 0});
    const CharacterMetrics* found = cache.Find(unit);
    ASSERT_NE(found, nullptr) << static_cast<int>(unit);
    EXPECT_EQ(found->advance, unit - 0x4E00);
  }
  // The last thousand cannot all be held; the most recent ones are.
  EXPECT_EQ(cache.Find(0x4E00), nullptr);
  ASSERT_NE(cache.Find(0x4E00 + 999), nullptr);
  ASSERT_NE(cache.Find(0x4E00 + 990), nullptr);

  // As many characters as the table has slots (256), then a lookup of one
  // never stored: it ends only at a free slot, so at most half of them may
  // still be held. Checked first, so that a full table fails here rather
  // than leave the lookup probing for ever.
  constexpr int Slots = 256;
  CharacterMetricsCache filled;
  for (int i = 0; i < Slots; ++i) filled.Store(static_cast<char16_t>(0x3400 + i), CharacterMetrics{i, 0, 0});
  int held = 0;
  for (int i = 0; i < Slots; ++i) held += filled.Find(static_cast<char16_t>(0x3400 + i)) != nullptr ? 1 : 0;
  ASSERT_LE(held, Slots / 2);
  ASSERT_NE(filled.Find(static_cast<char16_t>(0x3400 + Slots - 1)), nullptr);
  EXPECT_EQ(filled.Find(static_cast<char16_t>(0x3400 + Slots)), nullptr);
}

TEST(DrawsCellByCell, HoldsForTextsWithoutShapingMarksOrPairs) {
  const struct {
    const char* name;
    std::u16string text;
    bool expected;
  } cases[] = {
      {"the default clock text", u"2025年9月7日(日) 8時5分3.042秒", true},
      {"the time alone", u"08:05:03", true},
      {"English weekday, Latin-1", u"Sun Müller ©", true},
      {"full-width forms and kana", u"１２：３４ ひらがな カタカナ", true},
      {"Hangul syllables", u"일요일", true},
      {"empty", u"", true},
      {"Arabic (joined letters)", u"12 \u0627\u0644\u0623\u062D\u062F", false},
      {"Hebrew (right to left)", u"\u05D0\u05D1", false},
      {"Devanagari", u"\u0915\u093F", false},
      {"a combining acute accent", u"e\u0301", false},
      {"a combining kana sound mark", u"\u304B\u3099", false},
      {"a surrogate pair", u"\U0001F600", false},
      {"a tab", u"1\t2", false},
      {"a zero-width joiner", u"a\u200Db", false},
      {"a direction mark", u"\u200F12", false},
      {"an ideographic tone mark", u"\u5B57\u302A", false},
      // Both ends of every range of characters drawn on their own.
      {"the first of each range",
       u"\u0020\u00A0\u0370\u048A\u2010\u2030\u2070\u2100\u2E80\u3030\u309B\uAC00\uF900\uFF01", true},
      {"the last of each range",
       u"\u007E\u02FF\u0482\u052F\u2027\u205E\u20CF\u2BFF\u3029\u3098\u9FFF\uD7A3\uFAFF\uFFEF", true},
  };
  for (const auto& c : cases) EXPECT_EQ(DrawsCellByCell(c.text), c.expected) << c.name;
}

// Cells of a text in a made-up font: digits 8 pixels wide, '1' 5, ':' 4, '.'
// 3, the kanji 13, every glyph reaching one pixel past its advance on the
// right and 'f' (an italic f) three pixels on both sides.
CharacterMetrics Made(char16_t unit) {
  switch (unit) {
    case u'1':
      return {5, 0, 1};
    case u':':
      return {4, 0, 1};
    case u'.':
      return {3, 0, 1};
    case u'f':
      return {6, 3, 3};
    case u'秒':
      return {13, 0, 1};
    default:
      return {8, 0, 1};
  }
}

CharacterMetricsCache MadeFont(const std::u16string& units) {
  CharacterMetricsCache cache;
  for (char16_t unit : units) cache.Store(unit, Made(unit));
  return cache;
}

std::vector<TextCell> Cells(const std::u16string& text) {
  std::vector<TextCell> cells;
  int start = 0;
  for (char16_t unit : text) {
    cells.push_back(CellAt(start, Made(unit)));
    start = cells.back().end;
  }
  return cells;
}

TEST(LayOutCells, PlacesEachCellAtTheEndOfTheAdvancesBefore) {
  const CharacterMetricsCache cache = MadeFont(u"0123456789:.f秒");
  std::vector<TextCell> cells;
  ASSERT_TRUE(LayOutCells(u"12:f秒", cache, cells));
  ASSERT_EQ(cells.size(), 5u);
  const int ends[] = {5, 13, 17, 23, 36};
  const int inkLefts[] = {0, 5, 13, 14, 23};
  const int inkRights[] = {6, 14, 18, 26, 37};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(cells[i].end, ends[i]) << i;
    EXPECT_EQ(cells[i].inkLeft, inkLefts[i]) << i;
    EXPECT_EQ(cells[i].inkRight, inkRights[i]) << i;
  }
  EXPECT_FALSE(LayOutCells(u"12:x", cache, cells)) << "x was never met";
  ASSERT_TRUE(LayOutCells(u"", cache, cells));
  EXPECT_TRUE(cells.empty());
}

TEST(FindChangedSpan, CoversTheInkOfWhatChangedAndOfWhatMoved) {
  const struct {
    const char* name;
    std::u16string shown, next;
    ChangedSpan expected;
  } cases[] = {
      {"the same text", u"12:34:56", u"12:34:56", {0, 0, false}},
      {"the last character", u"12:34:56", u"12:34:57", {45, 54, false}},
      {"the first character", u"22:34:56", u"32:34:56", {0, 9, false}},
      {"one in the middle", u"12:34:56", u"12:35:56", {25, 34, false}},
      {"several apart: from the first to the last", u"12:34:56", u"13:34:57", {5, 54, false}},
      {"all of them", u"22:34:56", u"33:45:67", {0, 57, false}},
      // '1' is narrower: what follows it moves.
      {"a narrower character moves the rest", u"12:34:26", u"12:34:16", {37, 54, true}},
      {"a wider one too", u"12:34:16", u"12:34:26", {37, 54, true}},
      // The moved characters' ink counts on both sides of the change.
      {"an italic f after the change moves", u"12f", u"22f", {0, 25, true}},
      {"an italic f changed reaches before it", u"12f", u"12g", {10, 22, false}},
      {"a character added at the end", u"12:34:56", u"12:34:567", {53, 62, false}},
      {"a character taken from the end", u"12:34:567", u"12:34:56", {53, 62, false}},
      {"a character added before the last", u"9.5秒", u"9.05秒", {11, 41, true}},
      // The characters alike at the end are counted only after those alike
      // at the start; in a run of one digit the two would overlap, and the
      // span would wrongly reach to the end of the line.
      {"a digit added to a run of it", u"55", u"555", {16, 25, false}},
      {"a digit taken from a run of it", u"555", u"55", {16, 25, false}},
      {"to nothing", u"12", u"", {0, 14, false}},
      {"from nothing", u"", u"12", {0, 14, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ChangedSpan span = FindChangedSpan(c.shown, Cells(c.shown), c.next, Cells(c.next));
    EXPECT_EQ(span.left, c.expected.left);
    EXPECT_EQ(span.right, c.expected.right);
    EXPECT_EQ(span.toEnd, c.expected.toEnd);
  }
}

TEST(CellsReaching, TakesTheCharactersWhoseInkReachesIntoTheColumns) {
  // Cells of "12f:": '1' 0-5 (ink 0-6), '2' 5-13 (5-14), 'f' 13-19 (10-22), ':' 19-23 (19-24).
  const std::vector<TextCell> cells = Cells(u"12f:");
  const struct {
    const char* name;
    int left, right;
    CellRange expected;
  } cases[] = {
      {"all of them", 0, 24, {0, 4}},
      {"the columns of the colon: the f reaches them", 19, 24, {2, 4}},
      {"the colon alone", 22, 24, {3, 4}},
      {"the first two pixels", 0, 2, {0, 1}},
      {"where the 1, the 2 and the f meet", 5, 11, {0, 3}},
      {"past the end", 30, 40, {4, 4}},
      {"before the start", -9, 0, {4, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CellRange range = CellsReaching(cells, c.left, c.right);
    EXPECT_EQ(range.first, c.expected.first);
    EXPECT_EQ(range.end, c.expected.end);
  }
}

}  // namespace
