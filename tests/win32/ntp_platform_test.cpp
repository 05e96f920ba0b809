// The Windows side of the reply analysis and of the privilege: the local
// calendar of the run-time library against the system's own local time, the
// ANSI code page, and the process token.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "ntp/ntp_platform_win.h"
#include "ntp/ntp_privilege_win.h"
#include "ntp_test_servers.h"
#include "test_files.h"

namespace {

std::int64_t MillisecondsOf(const SYSTEMTIME& time) {
  FILETIME file{};
  SystemTimeToFileTime(&time, &file);
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(file.dwHighDateTime) << 32) |
                                   file.dwLowDateTime) /
         10000;
}

// _localtime64_s and GetLocalTime must agree: the report's times and the
// corrected time are local times of the run-time library, and SetLocalTime
// reads them in the system's zone. Wine differs from Windows here: it hands
// the host's TZ on to this process's environment, and the run-time library
// reads TZ in its own form ("JST-9"); given a zone name such as
// "Asia/Tokyo" it falls back to UTC, nine hours off GetLocalTime (which is
// why tools/lib.sh sets the POSIX form).
TEST(WindowsNtpPlatform, TheLocalCalendarIsTheSystemsLocalTime) {
  WindowsNtpPlatform platform;
  SYSTEMTIME before{}, after{};
  GetLocalTime(&before);
  const UtcTime now = platform.ReadUtcClock();
  GetLocalTime(&after);
  const std::optional<LocalTime> calendar = platform.ToLocalCalendar(now.seconds);
  ASSERT_TRUE(calendar.has_value());
  SYSTEMTIME converted{calendar->year, calendar->month,  calendar->dayOfWeek, calendar->day,
                       calendar->hour, calendar->minute, calendar->second,    0};
  const std::int64_t at = MillisecondsOf(converted);
  EXPECT_GE(at, MillisecondsOf(before) - 1000);
  EXPECT_LE(at, MillisecondsOf(after));
  EXPECT_EQ(calendar->dayOfWeek, after.wDayOfWeek);
}

TEST(WindowsNtpPlatform, TheUtcClockIsTheSystemsUtcClock) {
  WindowsNtpPlatform platform;
  FILETIME before{};
  GetSystemTimeAsFileTime(&before);
  const UtcTime now = platform.ReadUtcClock();
  const std::int64_t unix100ns =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(before.dwHighDateTime) << 32) |
                                before.dwLowDateTime) -
      116444736000000000;
  EXPECT_NEAR(static_cast<double>(now.seconds) + now.nanoseconds / 1e9, static_cast<double>(unix100ns) / 1e7,
              0.1);
  EXPECT_LT(now.nanoseconds, 1'000'000'000u);
}

TEST(WindowsNtpPlatform, TheCalendarRefusesTimesBeforeTheEpoch) {
  WindowsNtpPlatform platform;
  EXPECT_FALSE(platform.ToLocalCalendar(-100000).has_value());
  const std::optional<LocalTime> epoch = platform.ToLocalCalendar(0);
  ASSERT_TRUE(epoch.has_value());
  EXPECT_EQ(epoch->year, 1970);
}

// The request's transmit bits from the system's generator: every call
// succeeds and gives a value of its own, and over the calls every one of
// the 64 bit positions is seen both set and clear, so all eight bytes are
// written. (For true random bits a position keeps one value through 64
// calls with a chance of 2^-63.)
TEST(ReadSystemRandomBits, GivesFreshBitsOnEveryCall) {
  constexpr int Calls = 64;
  std::vector<std::uint64_t> seen;
  std::uint64_t everSet = 0, everClear = 0;
  for (int i = 0; i < Calls; ++i) {
    std::uint64_t bits = 0;
    ASSERT_EQ(ReadSystemRandomBits(bits), 0) << "call " << i;
    for (const std::uint64_t earlier : seen) EXPECT_NE(bits, earlier) << "call " << i << " repeats a value";
    seen.push_back(bits);
    everSet |= bits;
    everClear |= ~bits;
  }
  EXPECT_EQ(everSet, ~std::uint64_t{0}) << std::hex << "bits never set: " << ~everSet;
  EXPECT_EQ(everClear, ~std::uint64_t{0}) << std::hex << "bits never clear: " << ~everClear;
}

