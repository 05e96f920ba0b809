#include "render/glyph_tiles.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A line of cells of these advances, each with its ink reaching as far
// before and after its advance as given.
std::vector<TextCell> Line(const std::vector<CharacterMetrics>& metrics) {
  std::vector<TextCell> cells;
  int start = 0;
  for (const CharacterMetrics& m : metrics) {
    cells.push_back(CellAt(start, m));
    start = cells.back().end;
  }
  return cells;
}

constexpr CharacterMetrics Digit{10, 0, 0};     // ink within its advance
constexpr CharacterMetrics Reaching{10, 0, 3};  // ink 3 columns into the next cell
constexpr CharacterMetrics Mark{0, 4, 0};       // no advance, ink over the cell before

TEST(TileColumns, AreTheAdvanceAndForTheEndsTheMarginsBeside) {
  const std::vector<TextCell> cells = Line({Digit, Digit, Digit});
  const LineColumns within{-3, 34};
  const struct {
    std::size_t index;
    LineColumns expected;
  } cases[] = {{0, {-3, 10}}, {1, {10, 20}}, {2, {20, 34}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    const LineColumns columns = TileColumns(cells, c.index, within);
    EXPECT_EQ(columns.left, c.expected.left);
    EXPECT_EQ(columns.right, c.expected.right);
  }
  const LineColumns alone = TileColumns(Line({Digit}), 0, within);
  EXPECT_EQ(alone.left, -3);
  EXPECT_EQ(alone.right, 34);
}

// The key of one cell of a line.
struct KeyCase {
  const char* name;
  std::u16string text;
  std::vector<CharacterMetrics> metrics;
  std::size_t index;
  bool kept;
  std::u16string run;  // the key's run, when kept
  std::size_t cell;    // the cell's place in it
};

TEST(TileKeyOfCell, HoldsTheCharactersWhoseInkReachesIntoTheTile) {
  const LineColumns within{-2, 100};
  const KeyCase cases[] = {
      {"ink within: the character alone", u"1234", {Digit, Digit, Digit, Digit}, 1, true, u"2", 0},
      {"a neighbour's ink reaches in", u"1234", {Digit, Reaching, Digit, Digit}, 2, true, u"23", 1},
      {"its own ink reaching out brings in no neighbour",
       u"1234",
       {Digit, Reaching, Digit, Digit},
       1,
       true,
       u"2",
       0},
      {"ink over a mark of no advance", u"12\u0301", {Digit, Digit, Mark}, 1, true, u"2\u0301", 0},
      {"a mark of no advance in the middle keeps nothing",
       u"1\u03012",
       {Digit, Mark, Digit},
       1,
       false,
       u"",
       0},
      {"more than LongestRun reach in",
       u"1234567890",
       {{1, 0, 9},
        {1, 0, 9},
        {1, 0, 9},
        {1, 0, 9},
        {1, 0, 9},
        {1, 0, 9},
        {1, 0, 9},
        {1, 0, 9},
        {1, 0, 9},
        Digit},
       9,
       false,
       u"",
       0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TextCell> cells = Line(c.metrics);
    TileKey key;
    ASSERT_EQ(TileKeyOfCell(c.text, cells, c.index, within, key), c.kept);
    if (!c.kept) continue;
    EXPECT_EQ(std::u16string(key.run.begin(), key.run.begin() + key.length), c.run);
    EXPECT_EQ(key.cell, c.cell);
  }
}

TEST(TileKeyOfCell, IsTheSameWhereverTheRunLiesAndDiffersWithTheMarginsCovered) {
  // A 0 after a 5 whose ink reaches into it, in the middle of two lines.
  TileKey inOne, inOther;
  ASSERT_TRUE(TileKeyOfCell(u"0505", Line({Digit, Reaching, Digit, Reaching}), 2, {-2, 44}, inOne));
  ASSERT_TRUE(TileKeyOfCell(u"10505", Line({Digit, Digit, Reaching, Digit, Reaching}), 3, {-2, 54}, inOther));
  EXPECT_TRUE(inOne == inOther);
  // A 0 alone, first in a line (its tile covers the margin before) and in
  // the middle of one.
  TileKey first, middle;
  ASSERT_TRUE(TileKeyOfCell(u"0505", Line({Digit, Reaching, Digit, Reaching}), 0, {-2, 44}, first));
  ASSERT_TRUE(TileKeyOfCell(u"101", Line({Digit, Digit, Digit}), 1, {-2, 34}, middle));
  EXPECT_EQ(first.before, 2);
  EXPECT_EQ(middle.before, 0);
  EXPECT_FALSE(first == middle);
  TileKey last;
  ASSERT_TRUE(TileKeyOfCell(u"0505", Line({Digit, Reaching, Digit, Reaching}), 3, {-2, 44}, last));
  EXPECT_EQ(last.after, 4);
}

TEST(CellsWithTilesIn, AreTheCellsWhoseTilesTheColumnsTouch) {
  const std::vector<TextCell> cells = Line({Digit, Digit, Digit, Digit});
  const LineColumns within{-3, 45};
  const struct {
    const char* name;
    int left, right;
    std::size_t first, end;
  } cases[] = {
      {"one cell", 12, 18, 1, 2},          {"a cell exactly", 10, 20, 1, 2},
      {"across a boundary", 18, 22, 1, 3}, {"the margin before", -3, -1, 0, 1},
      {"the margin after", 41, 45, 3, 4},  {"past the columns within: held to them", -10, 60, 0, 4},
      {"nothing", 15, 15, 0, 0},           {"all beyond", 50, 60, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CellRange range = CellsWithTilesIn(cells, within, c.left, c.right);
    EXPECT_EQ(range.first, c.first);
    EXPECT_EQ(range.end, c.end);
  }
  const CellRange none = CellsWithTilesIn({}, within, 0, 10);
  EXPECT_EQ(none.first, none.end);
}

TileKey KeyOf(char16_t unit) {
  TileKey key;
  key.run[0] = unit;
  key.length = 1;
  return key;
}

TEST(AtlasShelves, AreAsManyAsFitUnderThePixelBound) {
  EXPECT_EQ(AtlasShelves(250, 20), TileShelves);
  EXPECT_EQ(AtlasShelves(1000, 100), 2);  // 100,000 pixels a shelf
  EXPECT_EQ(AtlasShelves(2000, 200), 0);
  EXPECT_EQ(AtlasShelves(0, 20), 0);
}

TEST(GlyphTiles, FindsWhatWasPlacedLeftToRightAndShelfByShelf) {
  GlyphTiles tiles;
  const TileRows rows{2, 16, 3};
  tiles.Reset(rows, 30, 2);
  EXPECT_TRUE(tiles.SetFor(rows, 30));
  EXPECT_FALSE(tiles.SetFor(TileRows{2, 16, 4}, 30));
  EXPECT_FALSE(tiles.SetFor(rows, 31));
  EXPECT_EQ(tiles.Find(KeyOf(u'1')), nullptr);
  const struct {
    char16_t unit;
    int width;
    TileSlot slot;
  } placed[] = {{u'1', 10, {0, 0}}, {u'2', 12, {10, 0}}, {u'3', 10, {0, 16}}, {u'4', 20, {10, 16}}};
  for (const auto& p : placed) {
    TileSlot slot{};
    ASSERT_TRUE(tiles.Place(KeyOf(p.unit), p.width, slot));
    EXPECT_EQ(slot.x, p.slot.x);
    EXPECT_EQ(slot.y, p.slot.y);
  }
  for (const auto& p : placed) {
    const TileSlot* found = tiles.Find(KeyOf(p.unit));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->x, p.slot.x);
    EXPECT_EQ(found->y, p.slot.y);
  }
  TileSlot slot{};
  EXPECT_FALSE(tiles.Place(KeyOf(u'5'), 31, slot)) << "wider than a shelf";
  tiles.Clear();
  EXPECT_EQ(tiles.Find(KeyOf(u'1')), nullptr);
  EXPECT_TRUE(tiles.SetFor(rows, 30)) << "the room stays";
}

TEST(GlyphTiles, EmptiesTheShelfUsedLeastRecentlyForATileWithoutRoom) {
  GlyphTiles tiles;
  tiles.Reset(TileRows{0, 10, 0}, 20, 3);
  TileSlot slot{};
  // Two tiles a shelf: a and b on the first, c and d on the second, e and f
  // on the third.
  for (char16_t unit : std::u16string_view(u"abcdef")) ASSERT_TRUE(tiles.Place(KeyOf(unit), 10, slot));
  // The first shelf's a is copied again; the second shelf then goes.
  ASSERT_NE(tiles.Use(KeyOf(u'a')), nullptr);
  ASSERT_TRUE(tiles.Place(KeyOf(u'g'), 10, slot));
  EXPECT_EQ(slot.y, 10);
  for (char16_t gone : {u'c', u'd'}) EXPECT_EQ(tiles.Find(KeyOf(gone)), nullptr);
  for (char16_t kept : {u'a', u'b', u'e', u'f', u'g'}) EXPECT_NE(tiles.Find(KeyOf(kept)), nullptr);
}

// Hundreds of tiles, so that the table's runs of probes meet: every tile of
// the shelves kept is found after one shelf was emptied, none of that one.
TEST(GlyphTiles, FindsEveryTileKeptAfterAShelfIsEmptied) {
  GlyphTiles tiles;
  tiles.Reset(TileRows{0, 1, 0}, 100, 3);
  TileSlot slot{};
  const auto unit = [](int i) {
    return static_cast<char16_t>(0x4E00 + i * 7);
  };
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(tiles.Place(KeyOf(unit(i)), 1, slot));
  // Shelves 0 and 2 used since: shelf 1 goes for the next tile.
  ASSERT_NE(tiles.Use(KeyOf(unit(0))), nullptr);
  ASSERT_NE(tiles.Use(KeyOf(unit(299))), nullptr);
  ASSERT_TRUE(tiles.Place(KeyOf(u'x'), 1, slot));
  EXPECT_EQ(slot.y, 1);
  for (int i = 0; i < 300; ++i) {
    const TileSlot* found = tiles.Find(KeyOf(unit(i)));
    if (i >= 100 && i < 200) {
      EXPECT_EQ(found, nullptr) << i;
    } else {
      ASSERT_NE(found, nullptr) << i;
      EXPECT_EQ(found->x, i % 100) << i;
      EXPECT_EQ(found->y, i / 100) << i;
    }
  }
}

TEST(GlyphTiles, KeepsAtMostMaxTiles) {
  GlyphTiles tiles;
  tiles.Reset(TileRows{0, 1, 0}, 1000, 2);
  TileSlot slot{};
  for (std::size_t i = 0; i <= GlyphTiles::MaxTiles; ++i)
    ASSERT_TRUE(tiles.Place(KeyOf(static_cast<char16_t>(u'A' + i)), 1, slot));
  // The last found no room among MaxTiles: it starts the next shelf, which
  // was empty, and then the first, emptied for it.
  EXPECT_EQ(slot.x, 0);
  EXPECT_EQ(tiles.Find(KeyOf(u'A')), nullptr);
  EXPECT_NE(tiles.Find(KeyOf(static_cast<char16_t>(u'A' + GlyphTiles::MaxTiles))), nullptr);
}

TEST(GlyphTiles, WithoutRoomKeepsNothing) {
  GlyphTiles tiles;
  tiles.Reset(TileRows{0, 10, 0}, 20, 0);
  EXPECT_FALSE(tiles.HasRoom());
  TileSlot slot{};
  EXPECT_FALSE(tiles.Place(KeyOf(u'1'), 10, slot));
  EXPECT_EQ(tiles.Find(KeyOf(u'1')), nullptr);
}

}  // namespace
