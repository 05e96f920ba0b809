// The time format language over any format and any time fields.
//
// Input: the eight 16-bit fields of the local time (year, month, day of
// week, day, hour, minute, second, millisecond; any values, out-of-range ones
// included), then the format as UTF-16 units up to the end of the input. The
// format ends at its first zero unit, as in the program's buffer.

#include <cstddef>
#include <cstdint>
#include <string>

#include "display/clock_format.h"
#include "fuzz_input.h"

namespace {

// The decimal text of a number read back.
std::uint64_t ValueOf(const std::u16string& digits) {
  std::uint64_t value = 0;
  for (char16_t unit : digits) value = value * 10 + static_cast<std::uint64_t>(unit - u'0');
  return value;
}

bool AllDigits(const std::u16string& text) {
  for (char16_t unit : text)
    if (unit < u'0' || unit > u'9') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  LocalTime time{};
  time.year = input.Take<std::uint16_t>();
  time.month = input.Take<std::uint16_t>();
  time.dayOfWeek = input.Take<std::uint16_t>();
  time.day = input.Take<std::uint16_t>();
  time.hour = input.Take<std::uint16_t>();
  time.minute = input.Take<std::uint16_t>();
  time.second = input.Take<std::uint16_t>();
  time.milliseconds = input.Take<std::uint16_t>();
  std::u16string format = input.TakeUnits(SIZE_MAX);
  format.resize(format.find(u'\0') == std::u16string::npos ? format.size() : format.find(u'\0'));

  std::u16string out = u"left over from the last frame";
  FormatClockText(out, format.c_str(), time);

  // No terminator is made up, and each unit of the format gives at most two
  // and a half units of text: a code is two units and its longest text is a
  // five-digit field.
  FUZZ_EXPECT(out.find(u'\0') == std::u16string::npos);
  FUZZ_EXPECT(2 * out.size() <= 5 * format.size());
  // A format without a code start is copied as it is.
  if (format.find(u'%') == std::u16string::npos) FUZZ_EXPECT(out == format);

  // The same string again, warmed up: the same text (it is cleared, not
  // appended to).
  std::u16string again = out;
  FormatClockText(again, format.c_str(), time);
  FUZZ_EXPECT(again == out);

  // AppendNumber gives the decimal text of any 32-bit value: digits only, no
  // leading zero, and the value read back.
  const std::uint32_t value = static_cast<std::uint32_t>(time.year) << 16 | time.month;
  std::u16string number = u"x";
  AppendNumber(number, value);
  const std::u16string digits = number.substr(1);
  FUZZ_EXPECT(!digits.empty() && digits.size() <= 10 && AllDigits(digits));
  FUZZ_EXPECT(digits.size() == 1 || digits[0] != u'0');
  FUZZ_EXPECT(ValueOf(digits) == value);
  return 0;
}
