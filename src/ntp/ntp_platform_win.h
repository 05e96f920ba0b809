#pragma once

// What the reply analysis asks of Windows: the precise system clock, the
// run-time library's local calendar, SetLocalTime and the ANSI code page;
// and the random bits of the request's transmit timestamp.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/win32.h"
#include "ntp/ntp_analysis.h"

class WindowsNtpPlatform final : public NtpPlatform {
 public:
  UtcTime ReadUtcClock() override;
  std::optional<LocalTime> ToLocalCalendar(std::int64_t unixSeconds) override;
  bool SetLocalClock(const LocalTime& time) override;
  std::u16string DecodeAnsi(std::span<const std::uint8_t> bytes) override;
};

// The UTC time now from GetSystemTimePreciseAsFileTime. The request's send
// time (T1) and the reply's arrival (T4) come from here too: MinGW's msvcrt
// has neither _timespec64_get nor timespec_get, and this is the same clock in
// 100 ns steps.
UtcTime ReadPreciseUtcClock();

// 64 bits from the system's preferred cryptographic generator
// (BCryptGenRandom with BCRYPT_USE_SYSTEM_PREFERRED_RNG, which Windows has
// had since Vista SP2; the program needs Windows 8 for its precise clock
// anyway). Returns the call's NTSTATUS: 0 when bits holds fresh random bits;
// any other value is a failure and bits must not be used.
std::int32_t ReadSystemRandomBits(std::uint64_t& bits);
