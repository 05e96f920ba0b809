#pragma once

// Points in time as the NTP code sees them, and the conversions between the
// NTP timestamp scale (seconds since 1900, wrapping every 2^32 s) and Unix
// seconds (held in 64 bits, so nothing wraps in 2036 or 2038).

#include <cstdint>

// Seconds since 1900-01-01 00:00 UTC at the Unix epoch.
inline constexpr std::int64_t NtpUnixEpochOffset = 2'208'988'800;

// A UTC reading of the system clock: Unix seconds and the nanoseconds within
// that second (0 to 999,999,999).
struct UtcTime {
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;
};

// A point in time to the microsecond: Unix seconds and the microseconds
// within that second (0 to 999,999, also for times before 1970).
struct UnixMicroTime {
  std::int64_t seconds = 0;
  std::int32_t microseconds = 0;
  bool operator==(const UnixMicroTime&) const = default;
};

// An NTP timestamp as two host-order words.
struct NtpTimestamp {
  std::uint32_t seconds = 0;   // since 1900, modulo 2^32
  std::uint32_t fraction = 0;  // units of 2^-32 s
  bool operator==(const NtpTimestamp&) const = default;
};

// The platform's precise clock (a count of 100 ns intervals since
// 1601-01-01 00:00 UTC, GetSystemTimePreciseAsFileTime) as a UtcTime. A
// count with the high bit set is no file time; it reads as the last one,
// 2^63 - 1.
UtcTime UtcTimeFromFileTime(std::uint64_t fileTime);

// A UtcTime cut to whole microseconds.
UnixMicroTime ToUnixMicroTime(const UtcTime& time);

// Microseconds since the Unix epoch and back; the seconds range of the
// platform's clock (a few ten thousand years) keeps this inside 64 bits.
std::int64_t ToMicroseconds(const UnixMicroTime& time);
UnixMicroTime FromMicroseconds(std::int64_t microseconds);

// A UTC time as an NTP timestamp, as a server writes its times (the request
// carries random bits instead, see BuildNtpRequest). The seconds word is the
// NTP seconds modulo 2^32; the fraction word is nanoseconds x 2^32 / 10^9,
// truncated (999,999,999 ns gives 4,294,967,291).
NtpTimestamp NtpTimestampFromUtc(const UtcTime& time);

// Unix seconds of an NTP seconds word, in the NTP era (span of 2^32 s) that
// puts it nearest to the reference (the local clock's Unix seconds). A word
// exactly 2^31 s away either way takes the earlier era. With the local clock
// anywhere near the present this maps every word within 68 years of it,
// across the 2036 wrap of the seconds word and past 2038.
std::int64_t UnixSecondsFromNtpSeconds(std::uint32_t ntpSeconds, std::int64_t referenceUnixSeconds);

// An NTP timestamp as a UnixMicroTime near the reference; the microseconds
// are fraction x 10^6 / 2^32, truncated.
UnixMicroTime UnixMicroTimeFromNtp(NtpTimestamp timestamp, std::int64_t referenceUnixSeconds);

// An unsigned 16.16 fixed-point count of seconds (root delay, root
// dispersion) as whole seconds and truncated microseconds (0 to 999,984).
struct FixedPointSeconds {
  std::uint32_t seconds;
  std::uint32_t microseconds;
};
FixedPointSeconds FromFixed16_16(std::uint32_t value);

// The local clock's offset against the server in microseconds: positive when
// the server is ahead (the local clock is behind).
std::int64_t NtpOffsetMicroseconds(const UnixMicroTime& t1, const UnixMicroTime& t2, const UnixMicroTime& t3,
                                   const UnixMicroTime& t4);
