// One SNTP reply, as any bytes, through the checks and the analysis, with a
// local clock, calendar answers and clock-setting results that come from the
// input too. Besides the report's shape, the target holds the analysis to an
// oracle of its own, worked out from the raw bytes and the clock counts
// without the program's helpers: which replies are refused and by which check,
// the header lines, the offset ((T2 - T1) + (T3 - T4)) / 2 and the corrected
// time in 128-bit arithmetic, the instants asked of the calendar, the whole
// report text and the time handed to SetLocalClock. The request's transmit
// value (random bits in the program) and its send time T1 are two inputs of
// their own: the originate check looks only at the first, the offset and the
// "Local T1 time" line only at the second. Before the analysis the report
// takes the connected line with a host name from the input, characters
// outside the Basic Multilingual Plane (surrogate pairs) included, so that
// the buffer's end can fall between the two halves of a pair.
//
// Input, front to back (fixed sizes; what runs out reads as zero):
//   1 byte    bit 0: apply (set the clock); bits 1 and 2: the results of the
//             first and second SetLocalClock call (1 = success); bit 3: T4
//             is handed to the overload that takes the arrival (the program's
//             own way), else the analysis reads it from the platform's clock
//   2 bytes   units the report holds before the connected line (modulo its
//             size), as earlier text would
//   8 bytes   the transmit timestamp of the request that was sent (seconds
//             word, fraction word): the value the reply must echo
//   16 bytes  two readings of the local clock, as counts of 100 ns since
//             1601 (the platform's precise clock), any 64-bit value: T4, the
//             reply's arrival, then the reading the corrected time is built on
//   8 bytes   the local clock when the request left (T1), a count the same
//             way, kept apart from the transmit timestamp
//   4 bytes   the time zone, seconds east of UTC, for calendar answers
//   5 x 15    how the first five calendar requests are answered: one byte
//             (0, 3...: the zone's calendar; 1: no answer; 2: the seven
//             16-bit fields that follow, as they are), then those 14 bytes
//   2 bytes   a count of UTF-16 units (modulo 1025: the longest host name
//             the reverse lookup gives is 1024 units), then the units: the
//             host name of the connected line, up to a zero unit (the
//             lookup's name is a terminated text); half of a surrogate pair
//             without its other half reads as U+FFFD, as a lookup gives
//             whole text
//   the rest  the received datagram, any length

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "ntp/ntp_analysis.h"
#include "ntp/ntp_exchange.h"
#include "ntp/ntp_report.h"
#include "ntp/ntp_time.h"
#include "ntp_fakes.h"
#include "res/user_texts.h"

namespace {

constexpr std::size_t ScriptedCalendars = 5;

struct CalendarAnswer {
  std::uint8_t kind = 0;
  LocalTime fields{};
};

class ScriptedPlatform : public NtpPlatform {
 public:
  std::array<UtcTime, 2> clock{};
  std::int64_t zoneSeconds = 0;
  std::array<CalendarAnswer, ScriptedCalendars> calendars{};
  std::array<bool, 2> setResults{};

  std::size_t clockReads = 0;
  std::vector<std::int64_t> calendarRequests;
  std::vector<LocalTime> setCalls;

  UtcTime ReadUtcClock() override { return clock[clockReads++ < 1 ? 0 : 1]; }
  std::optional<LocalTime> ToLocalCalendar(std::int64_t unixSeconds) override {
    const std::size_t at = calendarRequests.size();
    calendarRequests.push_back(unixSeconds);
    return Answer(at, unixSeconds);
  }
  bool SetLocalClock(const LocalTime& time) override {
    const bool result = setCalls.size() < setResults.size() ? setResults[setCalls.size()] : true;
    setCalls.push_back(time);
    return result;
  }
  std::u16string DecodeAnsi(std::span<const std::uint8_t> bytes) override {
    ntp_test::FakePlatform codePage932;
    return codePage932.DecodeAnsi(bytes);
  }

