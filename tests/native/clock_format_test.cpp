/*
 * Checks the text that FormatClockText writes for a format and a LocalTime, then checks that
 * repeated calls reuse the string's memory. Fixed times and helpers that change one field of
 * SundayMorning supply the input, and Format turns each call into a returned string that can be
 * compared. A table covers codes, percent signs and plain text, while separate tests loop over
 * weekdays and letters. The storage test calls FormatClockText directly, because it must keep one
 * string across calls and count allocations on its own thread. The last test shows that this count
 * reacts to a real allocation.
 */
#include "render/clock_format.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "allocation_counter.h"

namespace {

// Sunday 7 September 2025, 08:05:03.042.
constexpr LocalTime SundayMorning{2025, 9, 0, 7, 8, 5, 3, 42};
// Wednesday 31 December 2025, 23:59:58.999: every field two or more digits.
constexpr LocalTime NewYearsEve{2025, 12, 3, 31, 23, 59, 58, 999};
// Monday 3 January 2005, 04:05:06.007: every field one digit.
constexpr LocalTime EarlyMonday{2005, 1, 1, 3, 4, 5, 6, 7};
// Saturday 1 January 2000, midnight: every field that can be 0 is 0.
constexpr LocalTime Midnight{2000, 1, 6, 1, 0, 0, 0, 0};

LocalTime WithMilliseconds(std::uint16_t milliseconds) {
  LocalTime time = SundayMorning;
  time.milliseconds = milliseconds;
  return time;
}

// Only the weekday changes, so the date stays 7 September and usually disagrees with it. The
// expected names therefore hold only if the formatter reads this field instead of working the
// weekday out from the date.
LocalTime WithDayOfWeek(std::uint16_t dayOfWeek) {
  LocalTime time = SundayMorning;
  time.dayOfWeek = dayOfWeek;
  return time;
}

LocalTime WithYear(std::uint16_t year) {
  LocalTime time = SundayMorning;
  time.year = year;
  return time;
}

// Starts from an empty string on each call, so no case can be affected by the text of the one
// before.
std::u16string Format(const char16_t* format, const LocalTime& time) {
  std::u16string out;
  FormatClockText(out, format, time);
  return out;
}

struct FormatCase {
  const char* name;
  const char16_t* format;
  LocalTime time;
  std::u16string expected;
};

// Built before main runs. The helpers called here copy SundayMorning, which is constexpr and so
// already has its value. Hundredths are cut, not rounded: 42 ms gives 04 and 999 ms gives 99.
// Percent signs pair up from the left, so %%%Y is one literal percent followed by the year code,
// and %%% is one pair plus a stray sign that is copied. In the lone surrogate row the expected
// text is split into two literals because the hex escape would otherwise take the 8 as a further
// digit.
const std::vector<FormatCase> FormatCases = {
    // The clock's default format and the ISO-like one.
    {"default format", u"%Y年%m月%d日(%W) %h時%f分%s.%N秒", SundayMorning, u"2025年9月7日(日) 8時5分3.042秒"},
    {"zero-padded date and time", u"%Y/%M/%D %H:%F:%S.%n", SundayMorning, u"2025/09/07 08:05:03.04"},
    {"hundredths drop the third digit", u"%H:%F:%S.%n", NewYearsEve, u"23:59:58.99"},

    // Each code with one-digit and with two-digit fields.
    {"Y full year", u"%Y", EarlyMonday, u"2005"},
    {"Y four digits", u"%Y", NewYearsEve, u"2025"},
    {"y leading zero", u"%y", EarlyMonday, u"05"},
    {"y two digits", u"%y", NewYearsEve, u"25"},
    {"M leading zero", u"%M", EarlyMonday, u"01"},
    {"M two digits", u"%M", NewYearsEve, u"12"},
    {"m bare", u"%m", EarlyMonday, u"1"},
    {"m two digits", u"%m", NewYearsEve, u"12"},
    {"D leading zero", u"%D", EarlyMonday, u"03"},
    {"D two digits", u"%D", NewYearsEve, u"31"},
    {"d bare", u"%d", EarlyMonday, u"3"},
    {"d two digits", u"%d", NewYearsEve, u"31"},
    {"H leading zero", u"%H", EarlyMonday, u"04"},
    {"H two digits", u"%H", NewYearsEve, u"23"},
    {"h bare", u"%h", EarlyMonday, u"4"},
    {"h two digits", u"%h", NewYearsEve, u"23"},
    {"F leading zero", u"%F", EarlyMonday, u"05"},
    {"F two digits", u"%F", NewYearsEve, u"59"},
    {"f bare", u"%f", EarlyMonday, u"5"},
    {"f two digits", u"%f", NewYearsEve, u"59"},
    {"S leading zero", u"%S", EarlyMonday, u"06"},
    {"S two digits", u"%S", NewYearsEve, u"58"},
    {"s bare", u"%s", EarlyMonday, u"6"},
    {"s two digits", u"%s", NewYearsEve, u"58"},
    {"N two leading zeros", u"%N", EarlyMonday, u"007"},
    {"N three digits", u"%N", NewYearsEve, u"999"},
    {"n leading zero", u"%n", EarlyMonday, u"00"},
    {"n two digits", u"%n", NewYearsEve, u"99"},
    {"W kanji", u"%W", EarlyMonday, u"月"},
    {"w letters", u"%w", NewYearsEve, u"Wed"},
    {"zero fields", u"%y %H %h %F %f %S %s %N %n", Midnight, u"00 00 0 00 0 00 0 000 00"},

    // Milliseconds at the edges of their zeros.
    {"N at 0", u"%N", WithMilliseconds(0), u"000"},
    {"N at 7", u"%N", WithMilliseconds(7), u"007"},
    {"N at 10", u"%N", WithMilliseconds(10), u"010"},
    {"N at 42", u"%N", WithMilliseconds(42), u"042"},
    {"N at 99", u"%N", WithMilliseconds(99), u"099"},
    {"N at 100", u"%N", WithMilliseconds(100), u"100"},
    {"N at 999", u"%N", WithMilliseconds(999), u"999"},
    {"n at 0", u"%n", WithMilliseconds(0), u"00"},
    {"n at 7", u"%n", WithMilliseconds(7), u"00"},
    {"n at 10", u"%n", WithMilliseconds(10), u"01"},
    {"n at 42", u"%n", WithMilliseconds(42), u"04"},
    {"n at 99", u"%n", WithMilliseconds(99), u"09"},
    {"n at 100", u"%n", WithMilliseconds(100), u"10"},
    {"n at 999", u"%n", WithMilliseconds(999), u"99"},

    // Years: the two-digit year keeps its zero; the full year has none.
    {"y in a year ending in 00", u"%y", WithYear(2100), u"00"},
    {"y in a year ending in 09", u"%y", WithYear(2009), u"09"},
    {"y in a year ending in 10", u"%y", WithYear(2010), u"10"},
    {"Y of a one-digit year", u"%Y", WithYear(5), u"5"},
    {"Y of the largest field value", u"%Y", WithYear(65535), u"65535"},

    // Percent signs.
    {"double percent", u"%%", SundayMorning, u"%"},
    {"double percent before a code letter", u"%%Y", SundayMorning, u"%Y"},
    {"triple percent", u"%%%", SundayMorning, u"%%"},
    {"double percent before a code", u"%%%Y", SundayMorning, u"%2025"},
    {"four percent signs", u"%%%%", SundayMorning, u"%%"},
    {"stray percent at the end", u"%Y%", SundayMorning, u"2025%"},
    {"format of one percent sign", u"%", SundayMorning, u"%"},
    {"non-code letter is copied", u"%Q%Y", SundayMorning, u"%Q2025"},
    {"percent before a digit", u"%1", SundayMorning, u"%1"},
    {"percent before a space", u"% %h", SundayMorning, u"% 8"},
    {"percent before a kanji", u"%年", SundayMorning, u"%年"},

    // Plain text.
    {"empty format", u"", SundayMorning, u""},
    {"no percent sign", u"時計 12:00 ☺ (Quenmo)", SundayMorning, u"時計 12:00 ☺ (Quenmo)"},
    {"surrogate pairs pass through", u"\U0001D11E%h\U0001F600", SundayMorning, u"\U0001D11E8\U0001F600"},
    {"percent before a surrogate pair", u"%\U0001F600", SundayMorning, u"%\U0001F600"},
    {"lone surrogate is just a unit", u"a\xD800%h", SundayMorning,
     u"a\xD800"
     u"8"},
};

TEST(FormatClockText, ProducesTheTextOfEachFormat) {
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each failing row by its
  // name.
  for (const FormatCase& c : FormatCases) {
    EXPECT_EQ(Format(c.format, c.time), c.expected) << c.name;
  }
}

TEST(FormatClockText, NamesEveryDayOfTheWeek) {
  // Both arrays are indexed by dayOfWeek, where 0 is Sunday and 6 is Saturday.
  const char16_t* kanji[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
  const char16_t* english[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
  for (std::uint16_t day = 0; day < 7; ++day) {
    EXPECT_EQ(Format(u"%W", WithDayOfWeek(day)), kanji[day]) << "day " << day;
    EXPECT_EQ(Format(u"%w", WithDayOfWeek(day)), english[day]) << "day " << day;
  }
}

TEST(FormatClockText, AppendsNothingForADayOfWeekOutsideTheWeek) {
  // 7 is the first value past Saturday and 65535 the largest the field can hold. The parentheses
  // must survive with nothing between them, which shows that the code itself is consumed and not
  // copied as text.
  for (std::uint16_t day : {std::uint16_t{7}, std::uint16_t{8}, std::uint16_t{65535}}) {
    EXPECT_EQ(Format(u"(%W)(%w)", WithDayOfWeek(day)), u"()()") << "day " << day;
  }
}

TEST(FormatClockText, TreatsEveryOtherAsciiLetterAsText) {
  const std::u16string codes = u"YyMmDdHhFfSsNnWw";
  // The range from A to z also holds six punctuation characters between Z and a, which isLetter
  // filters out. With the 16 code letters skipped as well, 36 letters remain.
  for (char16_t letter = u'A'; letter <= u'z'; ++letter) {
    const bool isLetter = (letter <= u'Z') || (letter >= u'a');
    if (!isLetter || codes.find(letter) != std::u16string::npos) continue;
    const char16_t format[] = {u'%', letter, u'\0'};
    // The expected text is the format itself, percent sign included. The cast makes the message
    // show the letter, and it loses nothing because the values are ASCII.
    EXPECT_EQ(Format(format, SundayMorning), format) << "letter " << static_cast<char>(letter);
  }
}

TEST(FormatClockText, DiscardsThePreviousText) {
  // The old text is longer than the new one, so a formatter that appended, or overwrote without
  // shortening, would leave visible remains.
  std::u16string out = u"left over from the last frame, longer than the new text";
  FormatClockText(out, u"%h:%F", SundayMorning);
  EXPECT_EQ(out, u"8:05");
}

// The render thread formats every frame; once the string has grown to the
// longest text it keeps its storage and allocates nothing.
TEST(FormatClockText, ReusesTheWarmedUpStorage) {
  const char16_t* format =
      u"%Y年%m月%d日(%W) %h時%f分%s.%N秒 -- the local time is -- %Y/%M/%D %H:%F:%S.%n %w %%";
  std::u16string out;
  // This call may allocate, so it runs before counting starts. Its month, day, hour, minute and
  // second all have two digits, so no later text needs more room.
  FormatClockText(out, format, NewYearsEve);  // the longest text of the sweep below
  const char16_t* storage = out.data();
  const std::size_t capacity = out.capacity();

  // Declared outside the block so that the result outlives the scope object.
  std::size_t allocations = 0;
  {
    // Takes the thread's current count as its starting point, so the warm-up is left out.
    allocation_counter::Scope scope;
    for (std::uint16_t ms = 0; ms < 1000; ms += 7) {
      // The remainders keep each field in its valid range while the text length varies: ms = 7
      // gives month 8, day 8 and 07:07:07, and ms = 21 gives month 10, day 22 and 21:21:21. The
      // casts are needed because the arithmetic yields int, which braces refuse to narrow.
      LocalTime time{2025,
                     static_cast<std::uint16_t>(1 + ms % 12),
                     static_cast<std::uint16_t>(ms % 7),
                     static_cast<std::uint16_t>(1 + ms % 31),
                     static_cast<std::uint16_t>(ms % 24),
                     static_cast<std::uint16_t>(ms % 60),
                     static_cast<std::uint16_t>(ms % 60),
                     ms};
      FormatClockText(out, format, time);
    }
    // Read before the assertions, so that nothing they allocate can be counted.
    allocations = scope.Allocations();
  }
  EXPECT_EQ(allocations, 0u);
  // The same address and capacity after texts of differing lengths show that the string still has
  // its warmed-up buffer.
  EXPECT_EQ(out.data(), storage);
  EXPECT_EQ(out.capacity(), capacity);
}

// Without this check, a count of zero in the storage test could also mean that string allocations
// never reach the counter.
TEST(AllocationCounter, SeesAStringGrow) {
  // Shows the counter used above does count: a string past its inline
  // storage allocates.
  std::u16string out;
  allocation_counter::Scope scope;
  out.assign(100, u'x');
  // A lower bound, because how many allocations the growth takes is up to the standard library.
  EXPECT_GE(scope.Allocations(), 1u);
}

}  // namespace
