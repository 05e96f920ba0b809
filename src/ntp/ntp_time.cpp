#include "ntp/ntp_time.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t MicrosecondsPerSecond = 1'000'000;
constexpr std::int64_t FileTimeTicksPerSecond = 10'000'000;  // 100 ns ticks
// 100 ns ticks from 1601-01-01 to 1970-01-01.
constexpr std::int64_t FileTimeAtUnixEpoch = 116'444'736'000'000'000;
// The last file time: Windows' own conversions refuse counts with the high
// bit set (from about the year 30828 on).
constexpr std::uint64_t LastFileTime = std::numeric_limits<std::int64_t>::max();

// Division that rounds toward minus infinity, so that a time before an
// epoch keeps a non-negative remainder within its second.
constexpr std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
  const std::int64_t quotient = value / divisor;
  return (value % divisor < 0) ? quotient - 1 : quotient;
}

}  // namespace

UtcTime UtcTimeFromFileTime(std::uint64_t fileTime) {
  // A larger count is read as the last file time, so the difference stays
  // inside 64 bits.
  const std::int64_t ticks =
      static_cast<std::int64_t>(std::min(fileTime, LastFileTime)) - FileTimeAtUnixEpoch;
  const std::int64_t seconds = FloorDivide(ticks, FileTimeTicksPerSecond);
  const std::int64_t withinSecond = ticks - seconds * FileTimeTicksPerSecond;
  return UtcTime{seconds, static_cast<std::uint32_t>(withinSecond * 100)};
}

UnixMicroTime ToUnixMicroTime(const UtcTime& time) {
  return UnixMicroTime{time.seconds, static_cast<std::int32_t>(time.nanoseconds / 1000u)};
}

std::int64_t ToMicroseconds(const UnixMicroTime& time) {
  return time.seconds * MicrosecondsPerSecond + time.microseconds;
}

UnixMicroTime FromMicroseconds(std::int64_t microseconds) {
  const std::int64_t seconds = FloorDivide(microseconds, MicrosecondsPerSecond);
  return UnixMicroTime{seconds, static_cast<std::int32_t>(microseconds - seconds * MicrosecondsPerSecond)};
}

NtpTimestamp NtpTimestampFromUtc(const UtcTime& time) {
  // The seconds word is the low 32 bits of the NTP seconds; the conversion to
  // unsigned is modulo 2^64, so its low word is right for any sign.
  const auto ntpSeconds = static_cast<std::uint64_t>(time.seconds + NtpUnixEpochOffset);
  // fraction = nanoseconds x 2^32 / 10^9, truncated. Exact in 64-bit integers
  // (nanoseconds < 2^30, so the product stays below 2^62), and so the same on
  // every target, x87 or not. It equals the truncated double-precision
  // quotient for every nanosecond count: the exact quotient is never closer
  // than 512 / 10^9 below an integer, far more than the rounding error of a
  // double near 2^32.
  const std::uint64_t fraction = (static_cast<std::uint64_t>(time.nanoseconds) << 32) / 1'000'000'000u;
  return NtpTimestamp{static_cast<std::uint32_t>(ntpSeconds), static_cast<std::uint32_t>(fraction)};
}

std::int64_t UnixSecondsFromNtpSeconds(std::uint32_t ntpSeconds, std::int64_t referenceUnixSeconds) {
  // The reference on the NTP scale, reduced to its seconds word. The signed
  // 32-bit difference of the two words is the step from the reference to the
  // nearest time that has the given word: -2^31 to 2^31 - 1 seconds.
  const auto referenceWord =
      static_cast<std::uint32_t>(static_cast<std::uint64_t>(referenceUnixSeconds + NtpUnixEpochOffset));
  const auto step = static_cast<std::int32_t>(ntpSeconds - referenceWord);
  return referenceUnixSeconds + step;
}

UnixMicroTime UnixMicroTimeFromNtp(NtpTimestamp timestamp, std::int64_t referenceUnixSeconds) {
  // microseconds = fraction x 10^6 / 2^32, truncated: 0 to 999,999.
  const std::uint64_t microseconds = (static_cast<std::uint64_t>(timestamp.fraction) * 1'000'000u) >> 32;
  return UnixMicroTime{UnixSecondsFromNtpSeconds(timestamp.seconds, referenceUnixSeconds),
                       static_cast<std::int32_t>(microseconds)};
}

FixedPointSeconds FromFixed16_16(std::uint32_t value) {
  // The low 16 bits are the fraction: fraction x 10^6 / 2^16, truncated.
  const std::uint64_t microseconds = (std::uint64_t{value & 0xFFFFu} * 1'000'000u) >> 16;
  return FixedPointSeconds{value >> 16, static_cast<std::uint32_t>(microseconds)};
}

std::int64_t NtpOffsetMicroseconds(const UnixMicroTime& t1, const UnixMicroTime& t2, const UnixMicroTime& t3,
                                   const UnixMicroTime& t4) {
  // theta = ((T2 - T1) + (T3 - T4)) / 2
  // T1 request sent (local clock), T2 request received (server clock),
  // T3 reply sent (server clock), T4 reply received (local clock). The
  // network delay cancels when the two directions take equally long. Whole
  // microseconds in signed 64 bits; the division truncates toward zero.
  const std::int64_t outbound = ToMicroseconds(t2) - ToMicroseconds(t1);
  const std::int64_t inbound = ToMicroseconds(t3) - ToMicroseconds(t4);
  return (outbound + inbound) / 2;
}
