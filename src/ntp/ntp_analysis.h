#pragma once

// Turns one SNTP reply into report lines: the header fields, the local
// clock's offset against the server, the four times of the exchange as local
// calendar times and the corrected time; and, when asked, sets the clock.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ntp/ntp_packet.h"
#include "ntp/ntp_report.h"
#include "ntp/ntp_time.h"
#include "time/local_time.h"

// What the analysis asks of the platform. On Windows: the precise system
// clock, _localtime64_s, SetLocalTime and the ANSI code page.
class NtpPlatform {
 public:
  virtual ~NtpPlatform() = default;
  // The UTC time now (GetSystemTimePreciseAsFileTime through
  // UtcTimeFromFileTime).
  virtual UtcTime ReadUtcClock() = 0;
  // Unix seconds as local calendar time in the system's time zone
  // (_localtime64_s): year, month 1-12, day of week 0 = Sunday, day, hour,
  // minute, second; the milliseconds are left to the caller. Nothing when
  // the conversion fails.
  virtual std::optional<LocalTime> ToLocalCalendar(std::int64_t unixSeconds) = 0;
  // One call of SetLocalTime; true when it succeeded.
  virtual bool SetLocalClock(const LocalTime& time) = 0;
  // Bytes in the system's ANSI code page as UTF-16 (MultiByteToWideChar with
  // CP_ACP and MB_PRECOMPOSED).
  virtual std::u16string DecodeAnsi(std::span<const std::uint8_t> bytes) = 0;
};

// What the analysis keeps of the request that was sent: the transmit
// timestamp it carried (random bits), which the reply must echo as its
// originate timestamp, and the local clock's reading when it left, which is
// T1. The two are apart because the request does not carry the time.
struct NtpSentRequest {
  NtpTimestamp transmit;
  UtcTime sendTime;
};

// AnalyzeNtpReply's results.
inline constexpr int NtpReplyUsed = 0;     // analysed to the end; with apply, the clock was set
inline constexpr int NtpReplyRefused = 1;  // the reply failed a check; nothing else was done
inline constexpr int NtpClockNotSet = 2;   // apply was asked and the clock could not be set

// Appends the analysis of received (the datagram as it came, in network byte
// order, any length) to the report. sent is the request that was sent: the
// reply is checked against its transmit value, and its send time is T1 of
// the offset and of the "Local T1 time" line. With apply the clock is set to
// the corrected time; SetLocalClock is then called twice with the same time,
// because Windows converts a local time with the daylight-saving state that
// is in force before the call, and only the second call sees the state of
// the new time; the second call's result decides.
int AnalyzeNtpReply(std::span<const std::uint8_t> received, const NtpSentRequest& sent, NtpReport& report,
                    bool apply, NtpPlatform& platform);
// The same with T4, the reply's arrival, read by the caller as soon as the
// datagram came instead of from the platform's clock at the offset step.
// What the caller does after the receive (shutting the socket down) and the
// header lines written before the offset would otherwise count as delay on
// the way back, and half of it would show as the local clock being ahead.
// The platform's clock is then read once, for the corrected time.
int AnalyzeNtpReply(std::span<const std::uint8_t> received, const NtpSentRequest& sent,
                    const UtcTime& arrival, NtpReport& report, bool apply, NtpPlatform& platform);

// The offset line: behind when theta > 0, ahead otherwise (0 included),
// "s.uuuuuu" from |theta|.
std::u16string OffsetLine(std::int64_t offsetMicroseconds);
// "Root Delay : 1.000000s\r\n" and the like, from a 16.16 word.
std::u16string RootLine(std::u16string_view label, std::uint32_t fixed16_16);
// "year/month/day hh:mm:ss.mmm" of a calendar time.
std::u16string CalendarText(const LocalTime& time);
