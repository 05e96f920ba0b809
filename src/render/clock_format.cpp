#include "render/clock_format.h"

#include <cstdint>

#include "base/decimal_text.h"

namespace {

constexpr const char16_t* DayOfWeekKanji[7] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
constexpr const char16_t* DayOfWeekEnglish[7] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};

void AppendTwoDigits(std::u16string& out, std::uint32_t value) { AppendDecimal(out, value, 2); }

void AppendThreeDigits(std::u16string& out, std::uint32_t value) { AppendDecimal(out, value, 3); }

// Hundredths of a second: the millisecond without its third digit, two
// digits at least (a leading zero below 100 ms).
void AppendHundredths(std::u16string& out, std::uint32_t milliseconds) {
  AppendDecimal(out, milliseconds / 10, 2);
}

void AppendDayName(std::u16string& out, const char16_t* const (&names)[7], std::uint16_t day) {
  if (day < 7) out.append(names[day]);
}

// Appends the text of one code; false when code is no code letter.
// The codes also stand in docs/manual.txt ("Format codes") and tests/fuzz/clock_format_fuzz.cpp (CodeText).
bool AppendCode(std::u16string& out, char16_t code, const LocalTime& time) {
  switch (code) {
    case u'Y':
      AppendDecimal(out, time.year);
      return true;
    case u'y':
      AppendTwoDigits(out, time.year % 100u);
      return true;
    case u'M':
      AppendTwoDigits(out, time.month);
      return true;
    case u'm':
      AppendDecimal(out, time.month);
      return true;
    case u'D':
      AppendTwoDigits(out, time.day);
      return true;
    case u'd':
      AppendDecimal(out, time.day);
      return true;
    case u'H':
      AppendTwoDigits(out, time.hour);
      return true;
    case u'h':
      AppendDecimal(out, time.hour);
      return true;
    case u'F':
      AppendTwoDigits(out, time.minute);
      return true;
    case u'f':
      AppendDecimal(out, time.minute);
      return true;
    case u'S':
      AppendTwoDigits(out, time.second);
      return true;
    case u's':
      AppendDecimal(out, time.second);
      return true;
    case u'N':
      AppendThreeDigits(out, time.milliseconds);
      return true;
    case u'n':
      AppendHundredths(out, time.milliseconds);
      return true;
    case u'W':
      AppendDayName(out, DayOfWeekKanji, time.dayOfWeek);
      return true;
    case u'w':
      AppendDayName(out, DayOfWeekEnglish, time.dayOfWeek);
      return true;
    case u'%':
      out.append(u"%");
      return true;
    default:
      return false;
  }
}

}  // namespace

void FormatClockText(std::u16string& out, const char16_t* format, const LocalTime& time) {
  out.clear();  // keeps the storage for the next frame
  const char16_t* p = format;
  while (*p != u'\0') {
    if (*p != u'%') {
      // Copy the run of plain units up to the next code start in one go.
      const char16_t* run = p;
      while (*p != u'\0' && *p != u'%') ++p;
      out.append(run, p);
      continue;
    }
    if (AppendCode(out, p[1], time)) {
      p += 2;
    } else {
      // No code: the % stands for itself and the unit after it is read as an
      // ordinary unit (a terminator then ends the walk).
      out.append(u"%");
      p += 1;
    }
  }
}
