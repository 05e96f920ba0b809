#pragma once

// Fixtures shared by the NTP tests: a platform with a scripted clock, a
// fixed time zone and a scripted clock setter, and a builder for replies.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ntp/ntp_analysis.h"
#include "ntp/ntp_packet.h"
#include "ntp/ntp_report.h"
#include "ntp/ntp_time.h"
#include "time/local_time.h"

namespace ntp_test {

// Days since 1970-01-01 as a proleptic Gregorian date (the well-known
// era-based civil-from-days algorithm).
struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};
inline CivilDate CivilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned mp = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  return CivilDate{static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b < 0) ? 1 : 0); }

// Unix seconds in a fixed zone, the way _localtime64_s answers: nothing
// before 1970 or after 3000-12-31 23:59:59 UTC.
inline std::optional<LocalTime> CalendarInZone(std::int64_t unixSeconds, std::int64_t zoneSeconds) {
  constexpr std::int64_t Latest = 32'535'215'999;
  if (unixSeconds < 0 || unixSeconds > Latest) return std::nullopt;
  const std::int64_t local = unixSeconds + zoneSeconds;
  const std::int64_t days = FloorDiv(local, 86400);
  const std::int64_t secondOfDay = local - days * 86400;
  const CivilDate date = CivilFromDays(days);
  LocalTime time{};
  time.year = static_cast<std::uint16_t>(date.year);
  time.month = static_cast<std::uint16_t>(date.month);
  // 1970-01-01 was a Thursday (4).
  time.dayOfWeek = static_cast<std::uint16_t>(days + 4 - FloorDiv(days + 4, 7) * 7);
  time.day = static_cast<std::uint16_t>(date.day);
  time.hour = static_cast<std::uint16_t>(secondOfDay / 3600);
  time.minute = static_cast<std::uint16_t>(secondOfDay / 60 % 60);
  time.second = static_cast<std::uint16_t>(secondOfDay % 60);
  return time;
}

inline constexpr std::int64_t Jst = 9 * 3600;

class FakePlatform : public NtpPlatform {
 public:
  // Successive clock readings; the last one repeats.
  std::vector<UtcTime> clock;
  std::int64_t zoneSeconds = Jst;
  // Results of successive SetLocalClock calls; true when the list runs out.
  std::vector<bool> setResults;

  std::size_t clockReads = 0;
  std::vector<std::int64_t> calendarRequests;
  std::vector<LocalTime> setCalls;

  UtcTime ReadUtcClock() override {
    const std::size_t at = clockReads < clock.size() ? clockReads : clock.size() - 1;
    ++clockReads;
    return clock.empty() ? UtcTime{} : clock[at];
  }
  std::optional<LocalTime> ToLocalCalendar(std::int64_t unixSeconds) override {
    calendarRequests.push_back(unixSeconds);
    return CalendarInZone(unixSeconds, zoneSeconds);
  }
  bool SetLocalClock(const LocalTime& time) override {
    const bool result = setCalls.size() < setResults.size() ? setResults[setCalls.size()] : true;
    setCalls.push_back(time);
    return result;
  }
  // Code page 932's single bytes: ASCII as it is, 0xA1-0xDF half-width
  // katakana, anything else U+FFFD.
  std::u16string DecodeAnsi(std::span<const std::uint8_t> bytes) override {
    std::u16string text;
    for (std::uint8_t b : bytes) {
      if (b < 0x80)
        text.push_back(static_cast<char16_t>(b));
      else if (b >= 0xA1 && b <= 0xDF)
        text.push_back(static_cast<char16_t>(0xFF61 + (b - 0xA1)));
      else
        text.push_back(u'\xFFFD');
    }
    return text;
  }
};

// The fields of a reply, host order, written big-endian by Bytes().
struct Reply {
  unsigned leap = 0;
  unsigned version = 4;
  unsigned mode = 4;
  unsigned stratum = 2;
  std::uint8_t poll = 6;
  std::int8_t precision = -20;
  std::uint32_t rootDelay = 0;
  std::uint32_t rootDispersion = 0;
  std::uint8_t referenceId[4] = {'N', 'I', 'C', 'T'};
  NtpTimestamp reference{};
  NtpTimestamp originate{};
  NtpTimestamp receive{};
  NtpTimestamp transmit{};

  NtpPacket Packet() const {
    NtpPacket packet;
    packet.bytes[0] = static_cast<std::uint8_t>((leap << 6) | (version << 3) | mode);
    packet.bytes[1] = static_cast<std::uint8_t>(stratum);
    packet.bytes[2] = poll;
    packet.bytes[3] = static_cast<std::uint8_t>(precision);
    PutBigEndian32(packet, NtpRootDelayAt, rootDelay);
    PutBigEndian32(packet, NtpRootDispersionAt, rootDispersion);
    for (std::size_t i = 0; i < 4; ++i) packet.bytes[NtpReferenceIdAt + i] = referenceId[i];
    PutTimestamp(packet, NtpReferenceTimestampAt, reference);
    PutTimestamp(packet, NtpOriginateTimestampAt, originate);
    PutTimestamp(packet, NtpReceiveTimestampAt, receive);
    PutTimestamp(packet, NtpTransmitTimestampAt, transmit);
    return packet;
  }
  std::vector<std::uint8_t> Bytes() const {
    const NtpPacket packet = Packet();
    return std::vector<std::uint8_t>(packet.bytes.begin(), packet.bytes.end());
  }
};

// The NTP timestamp of Unix seconds plus microseconds, with a fraction that
// converts back to exactly those microseconds.
inline NtpTimestamp At(std::int64_t unixSeconds, std::uint32_t microseconds) {
  const std::uint64_t fraction = ((std::uint64_t{microseconds} << 32) + 999'999) / 1'000'000;
  return NtpTimestamp{
      static_cast<std::uint32_t>(static_cast<std::uint64_t>(unixSeconds + NtpUnixEpochOffset)),
      static_cast<std::uint32_t>(fraction)};
}

inline UtcTime Utc(std::int64_t unixSeconds, std::uint32_t microseconds) {
  return UtcTime{unixSeconds, microseconds * 1000u};
}

// A report in a buffer of its own.
struct ReportBuffer {
  std::vector<char16_t> units = std::vector<char16_t>(NtpReportUnits);
  NtpReport report{units.data(), units.size()};
  std::u16string Text() const { return std::u16string(report.View()); }
};

}  // namespace ntp_test
