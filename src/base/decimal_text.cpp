#include "base/decimal_text.h"

#include <cstddef>
#include <iterator>

void AppendDecimal(std::u16string& out, std::int64_t value, int minimumDigits) {
  // The magnitude in unsigned arithmetic, so that the most negative value
  // has one too.
  std::uint64_t magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) {
    out.push_back(u'-');
    magnitude = 0 - magnitude;
  }
  // Filled from the end; twenty digits hold any 64-bit magnitude.
  char16_t digits[20];
  std::size_t first = std::size(digits);
  do {
    digits[--first] = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  const std::size_t count = std::size(digits) - first;
  if (minimumDigits > 0 && count < static_cast<std::size_t>(minimumDigits))
    out.append(static_cast<std::size_t>(minimumDigits) - count, u'0');
  out.append(digits + first, std::end(digits));
}