struct AnsiCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::u16string text;
};
void PrintTo(const AnsiCase& row, std::ostream* out) { *out << row.name; }

class DecodeAnsi : public testing::TestWithParam<AnsiCase> {};

// The tests run in the Japanese locale, as the program's users do: the
// ANSI code page is 932.
TEST_P(DecodeAnsi, ConvertsTheBytesInTheAnsiCodePage) {
  ASSERT_EQ(GetACP(), 932u) << "the tests expect the Japanese ANSI code page";
  WindowsNtpPlatform platform;
  EXPECT_EQ(platform.DecodeAnsi(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(CodePage932, DecodeAnsi,
                         testing::Values(AnsiCase{"Letters", {'G', 'P', 'S', 0}, std::u16string(u"GPS\0", 4)},
                                         AnsiCase{"FourLetters", {'N', 'I', 'C', 'T'}, u"NICT"},
                                         // A single byte of half-width katakana.
                                         AnsiCase{"HalfWidthKatakana", {0xB1, 'B', 'C', 'D'}, u"ｱBCD"},
                                         // A double-byte character gives one character.
                                         AnsiCase{"DoubleByte", {0x93, 0xFA, 'J', 'P'}, u"日JP"},
                                         AnsiCase{"Nothing", {}, u""}),
                         [](const testing::TestParamInfo<AnsiCase>& row) {
                           return std::string(row.param.name);
                         });

// Under Wine the privilege exists and every token holds it (Windows gives
// it to administrators only; there a standard user's token fails with
// ERROR_NOT_ALL_ASSIGNED).
TEST(EnablePrivilege, TheSystemTimePrivilegeCanBeEnabledUnderWine) {
  if (!RunningUnderWine()) GTEST_SKIP() << "depends on the account on Windows";
  EXPECT_TRUE(EnablePrivilege(L"SeSystemtimePrivilege", true));
  EXPECT_TRUE(EnablePrivilege(L"SeSystemtimePrivilege", true)) << "enabling it again";
}

TEST(EnablePrivilege, AnUnknownPrivilegeNameIsRefused) {
  EXPECT_FALSE(EnablePrivilege(L"SeQuenmoNoSuchPrivilege", true));
  EXPECT_FALSE(EnablePrivilege(L"", true));
}

// ---- This process cannot set the host's clock ------------------------------------

// A Wine program is a Linux process: its capabilities are in /proc, which
// Wine shows as Z:\proc. tools/wine-exec starts every test without
// CAP_SYS_TIME (bit 25) in its bounding and effective sets, so whatever
// SetLocalTime does under Wine cannot reach the host's clock.
std::uint64_t CapabilitySet(const std::string& status, const std::string& name) {
  std::istringstream lines(status);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind(name + ":", 0) == 0) return std::stoull(line.substr(name.size() + 1), nullptr, 16);
  return ~std::uint64_t{0};
}

TEST(HostClock, ThisProcessRunsWithoutTheCapabilityToSetIt) {
  if (!RunningUnderWine()) GTEST_SKIP() << "a Linux process's capabilities exist only under Wine";
  // /proc files report no size; read until the end.
  HANDLE file = CreateFileW(L"Z:\\proc\\self\\status", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  std::string status;
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) status.append(chunk, read);
  CloseHandle(file);
  constexpr std::uint64_t SysTime = std::uint64_t{1} << 25;
  ASSERT_NE(status.find("CapBnd:"), std::string::npos) << status;
  EXPECT_EQ(CapabilitySet(status, "CapBnd") & SysTime, 0u) << "CAP_SYS_TIME in the bounding set";
  EXPECT_EQ(CapabilitySet(status, "CapEff") & SysTime, 0u) << "CAP_SYS_TIME in the effective set";
  EXPECT_EQ(CapabilitySet(status, "CapInh") & SysTime, 0u) << "CAP_SYS_TIME in the inheritable set";
}

}  // namespace
