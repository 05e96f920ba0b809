#pragma once

// What the reply analysis asks of Windows: the precise system clock, the
// run-time library's local calendar, SetLocalTime and the ANSI code page.

#include "ntp/ntp_analysis.h"
#include "win32.h"

class WindowsNtpPlatform final : public NtpPlatform {
 public:
  UtcTime ReadUtcClock() override;
  std::optional<LocalTime> ToLocalCalendar(std::int64_t unixSeconds) override;
  bool SetLocalClock(const LocalTime& time) override;
  std::u16string DecodeAnsi(std::span<const std::uint8_t> bytes) override;
};

// The UTC time now from GetSystemTimePreciseAsFileTime. The request's
// transmit timestamp comes from here too: MinGW's msvcrt has neither
// _timespec64_get nor timespec_get, and this is the same clock in 100 ns steps.
UtcTime ReadPreciseUtcClock();