  // What the at-th calendar request for these seconds is answered with.
  std::optional<LocalTime> Answer(std::size_t at, std::int64_t unixSeconds) const {
    const std::uint8_t kind = at < ScriptedCalendars ? calendars[at].kind : 0;
    if (kind == 1) return std::nullopt;
    if (kind == 2) return calendars[at].fields;
    return ntp_test::CalendarInZone(unixSeconds, zoneSeconds);
  }
};

bool StartsWith(std::u16string_view text, std::u16string_view start) {
  return text.substr(0, start.size()) == start;
}

bool EndsWith(std::u16string_view text, std::u16string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool IsHighHalf(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowHalf(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The units as whole UTF-16 text: a half of a surrogate pair without its
// other half becomes U+FFFD.
std::u16string WholeText(std::u16string units) {
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (IsHighHalf(units[i]) && i + 1 < units.size() && IsLowHalf(units[i + 1])) {
      ++i;
    } else if (IsHighHalf(units[i]) || IsLowHalf(units[i])) {
      units[i] = u'\uFFFD';
    }
  }
  return units;
}

// No half of a surrogate pair without its other half.
bool IsWholeText(std::u16string_view text) { return WholeText(std::u16string(text)) == text; }

// What a report with room units left shows of a whole text appended to it in
// pieces: all of it when it fits; otherwise its first room units, unless the
// last of those is the first half of a pair: then that half goes too, and the
// unit it leaves may take the first unit of a later piece (none of which
// begins with half a pair), a unit of the text after the cut.
bool CutAsTheOracleCuts(std::u16string_view shown, std::u16string_view all, std::size_t room) {
  if (all.size() <= room) return shown == all;
  if (room == 0 || !IsHighHalf(all[room - 1])) return shown == all.substr(0, room);
  const std::u16string_view whole = all.substr(0, room - 1);
  if (shown == whole) return true;
  return shown.size() == room && shown.substr(0, room - 1) == whole && !IsHighHalf(shown.back()) &&
         !IsLowHalf(shown.back()) && all.find(shown.back(), room) != std::u16string_view::npos;
}

bool SameLocalTime(const LocalTime& a, const LocalTime& b) {
  return a.year == b.year && a.month == b.month && a.dayOfWeek == b.dayOfWeek && a.day == b.day &&
         a.hour == b.hour && a.minute == b.minute && a.second == b.second && a.milliseconds == b.milliseconds;
}

// ---- The oracle ------------------------------------------------------------------
// Everything below works on the raw input: the datagram's bytes, the two words
// of the request's transmit value and the clock's 64-bit counts, in 128-bit
// integers where the program uses 64 bits, so that an overflow or a lost sign
// there would show as a difference.

using Wide = __int128;

constexpr Wide MicrosecondsPerSecond = 1'000'000;
constexpr Wide TicksPerMicrosecond = 10;  // of 100 ns
constexpr Wide TicksFrom1601To1970 = Wide{11'644'473'600} * 10'000'000;
constexpr Wide SecondsFrom1900To1970 = 2'208'988'800;
constexpr Wide NtpEra = Wide{1} << 32;  // seconds the seconds word spans

// Division rounding toward minus infinity.
Wide FloorDivide(Wide value, Wide divisor) {
  const Wide quotient = value / divisor;
  return quotient * divisor > value ? quotient - 1 : quotient;
}

// A count of the platform's clock as microseconds since 1970, cut toward the
// past. A count with the high bit set reads as the last file time, 2^63 - 1.
Wide MicrosecondsOfClockCount(std::uint64_t count) {
  const Wide last = std::numeric_limits<std::int64_t>::max();
  const Wide ticks = count > last ? last : Wide{count};
  return FloorDivide(ticks - TicksFrom1601To1970, TicksPerMicrosecond);
}

std::uint32_t BigEndianWord(const std::array<std::uint8_t, 48>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

struct RawTimestamp {
  std::uint32_t seconds;
  std::uint32_t fraction;
  bool IsZero() const { return seconds == 0 && fraction == 0; }
};

RawTimestamp TimestampAt(const std::array<std::uint8_t, 48>& bytes, std::size_t at) {
  return RawTimestamp{BigEndianWord(bytes, at), BigEndianWord(bytes, at + 4)};
}

// An NTP timestamp as microseconds since 1970: of the times that carry its
// seconds word (one every 2^32 s) the one nearest to the reference second,
// the earlier one when two are equally near; the fraction (units of 2^-32 s)
// cut to whole microseconds.
Wide MicrosecondsOfTimestamp(RawTimestamp timestamp, Wide referenceSecond) {
  const Wide first = Wide{timestamp.seconds} - SecondsFrom1900To1970;
  const Wide before = first + FloorDivide(referenceSecond - first, NtpEra) * NtpEra;  // <= reference
  const Wide after = before + NtpEra;
  const Wide second = referenceSecond - before <= after - referenceSecond ? before : after;
  return second * MicrosecondsPerSecond + Wide{timestamp.fraction} * MicrosecondsPerSecond / NtpEra;
}

std::u16string Decimal(Wide value, int minimumDigits = 1) {
  std::u16string digits;
  const bool negative = value < 0;
  Wide magnitude = negative ? -value : value;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  while (digits.size() < static_cast<std::size_t>(minimumDigits)) digits.insert(digits.begin(), u'0');
  return negative ? u"-" + digits : digits;
}

// "year/month/day hh:mm:ss.mmm".
std::u16string CalendarLineText(const LocalTime& t) {
  return Decimal(t.year) + u"/" + Decimal(t.month) + u"/" + Decimal(t.day) + u" " + Decimal(t.hour, 2) +
         u":" + Decimal(t.minute, 2) + u":" + Decimal(t.second, 2) + u"." + Decimal(t.milliseconds, 3);
}

// A 16.16 count of seconds: whole seconds, then the fraction cut to six digits.
std::u16string SixteenSixteen(std::uint32_t word) {
  return Decimal(word >> 16) + u"." + Decimal(Wide{word & 0xFFFFu} * MicrosecondsPerSecond / 65536, 6) + u"s";
}

struct Expected {
  bool refused = false;
  int result = NtpReplyUsed;
  std::u16string report;  // what the analysis appends, uncut
  std::size_t clockReads = 0;
  std::vector<std::int64_t> calendarRequests;
  std::optional<LocalTime> setTime;  // handed to both SetLocalClock calls
};

// The clock counts of one exchange: the request's send time (T1), the reply's
// arrival (T4) and the reading the corrected time is built on.
struct ClockCounts {
  std::uint64_t sent;
  std::uint64_t arrival;
  std::uint64_t now;
};

Expected Oracle(std::span<const std::uint8_t> received, RawTimestamp sentTransmit, const ClockCounts& counts,
                bool arrivalGiven, bool apply, const ScriptedPlatform& platform) {
  Expected out;
  std::array<std::uint8_t, 48> b{};
  for (std::size_t i = 0; i < b.size() && i < received.size(); ++i) b[i] = received[i];

  // A zero first word, which is also what an empty datagram leaves, is no
  // packet: one text and nothing else.
  if (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0) {
    out.refused = true;
    out.result = NtpReplyRefused;
    out.report = UserText(TextId::NtpInvalidPacket);
    return out;
  }

  const unsigned leap = b[0] >> 6;
  const unsigned version = (b[0] >> 3) & 7u;
  const unsigned mode = b[0] & 7u;
  const unsigned stratum = b[1];
  const int precision = b[3] < 128 ? b[3] : b[3] - 256;

  std::u16string& r = out.report;
  r = UserText(TextId::NtpReceived);
  r += UserText(TextId::NtpPacketMarker);
  r += u"Leap Indicator : " + Decimal(leap) + u"\r\n";
  r += u"Version Number : " + Decimal(version) + u"\r\n";
  r += u"Mode " + Decimal(mode) + u" , Stratum " + Decimal(stratum) + u"\r\n";
  r += u"Precision " + Decimal(precision) + u"\r\n";
  if (stratum == 1) {
    // The platform's text of the four bytes, at most four units, up to the
    // first zero unit.
    ScriptedPlatform decoder;
    std::u16string id = decoder.DecodeAnsi(std::span<const std::uint8_t>(b.data() + 12, 4));
    if (id.size() > 4) id.resize(4);
    if (id.find(u'\0') != std::u16string::npos) id.resize(id.find(u'\0'));
    r += u"Reference ID : " + id + u"\r\n";
  }
  r += u"Root Delay : " + SixteenSixteen(BigEndianWord(b, 4)) + u"\r\n";
  r += u"Root Dispersion : " + SixteenSixteen(BigEndianWord(b, 8)) + u"\r\n";
  r += UserText(TextId::NtpPacketMarker);
  r += u"\r\n";

  const RawTimestamp originate = TimestampAt(b, 24);
  const RawTimestamp receive = TimestampAt(b, 32);
  const RawTimestamp transmit = TimestampAt(b, 40);

  // The checks in the order the program documents; the first that fails
  // names itself in one line and ends the analysis.
  std::u16string failed;
  if (received.size() != 48) {
    failed = u"NTPパケットの長さが48バイトではありません！(" + Decimal(received.size()) + u"バイト受信)\r\n";
  } else if (mode != 4) {
    failed = u"NTPパケットがサーバーの応答(Mode 4)ではありません！\r\n";
  } else if (version < 1 || version > 4) {
    failed = u"NTPパケットのバージョンが1から4の範囲にありません！\r\n";
  } else if (originate.seconds != sentTransmit.seconds || originate.fraction != sentTransmit.fraction) {
    failed = u"NTPパケットの送信元時刻が送信した時刻と一致しません！\r\n";
  } else if (stratum == 0) {
    std::u16string code;
    for (std::size_t i = 12; i < 16; ++i) code += b[i] >= 0x20 && b[i] <= 0x7E ? char16_t{b[i]} : u'?';
    failed = u"NTPサーバーに時刻の提供を断られました！(Kiss-o'-Death : " + code + u")\r\n";
  } else if (stratum > 15) {
    failed = u"NTPサーバーの階層(Stratum)が1から15の範囲にありません！\r\n";
  } else if (leap == 3) {
    failed = u"NTPサーバーの時刻が同期していません！(Leap Indicator 3)\r\n";
  } else if (receive.IsZero()) {
    failed = u"NTPパケットの受信時刻(T2)が0です！\r\n";
  } else if (transmit.IsZero()) {
    failed = u"NTPパケットの送信時刻(T3)が0です！\r\n";
  }
  if (!failed.empty()) {
    out.refused = true;
    out.result = NtpReplyRefused;
    r += failed;
    return out;
  }

  // T1 is the send time as counted, whatever the originate (equal to the
  // transmit value) reads as; T4 picks the era of T2 and T3. The clock is
  // read for T4 unless the caller handed it over, and once more for the
  // corrected time.
  out.clockReads = arrivalGiven ? 1 : 2;
  const Wide t1 = MicrosecondsOfClockCount(counts.sent);
  const Wide t4 = MicrosecondsOfClockCount(counts.arrival);
  const Wide t4Second = FloorDivide(t4, MicrosecondsPerSecond);
  const Wide t2 = MicrosecondsOfTimestamp(receive, t4Second);
  const Wide t3 = MicrosecondsOfTimestamp(transmit, t4Second);
  // theta = ((T2 - T1) + (T3 - T4)) / 2 in whole microseconds, the half cut
  // toward zero: an odd sum loses its half microsecond either way.
  const Wide sum = (t2 - t1) + (t3 - t4);
  const Wide theta = sum >= 0 ? sum / 2 : -((-sum) / 2);
  const Wide magnitude = theta >= 0 ? theta : -theta;
  // Positive: the server is ahead, the local clock behind; zero counts as ahead.
  r += Decimal(magnitude / MicrosecondsPerSecond) + u"." + Decimal(magnitude % MicrosecondsPerSecond, 6) +
       (theta > 0 ? u"秒遅れています！\r\n\r\n" : u"秒進んでいます！\r\n\r\n");

  // Each instant's calendar answer with its milliseconds (cut) put in.
  auto calendar = [&](Wide micro) -> std::optional<LocalTime> {
    const Wide second = FloorDivide(micro, MicrosecondsPerSecond);
    const auto unixSeconds = static_cast<std::int64_t>(second);
    std::optional<LocalTime> t = platform.Answer(out.calendarRequests.size(), unixSeconds);
    out.calendarRequests.push_back(unixSeconds);
    if (t) t->milliseconds = static_cast<std::uint16_t>((micro - second * MicrosecondsPerSecond) / 1000);
    return t;
  };
  auto timeLine = [&](std::u16string_view label, Wide micro) {
    const std::optional<LocalTime> t = calendar(micro);
    r += std::u16string(label) + u" : " +
         (t ? CalendarLineText(*t) : std::u16string(UserText(TextId::NtpNoCalendar))) + u"\r\n";
  };
  timeLine(u"Local T1 time", t1);
  timeLine(u"NTP T2 time", t2);
  timeLine(u"NTP T3 time", t3);
  timeLine(u"Local T4 time", t4);

  // The corrected time: the second reading plus theta.
  const Wide corrected = MicrosecondsOfClockCount(counts.now) + theta;
  const std::optional<LocalTime> newLocal = calendar(corrected);
  r += u"\r\nNew Local time : " +
       (newLocal ? CalendarLineText(*newLocal) : std::u16string(UserText(TextId::NtpNoCalendar))) + u"\r\n";
  if (!apply) return out;
  if (!newLocal) {
    out.result = NtpClockNotSet;
    r += UserText(TextId::NtpNoCorrectedTime);
    return out;
  }
  out.setTime = newLocal;
  out.result = platform.setResults[1] ? NtpReplyUsed : NtpClockNotSet;
  r += UserText(platform.setResults[1] ? TextId::NtpSetClockDone : TextId::NtpSetClockFailed);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::uint8_t flags = input.Take<std::uint8_t>();
  const bool apply = (flags & 1u) != 0;
  const bool arrivalGiven = (flags & 8u) != 0;
  ScriptedPlatform platform;
  platform.setResults = {(flags & 2u) != 0, (flags & 4u) != 0};
  const std::size_t prefill = input.Take<std::uint16_t>() % NtpReportUnits;
  const RawTimestamp transmitWords{input.Take<std::uint32_t>(), input.Take<std::uint32_t>()};
  ClockCounts counts{};
  counts.arrival = input.Take<std::uint64_t>();
  counts.now = input.Take<std::uint64_t>();
  counts.sent = input.Take<std::uint64_t>();
  NtpSentRequest sent;
  sent.transmit.seconds = transmitWords.seconds;
  sent.transmit.fraction = transmitWords.fraction;
  sent.sendTime = UtcTimeFromFileTime(counts.sent);
  const UtcTime arrival = UtcTimeFromFileTime(counts.arrival);
  const UtcTime now = UtcTimeFromFileTime(counts.now);
  // Without the arrival handed over, the platform's first reading is T4.
  platform.clock = arrivalGiven ? std::array<UtcTime, 2>{now, now} : std::array<UtcTime, 2>{arrival, now};
  platform.zoneSeconds = input.Take<std::int32_t>();
  for (CalendarAnswer& answer : platform.calendars) {
    answer.kind = input.Take<std::uint8_t>() % 4;
    answer.fields.year = input.Take<std::uint16_t>();
    answer.fields.month = input.Take<std::uint16_t>();
    answer.fields.dayOfWeek = input.Take<std::uint16_t>();
    answer.fields.day = input.Take<std::uint16_t>();
    answer.fields.hour = input.Take<std::uint16_t>();
    answer.fields.minute = input.Take<std::uint16_t>();
    answer.fields.second = input.Take<std::uint16_t>();
  }
  const std::u16string hostUnits = input.TakeUnits(input.Take<std::uint16_t>() % 1025);
  const std::u16string host = WholeText(hostUnits.substr(0, hostUnits.find(u'\0')));
  const std::span<const std::uint8_t> received = input.Rest();

  // The clock readings are whole: nanoseconds within their second.
  FUZZ_EXPECT(arrival.nanoseconds < 1'000'000'000u && now.nanoseconds < 1'000'000'000u &&
              sent.sendTime.nanoseconds < 1'000'000'000u);

  // The dialog's report buffer, already holding prefill units of earlier text.
  std::vector<char16_t> buffer(NtpReportUnits);
  NtpReport report(buffer.data(), buffer.size());
  const std::u16string earlier(prefill, u'x');
  report.Append(earlier);
  AppendNtpConnectedLine(report, host);
  const std::u16string connected = u"NTPサーバーに接続しました\r\n" + host + u"\r\n";

  const int result = arrivalGiven ? AnalyzeNtpReply(received, sent, arrival, report, apply, platform)
                                  : AnalyzeNtpReply(received, sent, report, apply, platform);

  // The report: the earlier text untouched, always terminated, never past
  // its buffer, no zero unit inside, never half of a pair.
  const std::u16string_view text = report.View();
  FUZZ_EXPECT(report.Length() <= NtpReportUnits - 1);
  FUZZ_EXPECT(buffer[report.Length()] == u'\0');
  FUZZ_EXPECT(StartsWith(text, earlier));
  FUZZ_EXPECT(text.find(u'\0') == std::u16string_view::npos);
  FUZZ_EXPECT(IsWholeText(text));
  const std::u16string_view added = text.substr(prefill);
  // With room left in the buffer nothing is cut: every line is whole.
  const bool roomy = prefill + connected.size() + 1500 < NtpReportUnits;
  if (roomy) FUZZ_EXPECT(EndsWith(added, u"\r\n"));
  FUZZ_EXPECT(result == NtpReplyUsed || result == NtpReplyRefused || result == NtpClockNotSet);

  const Expected expected = Oracle(received, transmitWords, counts, arrivalGiven, apply, platform);
  // The connected line and the whole text as the oracle writes it, cut where
  // the buffer ends.
  FUZZ_EXPECT(CutAsTheOracleCuts(added, connected + expected.report, NtpReportUnits - 1 - prefill));
  FUZZ_EXPECT(result == expected.result);
  FUZZ_EXPECT(platform.clockReads == expected.clockReads);
  FUZZ_EXPECT(platform.calendarRequests == expected.calendarRequests);

  if (expected.refused) {
    // A refused reply reads no clock, asks no calendar and sets nothing.
    FUZZ_EXPECT(platform.clockReads == 0);
    FUZZ_EXPECT(platform.calendarRequests.empty());
    FUZZ_EXPECT(platform.setCalls.empty());
    return 0;
  }
  // Every time line, in order, before the corrected time.
  if (roomy) {
    std::size_t at = 0;
    for (std::u16string_view label :
         {u"\r\n\r\nLocal T1 time : ", u"\r\nNTP T2 time : ", u"\r\nNTP T3 time : ", u"\r\nLocal T4 time : ",
          u"\r\n\r\nNew Local time : "}) {
      at = added.find(label, at);
      FUZZ_EXPECT(at != std::u16string_view::npos);
      at += label.size();
    }
  }
  if (!apply) {
    FUZZ_EXPECT(result == NtpReplyUsed);
    FUZZ_EXPECT(platform.setCalls.empty());
    return 0;
  }
  // With apply: two calls with the oracle's time, the second deciding; or
  // none when the corrected time has no calendar date.
  if (!expected.setTime) {
    FUZZ_EXPECT(platform.setCalls.empty());
    FUZZ_EXPECT(result == NtpClockNotSet);
    if (roomy) FUZZ_EXPECT(EndsWith(added, UserText(TextId::NtpNoCorrectedTime)));
    return 0;
  }
  FUZZ_EXPECT(platform.setCalls.size() == 2);
  for (const LocalTime& set : platform.setCalls) FUZZ_EXPECT(SameLocalTime(set, *expected.setTime));
  FUZZ_EXPECT(platform.setCalls[0].milliseconds <= 999);
  FUZZ_EXPECT((result == NtpReplyUsed) == platform.setResults[1]);
  if (roomy)
    FUZZ_EXPECT(EndsWith(
        added, UserText(result == NtpReplyUsed ? TextId::NtpSetClockDone : TextId::NtpSetClockFailed)));
  return 0;
}
