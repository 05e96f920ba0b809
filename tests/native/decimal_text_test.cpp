#include "base/decimal_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "allocation_counter.h"

namespace {

struct DecimalCase {
  std::int64_t value;
  int minimumDigits;
  std::u16string text;
};

TEST(AppendDecimal, AppendsSignDigitsAndLeadingZerosAfterWhatIsThere) {
  const DecimalCase cases[] = {
      // No leading zeros at one digit, 0 included.
      {0, 1, u"0"},
      {7, 1, u"7"},
      {10, 1, u"10"},
      {42, 1, u"42"},
      {100, 1, u"100"},
      {65535, 1, u"65535"},
      {1000000, 1, u"1000000"},
      // No width at all still gives one digit.
      {0, 0, u"0"},
      {5, 0, u"5"},
      {5, -3, u"5"},
      // Zeros fill up to the width; a wider value keeps all its digits.
      {0, 2, u"00"},
      {7, 2, u"07"},
      {9, 2, u"09"},
      {10, 2, u"10"},
      {7, 3, u"007"},
      {42, 3, u"042"},
      {999, 3, u"999"},
      {1234, 3, u"1234"},
      {7, 6, u"000007"},
      {123456, 6, u"123456"},
      {1234567, 6, u"1234567"},
      // The sign comes before the zeros.
      {-20, 1, u"-20"},
      {-5, 3, u"-005"},
      {-1, 1, u"-1"},
      // The largest values: the clock's 32-bit fields, and 64 bits both ways.
      {std::numeric_limits<std::uint32_t>::max(), 1, u"4294967295"},
      {std::numeric_limits<std::uint32_t>::max(), 12, u"004294967295"},
      {std::numeric_limits<std::int64_t>::max(), 1, u"9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), 1, u"-9223372036854775808"},
      {std::numeric_limits<std::int64_t>::min(), 21, u"-009223372036854775808"},
  };
  for (const DecimalCase& c : cases) {
    std::u16string out = u">";
    AppendDecimal(out, c.value, c.minimumDigits);
    EXPECT_EQ(out, u">" + c.text) << c.value << " with " << c.minimumDigits << " digits";
  }
}

TEST(AppendDecimal, AllocatesNothingWithinCapacity) {
  std::u16string out;
  out.reserve(64);
  allocation_counter::Scope scope;
  for (std::int64_t value = -100000; value < 100000; value += 997) {
    out.clear();
    AppendDecimal(out, value, 8);
  }
  out.clear();
  AppendDecimal(out, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(scope.Allocations(), 0u);
}

}  // namespace
