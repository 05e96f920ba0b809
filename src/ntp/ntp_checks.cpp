#include "ntp/ntp_checks.h"

#include <cstdint>

#include "ntp/ntp_report.h"

bool HasPacketLength(std::size_t receivedBytes) { return receivedBytes == NtpPacketBytes; }

bool IsServerMode(const NtpPacket& reply) { return Mode(reply) == NtpServerMode; }

bool HasKnownVersion(const NtpPacket& reply) {
  const unsigned version = VersionNumber(reply);
  return version >= 1 && version <= 4;
}

bool AnswersRequest(const NtpPacket& reply, NtpTimestamp sentTransmit) {
  return GetTimestamp(reply, NtpOriginateTimestampAt) == sentTransmit;
}

bool IsNotKissOfDeath(const NtpPacket& reply) { return Stratum(reply) != 0; }

bool HasUsableStratum(const NtpPacket& reply) { return Stratum(reply) <= 15; }

bool HasSynchronisedLeap(const NtpPacket& reply) { return LeapIndicator(reply) != 3; }

bool HasReceiveTimestamp(const NtpPacket& reply) {
  return GetTimestamp(reply, NtpReceiveTimestampAt) != NtpTimestamp{};
}

bool HasTransmitTimestamp(const NtpPacket& reply) {
  return GetTimestamp(reply, NtpTransmitTimestampAt) != NtpTimestamp{};
}

std::optional<NtpCheck> CheckNtpReply(const NtpPacket& reply, std::size_t receivedBytes,
                                      NtpTimestamp sentTransmit) {
  if (!HasPacketLength(receivedBytes)) return NtpCheck::Length;
  if (!IsServerMode(reply)) return NtpCheck::Mode;
  if (!HasKnownVersion(reply)) return NtpCheck::Version;
  if (!AnswersRequest(reply, sentTransmit)) return NtpCheck::Originate;
  if (!IsNotKissOfDeath(reply)) return NtpCheck::KissOfDeath;
  if (!HasUsableStratum(reply)) return NtpCheck::Stratum;
  if (!HasSynchronisedLeap(reply)) return NtpCheck::Leap;
  if (!HasReceiveTimestamp(reply)) return NtpCheck::ReceiveTimestamp;
  if (!HasTransmitTimestamp(reply)) return NtpCheck::TransmitTimestamp;
  return std::nullopt;
}

std::u16string KissCode(const NtpPacket& reply) {
  std::u16string code;
  for (std::size_t i = 0; i < NtpReferenceIdBytes; ++i) {
    const std::uint8_t byte = reply.bytes[NtpReferenceIdAt + i];
    code.push_back(byte >= 0x20 && byte <= 0x7E ? static_cast<char16_t>(byte) : u'?');
  }
  return code;
}

std::u16string FailedCheckLine(NtpCheck check, const NtpPacket& reply, std::size_t receivedBytes) {
  std::u16string line;
  switch (check) {
    case NtpCheck::Length:
      line = u"NTPパケットの長さが48バイトではありません！(";
      AppendDecimal(line, static_cast<std::int64_t>(receivedBytes));
      line += u"バイト受信)\r\n";
      break;
    case NtpCheck::Mode:
      line = u"NTPパケットがサーバーの応答(Mode 4)ではありません！\r\n";
      break;
    case NtpCheck::Version:
      line = u"NTPパケットのバージョンが1から4の範囲にありません！\r\n";
      break;
    case NtpCheck::Originate:
      line = u"NTPパケットの送信元時刻が送信した時刻と一致しません！\r\n";
      break;
    case NtpCheck::KissOfDeath:
      line = u"NTPサーバーに時刻の提供を断られました！(Kiss-o'-Death : " + KissCode(reply) + u")\r\n";
      break;
    case NtpCheck::Stratum:
      line = u"NTPサーバーの階層(Stratum)が1から15の範囲にありません！\r\n";
      break;
    case NtpCheck::Leap:
      line = u"NTPサーバーの時刻が同期していません！(Leap Indicator 3)\r\n";
      break;
    case NtpCheck::ReceiveTimestamp:
      line = u"NTPパケットの受信時刻(T2)が0です！\r\n";
      break;
    case NtpCheck::TransmitTimestamp:
      line = u"NTPパケットの送信時刻(T3)が0です！\r\n";
      break;
  }
  return line;
}
