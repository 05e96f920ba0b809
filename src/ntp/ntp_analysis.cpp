#include "ntp/ntp_analysis.h"

#include <algorithm>
#include <string_view>

#include "base/decimal_text.h"
#include "ntp/ntp_checks.h"
#include "res/user_texts.h"

namespace {

void AppendTwoDigits(std::u16string& out, std::int64_t value) { AppendDecimal(out, value, 2); }

void AppendNumberedLine(std::u16string& out, TextId label, std::int64_t value) {
  out += UserText(label);
  AppendDecimal(out, value);
  out += u"\r\n";
}

// The reference identifier of a stratum-1 server (a four-letter source such
// as GPS or NICT) in the ANSI code page: at most four characters, ending at
// the first zero character, so that an identifier padded with zero bytes
// shows without them.
std::u16string ReferenceIdText(const NtpPacket& reply, NtpPlatform& platform) {
  const std::span<const std::uint8_t> bytes(reply.bytes.data() + NtpReferenceIdAt, NtpReferenceIdBytes);
  std::u16string text = platform.DecodeAnsi(bytes);
  text.resize(std::min(text.size(), NtpReferenceIdBytes));
  const std::size_t zero = text.find(u'\0');
  if (zero != std::u16string::npos) text.resize(zero);
  return text;
}

std::u16string HeaderBlock(const NtpPacket& reply, NtpPlatform& platform) {
  std::u16string block = UserText(TextId::NtpPacketMarker);
  AppendNumberedLine(block, TextId::NtpLeapIndicatorLabel, LeapIndicator(reply));
  AppendNumberedLine(block, TextId::NtpVersionNumberLabel, VersionNumber(reply));
  block += UserText(TextId::NtpModeLabel);
  AppendDecimal(block, Mode(reply));
  block += UserText(TextId::NtpStratumLabel);
  AppendDecimal(block, Stratum(reply));
  block += u"\r\n";
  AppendNumberedLine(block, TextId::NtpPrecisionLabel, Precision(reply));
  if (Stratum(reply) == 1)
    block += UserText(TextId::NtpReferenceIdLabel) + ReferenceIdText(reply, platform) + u"\r\n";
  block += RootLine(UserText(TextId::NtpRootDelayLabel), GetBigEndian32(reply, NtpRootDelayAt));
  block += RootLine(UserText(TextId::NtpRootDispersionLabel), GetBigEndian32(reply, NtpRootDispersionAt));
  block += UserText(TextId::NtpPacketMarker);
  block += u"\r\n";
  return block;
}

// The calendar time of a point in time, milliseconds included.
std::optional<LocalTime> CalendarOf(const UnixMicroTime& time, NtpPlatform& platform) {
  std::optional<LocalTime> calendar = platform.ToLocalCalendar(time.seconds);
  if (calendar) calendar->milliseconds = static_cast<std::uint16_t>(time.microseconds / 1000);
  return calendar;
}

std::u16string TimeLine(TextId label, const UnixMicroTime& time, NtpPlatform& platform) {
  const std::optional<LocalTime> calendar = CalendarOf(time, platform);
  std::u16string line(UserText(label));
  line += u" : ";
  line += calendar ? CalendarText(*calendar) : UserText(TextId::NtpNoCalendar);
  line += u"\r\n";
  return line;
}

}  // namespace

std::u16string OffsetLine(std::int64_t offsetMicroseconds) {
  // |theta| in unsigned arithmetic: defined for every 64-bit value.
  const std::uint64_t magnitude = offsetMicroseconds < 0 ? 0 - static_cast<std::uint64_t>(offsetMicroseconds)
                                                         : static_cast<std::uint64_t>(offsetMicroseconds);
  std::u16string line;
  AppendDecimal(line, static_cast<std::int64_t>(magnitude / 1'000'000u));
  line += u".";
  AppendDecimal(line, static_cast<std::int64_t>(magnitude % 1'000'000u), 6);
  line += UserText(offsetMicroseconds > 0 ? TextId::NtpClockBehind : TextId::NtpClockAhead);
  return line;
}

std::u16string RootLine(std::u16string_view label, std::uint32_t fixed16_16) {
  const FixedPointSeconds value = FromFixed16_16(fixed16_16);
  std::u16string line(label);
  AppendDecimal(line, value.seconds);
  line += u".";
  AppendDecimal(line, value.microseconds, 6);
  line += UserText(TextId::NtpSecondsUnit);
  return line;
}

