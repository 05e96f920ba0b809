#include "ntp/ntp_platform_win.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>

#include "base/late_bound_win.h"

static_assert(sizeof(LocalTime) == sizeof(SYSTEMTIME));

UtcTime ReadPreciseUtcClock() {
  FILETIME now{};
  GetSystemTimePreciseAsFileTime(&now);
  return UtcTimeFromFileTime((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
}

std::int32_t ReadSystemRandomBits(std::uint64_t& bits) {
  // Only STATUS_SUCCESS (0) counts: no other status says the buffer was filled.
  return LateBCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&bits), sizeof bits,
                             BCRYPT_USE_SYSTEM_PREFERRED_RNG);
}

UtcTime WindowsNtpPlatform::ReadUtcClock() { return ReadPreciseUtcClock(); }

std::optional<LocalTime> WindowsNtpPlatform::ToLocalCalendar(std::int64_t unixSeconds) {
  const __time64_t seconds = unixSeconds;
  std::tm calendar{};
  if (_localtime64_s(&calendar, &seconds) != 0) return std::nullopt;
  LocalTime time{};
  time.year = static_cast<std::uint16_t>(calendar.tm_year + 1900);
  time.month = static_cast<std::uint16_t>(calendar.tm_mon + 1);
  time.dayOfWeek = static_cast<std::uint16_t>(calendar.tm_wday);
  time.day = static_cast<std::uint16_t>(calendar.tm_mday);
  time.hour = static_cast<std::uint16_t>(calendar.tm_hour);
  time.minute = static_cast<std::uint16_t>(calendar.tm_min);
  time.second = static_cast<std::uint16_t>(calendar.tm_sec);
  return time;
}

bool WindowsNtpPlatform::SetLocalClock(const LocalTime& time) {
  const SYSTEMTIME local{time.year, time.month,  time.dayOfWeek, time.day,
                         time.hour, time.minute, time.second,    time.milliseconds};
  return SetLocalTime(&local) != 0;
}

std::u16string WindowsNtpPlatform::DecodeAnsi(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  // One byte gives at most one character, in a double-byte code page too.
  std::u16string text(bytes.size(), u'\0');
  const int converted =
      MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, reinterpret_cast<const char*>(bytes.data()),
                          static_cast<int>(bytes.size()), AsWide(text.data()), static_cast<int>(text.size()));
  text.resize(converted > 0 ? static_cast<std::size_t>(converted) : 0);
  return text;
}
