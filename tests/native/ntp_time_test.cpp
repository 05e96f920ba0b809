#include "ntp/ntp_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <limits>

namespace {

constexpr std::int64_t Era1Start = 2'085'978'496;        // 2036-02-07 06:28:16 UTC
constexpr std::int64_t Last32BitSecond = 2'147'483'647;  // 2038-01-19 03:14:07 UTC
constexpr std::int64_t September2025 = 1'757'203'200;    // 2025-09-07 00:00:00 UTC

std::uint32_t WordOf(std::int64_t unixSeconds) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(unixSeconds + NtpUnixEpochOffset));
}

struct FileTimeCase {
  const char* name;
  std::uint64_t fileTime;
  std::int64_t seconds;
  std::uint32_t nanoseconds;
};

TEST(UtcTimeFromFileTime, CountsFromTheUnixEpochIn100NanosecondSteps) {
  const FileTimeCase cases[] = {
      {"Unix epoch", 116'444'736'000'000'000u, 0, 0},
      {"one tick after", 116'444'736'000'000'001u, 0, 100},
      {"last tick of the first second", 116'444'736'009'999'999u, 0, 999'999'900},
      {"2025-09-07 00:00:00.25", 116'444'736'000'000'000u + 17'572'032'002'500'000u, September2025,
       250'000'000},
      {"one tick before the epoch", 116'444'735'999'999'999u, -1, 999'999'900},
      {"1601", 0, -11'644'473'600, 0},
      {"the last file time", 0x7FFF'FFFF'FFFF'FFFFu, 910'692'730'085, 477'580'700},
      // No valid file time has the high bit set; such a count reads as the last one.
      {"the high bit set", 0x8000'0000'0000'0000u, 910'692'730'085, 477'580'700},
      {"every bit set", 0xFFFF'FFFF'FFFF'FFFFu, 910'692'730'085, 477'580'700},
  };
  for (const FileTimeCase& c : cases) {
    const UtcTime time = UtcTimeFromFileTime(c.fileTime);
    EXPECT_EQ(time.seconds, c.seconds) << c.name;
    EXPECT_EQ(time.nanoseconds, c.nanoseconds) << c.name;
  }
}

TEST(UnixMicroTime, MicrosecondsBothWays) {
  EXPECT_EQ(ToUnixMicroTime(UtcTime{5, 999'999'999}), (UnixMicroTime{5, 999'999}));
  EXPECT_EQ(ToMicroseconds(UnixMicroTime{11, 100'000}), 11'100'000);
  EXPECT_EQ(FromMicroseconds(11'100'000), (UnixMicroTime{11, 100'000}));
  // Before 1970 the microseconds stay within their second.
  EXPECT_EQ(FromMicroseconds(-1), (UnixMicroTime{-1, 999'999}));
  EXPECT_EQ(FromMicroseconds(-1'000'000), (UnixMicroTime{-1, 0}));
}

TEST(NtpTimestampFromUtc, FractionIsTheTruncatedDoubleQuotientForEveryNanosecondCount) {
  // The documented formula, in double precision as written; a step that is
  // prime to 10^9 and 2^32 visits residues of every kind, and the ends are
  // added.
  for (std::uint64_t ns = 0; ns < 1'000'000'000u; ns += 7'919) {
    const auto expected = static_cast<std::uint32_t>(static_cast<double>(ns) * 4294967296.0 / 1e9);
    ASSERT_EQ(NtpTimestampFromUtc(UtcTime{0, static_cast<std::uint32_t>(ns)}).fraction, expected)
        << ns << " ns";
  }
  EXPECT_EQ(NtpTimestampFromUtc(UtcTime{0, 999'999'999}).fraction, 4'294'967'291u);
  EXPECT_EQ(NtpTimestampFromUtc(UtcTime{0, 0}).fraction, 0u);
}

TEST(NtpTimestampFromUtc, SecondsWordWrapsModulo2To32) {
  EXPECT_EQ(NtpTimestampFromUtc(UtcTime{0, 0}).seconds, 2'208'988'800u);
  EXPECT_EQ(NtpTimestampFromUtc(UtcTime{Era1Start - 1, 0}).seconds, 0xFFFFFFFFu);
  EXPECT_EQ(NtpTimestampFromUtc(UtcTime{Era1Start, 0}).seconds, 0u);
  EXPECT_EQ(NtpTimestampFromUtc(UtcTime{Last32BitSecond + 1, 0}).seconds, 61'505'152u);
  EXPECT_EQ(NtpTimestampFromUtc(UtcTime{-NtpUnixEpochOffset - 1, 0}).seconds, 0xFFFFFFFFu);  // 1899
}

struct TimestampCase {
  const char* name;
  UtcTime time;
  NtpTimestamp expected;
};

// Both words of times that the tests' replies carry, across the eras.
TEST(NtpTimestampFromUtc, BothWordsOfTimesAcrossTheEras) {
  const TimestampCase cases[] = {
      {"Unix epoch", {0, 0}, {0x83AA7E80u, 0}},
      {"2025-09-07 00:00:00.25 UTC", {September2025, 250'000'000}, {0xEC674980u, 0x40000000u}},
      {"half a second", {September2025, 500'000'000}, {0xEC674980u, 0x80000000u}},
      {"one nanosecond", {September2025, 1}, {0xEC674980u, 4u}},
      {"the largest nanosecond count", {September2025, 999'999'999}, {0xEC674980u, 4'294'967'291u}},
      {"last second of NTP era 0", {Era1Start - 1, 0}, {0xFFFFFFFFu, 0}},
      {"2036 wrap: era 1 starts", {Era1Start, 0}, {0u, 0}},
      {"past the 32-bit Unix limit of 2038", {Last32BitSecond + 1, 0}, {61'505'152u, 0}},
  };
  for (const TimestampCase& c : cases) EXPECT_EQ(NtpTimestampFromUtc(c.time), c.expected) << c.name;
}

struct EraCase {
  const char* name;
  std::uint32_t ntpSeconds;
  std::int64_t reference;  // the local clock, Unix seconds
  std::int64_t expected;
};

TEST(UnixSecondsFromNtpSeconds, TakesTheEraNearestTheLocalClock) {
  const EraCase cases[] = {
      {"same second in 2025", WordOf(September2025), September2025, September2025},
      {"server an hour ahead", WordOf(September2025 + 3600), September2025, September2025 + 3600},
      {"server an hour behind", WordOf(September2025 - 3600), September2025, September2025 - 3600},
      {"zero word near now is the 2036 era start", 0, September2025, Era1Start},
      {"zero word with the clock in 2000", 0, 946'684'800, Era1Start},
      {"clock a second before the wrap, server at it", 0, Era1Start - 1, Era1Start},
      {"clock a second before the wrap, server a second before", 0xFFFFFFFFu, Era1Start - 1, Era1Start - 1},
      {"clock at the wrap, server a second before", 0xFFFFFFFFu, Era1Start, Era1Start - 1},
      {"clock after the wrap, server ten seconds later", 10, Era1Start + 1, Era1Start + 10},
      {"clock after the wrap, server an hour before it", WordOf(Era1Start - 3600), Era1Start + 5,
       Era1Start - 3600},
      {"clock at the last 32-bit second", WordOf(Last32BitSecond), Last32BitSecond, Last32BitSecond},
      {"clock past 2038, server a second later", WordOf(Last32BitSecond + 2), Last32BitSecond + 1,
       Last32BitSecond + 2},
      {"clock in 2100", WordOf(4'102'444'800), 4'102'444'800, 4'102'444'800},
      {"clock at the Unix epoch", WordOf(0), 0, 0},
      {"68 years ahead still maps forward", WordOf(September2025 + 0x7FFFFFFF), September2025,
       September2025 + 0x7FFFFFFF},
      {"exactly 2^31 away takes the earlier era", WordOf(September2025 + 0x80000000LL), September2025,
       September2025 - 0x80000000LL},
  };
  for (const EraCase& c : cases)
    EXPECT_EQ(UnixSecondsFromNtpSeconds(c.ntpSeconds, c.reference), c.expected) << c.name;
}

TEST(UnixMicroTimeFromNtp, FractionToTruncatedMicroseconds) {
  const struct {
    std::uint32_t fraction;
    std::int32_t microseconds;
  } cases[] = {{0, 0},
               {1, 0},
               {4294, 0},
               {4295, 1},
               {0x40000000u, 250'000},
               {0x80000000u, 500'000},
               {0xFFFFFFFFu, 999'999},
               {4'294'967'291u, 999'999}};
  for (const auto& c : cases) {
    const UnixMicroTime time =
        UnixMicroTimeFromNtp(NtpTimestamp{WordOf(September2025), c.fraction}, September2025);
    EXPECT_EQ(time.seconds, September2025) << c.fraction;
    EXPECT_EQ(time.microseconds, c.microseconds) << c.fraction;
  }
}

struct FixedCase {
  std::uint32_t word;
  std::uint32_t seconds;
  std::uint32_t microseconds;
};

TEST(FromFixed16_16, WholeSecondsAndTruncatedMicroseconds) {
  const FixedCase cases[] = {
      {0x00010000u, 1, 0},       {0x00008000u, 0, 500'000},      {0x00000042u, 0, 1'007},
      {0x0000FFFFu, 0, 999'984}, {0xFFFFFFFFu, 65'535, 999'984}, {0, 0, 0}};
  for (const FixedCase& c : cases) {
    const FixedPointSeconds value = FromFixed16_16(c.word);
    EXPECT_EQ(value.seconds, c.seconds) << std::hex << c.word;
    EXPECT_EQ(value.microseconds, c.microseconds) << std::hex << c.word;
  }
}

struct OffsetCase {
  const char* name;
  UnixMicroTime t1, t2, t3, t4;
  std::int64_t theta;
};

TEST(NtpOffsetMicroseconds, HalfTheSumOfBothLegs) {
  const OffsetCase cases[] = {
      {"symmetric exchange, clocks agree", {10, 900'000}, {11, 0}, {11, 0}, {11, 100'000}, 0},
      {"local clock 1.5 s behind", {10, 0}, {11, 550'000}, {11, 550'000}, {10, 100'000}, 1'500'000},
      {"local clock 0.25 s ahead", {10, 0}, {9, 800'000}, {9, 800'000}, {10, 100'000}, -250'000},
      {"local clock 1 us ahead", {10, 0}, {10, 0}, {10, 0}, {10, 2}, -1},
      {"local clock two hours slow", {10, 0}, {7210, 0}, {7210, 0}, {10, 0}, 7'200'000'000},
      {"an odd sum truncates toward zero", {10, 0}, {10, 0}, {10, 0}, {10, 1}, 0},
      {"a negative odd sum truncates toward zero", {10, 0}, {10, 0}, {10, 0}, {10, 3}, -1},
      {"server processing time does not count", {10, 0}, {10, 50'000}, {10, 950'000}, {11, 0}, 0},
      {"across the 2036 wrap",
       {Era1Start - 1, 0},
       {Era1Start, 0},
       {Era1Start, 0},
       {Era1Start - 1, 0},
       1'000'000},
  };
  for (const OffsetCase& c : cases)
    EXPECT_EQ(NtpOffsetMicroseconds(c.t1, c.t2, c.t3, c.t4), c.theta) << c.name;
}

}  // namespace