std::u16string CalendarText(const LocalTime& time) {
  std::u16string text;
  AppendDecimal(text, time.year);
  text += u"/";
  AppendDecimal(text, time.month);
  text += u"/";
  AppendDecimal(text, time.day);
  text += u" ";
  AppendTwoDigits(text, time.hour);
  text += u":";
  AppendTwoDigits(text, time.minute);
  text += u":";
  AppendTwoDigits(text, time.second);
  text += u".";
  AppendDecimal(text, time.milliseconds, 3);
  return text;
}

namespace {

int Analyze(std::span<const std::uint8_t> received, const NtpSentRequest& sent,
            const std::optional<UtcTime>& arrival, NtpReport& report, bool apply, NtpPlatform& platform) {
  const NtpPacket reply = NtpPacketFromReceived(received);

  // A zero first word (also what an empty datagram leaves) is no packet at
  // all: nothing of it is worth showing.
  if (FirstWord(reply) == 0) {
    report.Append(UserText(TextId::NtpInvalidPacket));
    return NtpReplyRefused;
  }

  // Show what came before judging it, so that a refused reply can be read.
  report.Append(UserText(TextId::NtpReceived));
  report.Append(HeaderBlock(reply, platform));

  if (const std::optional<NtpCheck> failed = CheckNtpReply(reply, received.size(), sent.transmit)) {
    report.Append(FailedCheckLine(*failed, reply, received.size()));
    return NtpReplyRefused;
  }

  // T1 and T4 are the local clock's own readings; T4 picks the NTP era of
  // the server's T2 and T3. The originate timestamp only matched the random
  // transmit value: it holds no time.
  const UnixMicroTime t1 = ToUnixMicroTime(sent.sendTime);
  const UnixMicroTime t4 = ToUnixMicroTime(arrival ? *arrival : platform.ReadUtcClock());
  const UnixMicroTime t2 = UnixMicroTimeFromNtp(GetTimestamp(reply, NtpReceiveTimestampAt), t4.seconds);
  const UnixMicroTime t3 = UnixMicroTimeFromNtp(GetTimestamp(reply, NtpTransmitTimestampAt), t4.seconds);
  const std::int64_t offset = NtpOffsetMicroseconds(t1, t2, t3, t4);
  report.Append(OffsetLine(offset));

  report.Append(TimeLine(TextId::NtpLocalT1Label, t1, platform));
  report.Append(TimeLine(TextId::NtpServerT2Label, t2, platform));
  report.Append(TimeLine(TextId::NtpServerT3Label, t3, platform));
  report.Append(TimeLine(TextId::NtpLocalT4Label, t4, platform));

  // The corrected time: the clock read again now plus the offset, that is
  // the server's time at this moment as the exchange estimates it.
  const UnixMicroTime now = ToUnixMicroTime(platform.ReadUtcClock());
  const UnixMicroTime corrected = FromMicroseconds(ToMicroseconds(now) + offset);
  const std::optional<LocalTime> newLocal = CalendarOf(corrected, platform);
  std::u16string newLocalLine = UserText(TextId::NtpNewLocalTimeLabel);
  newLocalLine += newLocal ? CalendarText(*newLocal) : UserText(TextId::NtpNoCalendar);
  newLocalLine += u"\r\n";
  report.Append(newLocalLine);

  if (!apply) return NtpReplyUsed;
  if (!newLocal) {
    report.Append(UserText(TextId::NtpNoCorrectedTime));
    return NtpClockNotSet;
  }
  // Twice: the first call can be converted with the daylight-saving state of
  // the old time; the second one sees the state of the new time and decides.
  platform.SetLocalClock(*newLocal);
  if (!platform.SetLocalClock(*newLocal)) {
    report.Append(UserText(TextId::NtpSetClockFailed));
    return NtpClockNotSet;
  }
  report.Append(UserText(TextId::NtpSetClockDone));
  return NtpReplyUsed;
}

}  // namespace

int AnalyzeNtpReply(std::span<const std::uint8_t> received, const NtpSentRequest& sent, NtpReport& report,
                    bool apply, NtpPlatform& platform) {
  return Analyze(received, sent, std::nullopt, report, apply, platform);
}

int AnalyzeNtpReply(std::span<const std::uint8_t> received, const NtpSentRequest& sent,
                    const UtcTime& arrival, NtpReport& report, bool apply, NtpPlatform& platform) {
  return Analyze(received, sent, arrival, report, apply, platform);
}
