// One SNTP reply, as any bytes, through the checks and the analysis, with a
// local clock, calendar answers and clock-setting results that come from the
// input too.
//
// Input, front to back (fixed sizes; what runs out reads as zero):
//   1 byte    bit 0: apply (set the clock); bits 1 and 2: the results of the
//             first and second SetLocalClock call (1 = success)
//   2 bytes   units the report holds before the analysis (modulo its size),
//             as the connection line and earlier text would
//   8 bytes   the transmit timestamp of the request that was sent (seconds
//             word, fraction word)
//   16 bytes  the local clock's two readings, as counts of 100 ns since 1601
//             (the platform's precise clock), any 64-bit value
//   4 bytes   the time zone, seconds east of UTC, for calendar answers
//   5 x 15    how the first five calendar requests are answered: one byte
//             (0, 3...: the zone's calendar; 1: no answer; 2: the seven
//             16-bit fields that follow, as they are), then those 14 bytes
//   the rest  the received datagram, any length

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "ntp/ntp_analysis.h"
#include "ntp/ntp_checks.h"
#include "ntp/ntp_packet.h"
#include "ntp/ntp_report.h"
#include "ntp/ntp_time.h"
#include "ntp_fakes.h"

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
  std::size_t calendarRequests = 0;
  std::vector<LocalTime> setCalls;

  UtcTime ReadUtcClock() override { return clock[clockReads++ < 1 ? 0 : 1]; }
  std::optional<LocalTime> ToLocalCalendar(std::int64_t unixSeconds) override {
    const std::size_t at = calendarRequests++;
    const std::uint8_t kind = at < ScriptedCalendars ? calendars[at].kind : 0;
    if (kind == 1) return std::nullopt;
    if (kind == 2) return calendars[at].fields;
    return ntp_test::CalendarInZone(unixSeconds, zoneSeconds);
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
};

bool StartsWith(std::u16string_view text, std::u16string_view start) {
  return text.substr(0, start.size()) == start;
}

bool EndsWith(std::u16string_view text, std::u16string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::uint8_t flags = input.Take<std::uint8_t>();
  const bool apply = (flags & 1u) != 0;
  ScriptedPlatform platform;
  platform.setResults = {(flags & 2u) != 0, (flags & 4u) != 0};
  const std::size_t prefill = input.Take<std::uint16_t>() % NtpReportUnits;
  NtpTimestamp sent;
  sent.seconds = input.Take<std::uint32_t>();
  sent.fraction = input.Take<std::uint32_t>();
  for (UtcTime& reading : platform.clock) reading = UtcTimeFromFileTime(input.Take<std::uint64_t>());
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
  const std::span<const std::uint8_t> received = input.Rest();

  // The clock readings are whole: nanoseconds within their second.
  for (const UtcTime& reading : platform.clock) FUZZ_EXPECT(reading.nanoseconds < 1'000'000'000u);

  // The dialog's report buffer, already holding prefill units of earlier text.
  std::vector<char16_t> buffer(NtpReportUnits);
  NtpReport report(buffer.data(), buffer.size());
  const std::u16string earlier(prefill, u'x');
  report.Append(earlier);

  const int result = AnalyzeNtpReply(received, sent, report, apply, platform);

  // The report: the earlier text untouched, always terminated, never past
  // its buffer, no zero unit inside.
  const std::u16string_view text = report.View();
  FUZZ_EXPECT(report.Length() <= NtpReportUnits - 1);
  FUZZ_EXPECT(buffer[report.Length()] == u'\0');
  FUZZ_EXPECT(StartsWith(text, earlier));
  FUZZ_EXPECT(text.find(u'\0') == std::u16string_view::npos);
  const std::u16string_view added = text.substr(prefill);
  // With room left in the buffer nothing is cut: every line is whole.
  const bool roomy = prefill + 1500 < NtpReportUnits;
  if (roomy) FUZZ_EXPECT(EndsWith(added, u"\r\n"));

  const NtpPacket reply = NtpPacketFromReceived(received);
  const bool refused = FirstWord(reply) == 0 || CheckNtpReply(reply, received.size(), sent).has_value();
  FUZZ_EXPECT(result == NtpReplyUsed || result == NtpReplyRefused || result == NtpClockNotSet);
  FUZZ_EXPECT((result == NtpReplyRefused) == refused);
  if (refused) {
    // A refused reply reads no clock and sets nothing.
    FUZZ_EXPECT(platform.clockReads == 0);
    FUZZ_EXPECT(platform.setCalls.empty());
    if (roomy && FirstWord(reply) == 0) FUZZ_EXPECT(added == NtpInvalidPacketText);
    return 0;
  }
  if (roomy) FUZZ_EXPECT(added.find(u"\r\nNew Local time : ") != std::u16string_view::npos);
  if (!apply) {
    FUZZ_EXPECT(result == NtpReplyUsed);
    FUZZ_EXPECT(platform.setCalls.empty());
    return 0;
  }
  // With apply: two calls with the same time, the second deciding; or none
  // when the corrected time has no calendar date.
  if (platform.setCalls.empty()) {
    FUZZ_EXPECT(result == NtpClockNotSet);
    if (roomy) FUZZ_EXPECT(EndsWith(added, NtpNoCorrectedTimeText));
    return 0;
  }
  FUZZ_EXPECT(platform.setCalls.size() == 2);
  const LocalTime& first = platform.setCalls[0];
  const LocalTime& second = platform.setCalls[1];
  FUZZ_EXPECT(first.year == second.year && first.month == second.month && first.day == second.day &&
              first.hour == second.hour && first.minute == second.minute && first.second == second.second &&
              first.milliseconds == second.milliseconds && first.dayOfWeek == second.dayOfWeek);
  FUZZ_EXPECT(first.milliseconds <= 999);
  FUZZ_EXPECT((result == NtpReplyUsed) == platform.setResults[1]);
  if (roomy) FUZZ_EXPECT(EndsWith(added, result == NtpReplyUsed ? NtpClockSetText : NtpClockNotSetText));
  return 0;
}
