// The time format language over any format and any time fields.
//
// Input: the eight 16-bit fields of the local time (year, month, day of
// week, day, hour, minute, second, millisecond; any values, out-of-range ones
// included), then the format as UTF-16 units up to the end of the input. The
// format ends at its first zero unit, as in the program's buffer.
//
// The text is held to a renderer of the language written here on its own:
// the whole format, and each code alone with the same fields.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/decimal_text.h"
#include "fuzz_input.h"
#include "render/clock_format.h"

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

// ---- The renderer that the program's text is held to --------------------------

// Decimal digits of value, zeros in front up to width.
std::u16string Digits(std::uint32_t value, std::size_t width) {
  std::u16string text;
  do {
    text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value != 0);
  if (text.size() < width) text.insert(0, width - text.size(), u'0');
  return text;
}

// The text of code letter c, or nothing when c is no code. The number codes
// in upper case are padded to two digits (%N to three), in lower case bare;
// %y is the year's last two digits, %n the hundredths (milliseconds / 10, two
// digits); %W and %w name days 0 (Sunday) to 6 and give nothing for others.
// The codes also stand in src/render/clock_format.cpp (AppendCode) and docs/manual.txt ("Format codes").
std::optional<std::u16string> CodeText(char16_t c, const LocalTime& t) {
  static constexpr std::u16string_view Kanji[7] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
  static constexpr std::u16string_view English[7] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
  switch (c) {
    case u'Y':
      return Digits(t.year, 1);
    case u'y':
      return Digits(t.year % 100u, 2);
    case u'M':
      return Digits(t.month, 2);
    case u'm':
      return Digits(t.month, 1);
    case u'D':
      return Digits(t.day, 2);
    case u'd':
      return Digits(t.day, 1);
    case u'H':
      return Digits(t.hour, 2);
    case u'h':
      return Digits(t.hour, 1);
    case u'F':
      return Digits(t.minute, 2);
    case u'f':
      return Digits(t.minute, 1);
    case u'S':
      return Digits(t.second, 2);
    case u's':
      return Digits(t.second, 1);
    case u'N':
      return Digits(t.milliseconds, 3);
    case u'n':
      return Digits(t.milliseconds / 10u, 2);
    case u'W':
      return t.dayOfWeek < 7 ? std::u16string(Kanji[t.dayOfWeek]) : std::u16string();
    case u'w':
      return t.dayOfWeek < 7 ? std::u16string(English[t.dayOfWeek]) : std::u16string();
    case u'%':
      return std::u16string(u"%");
    default:
      return std::nullopt;
  }
}

// A % with a code letter after it is that code's text; any other % is itself,
// and the unit after it is read afresh (it may start a code of its own). A %
// at the end is itself too.
std::u16string Render(std::u16string_view format, const LocalTime& t) {
  std::u16string text;
  std::size_t i = 0;
  while (i < format.size()) {
    if (format[i] == u'%' && i + 1 < format.size()) {
      if (const std::optional<std::u16string> code = CodeText(format[i + 1], t)) {
        text += *code;
        i += 2;
        continue;
      }
    }
    text += format[i];
    ++i;
  }
  return text;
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
  // The text is what the renderer above makes of the format.
  FUZZ_EXPECT(out == Render(format, time));
  // Each code alone, whatever the format held: its text, and a % before a
  // unit that is no code letter stays with that unit.
  for (char16_t letter : std::u16string_view(u"YyMmDdHhFfSsNnWw%")) {
    const char16_t code[] = {u'%', letter, u'\0'};
    std::u16string alone;
    FormatClockText(alone, code, time);
    FUZZ_EXPECT(alone == *CodeText(letter, time));
  }
  if (!format.empty() && !CodeText(format[0], time)) {
    const char16_t stray[] = {u'%', format[0], u'\0'};
    std::u16string alone;
    FormatClockText(alone, stray, time);
    FUZZ_EXPECT(alone == std::u16string(u"%") + format[0]);
  }

  // The same string again, warmed up: the same text (it is cleared, not
  // appended to).
  std::u16string again = out;
  FormatClockText(again, format.c_str(), time);
  FUZZ_EXPECT(again == out);

  // AppendDecimal gives the decimal text of any 32-bit value: digits only, no
  // leading zero, and the value read back; given a width, the same with
  // zeros in front up to it, as the renderer above pads.
  const std::uint32_t value = static_cast<std::uint32_t>(time.year) << 16 | time.month;
  std::u16string number = u"x";
  AppendDecimal(number, value);
  const std::u16string digits = number.substr(1);
  FUZZ_EXPECT(!digits.empty() && digits.size() <= 10 && AllDigits(digits));
  FUZZ_EXPECT(digits.size() == 1 || digits[0] != u'0');
  FUZZ_EXPECT(ValueOf(digits) == value);
  const int width = time.dayOfWeek % 16;
  std::u16string padded = u"x";
  AppendDecimal(padded, value, width);
  FUZZ_EXPECT(padded == u"x" + Digits(value, static_cast<std::size_t>(width)));
  return 0;
}
