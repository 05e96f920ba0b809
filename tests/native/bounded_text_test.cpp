#include "render/bounded_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

// What msvcrt's _snwprintf does with a text of a given length when asked to
// write at most count units: it copies at most count units, adds a terminator
// only when there is room for it, and returns the length, or -1 when cut.
int BoundedFormat(const std::u16string& text, char16_t* buffer, std::size_t count) {
  const std::size_t copied = std::min(text.size(), count);
  std::copy_n(text.begin(), copied, buffer);
  if (copied < count) buffer[copied] = u'\0';
  return text.size() <= count ? static_cast<int>(text.size()) : -1;
}

std::u16string Text(std::size_t length) {
  std::u16string text;
  for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char16_t>(u'a' + i % 26));
  return text;
}

struct BoundCase {
  std::size_t capacity;
  std::size_t length;  // of the formatted result
  std::size_t kept;    // units of it in the final text
};

TEST(TerminateBoundedText, KeepsTheFirstCapacityMinusOneUnits) {
  const BoundCase cases[] = {
      {64, 70, 63}, {64, 64, 63}, {64, 63, 63}, {64, 62, 62}, {64, 10, 10},
      {64, 0, 0},   {1, 0, 0},    {1, 5, 0},    {2, 1, 1},    {2, 2, 1},
  };
  for (const BoundCase& c : cases) {
    // Exactly capacity units, filled with a marker, so that the sanitizers
    // catch a write past the buffer and a missing terminator shows.
    std::vector<char16_t> buffer(c.capacity, u'#');
    const std::u16string result = Text(c.length);
    const int formatted = BoundedFormat(result, buffer.data(), c.capacity - 1);
    const std::size_t length = TerminateBoundedText(buffer.data(), c.capacity, formatted);

    const std::u16string expected = result.substr(0, c.kept);
    EXPECT_EQ(length, c.kept) << "capacity " << c.capacity << ", length " << c.length;
    EXPECT_EQ(std::u16string(buffer.data()), expected)
        << "capacity " << c.capacity << ", length " << c.length;
  }
}

TEST(TerminateBoundedText, LeavesAShorterTextAndTheRestOfTheBufferAlone) {
  std::vector<char16_t> buffer(64, u'#');
  const int formatted = BoundedFormat(Text(20), buffer.data(), 63);
  EXPECT_EQ(TerminateBoundedText(buffer.data(), 64, formatted), 20u);
  EXPECT_EQ(buffer[63], u'#');
}

TEST(TerminateBoundedText, TreatsALongerReportedLengthAsCut) {
  // A formatter that reports the length it would have needed (as C99's
  // snprintf does) instead of -1 gets the same terminator.
  std::vector<char16_t> buffer(64, u'#');
  BoundedFormat(Text(70), buffer.data(), 63);
  EXPECT_EQ(TerminateBoundedText(buffer.data(), 64, 70), 63u);
  EXPECT_EQ(std::u16string(buffer.data()), Text(63));
}

}  // namespace
