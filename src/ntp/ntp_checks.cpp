#include "ntp/ntp_checks.h"

#include <cstdint>

#include "base/decimal_text.h"
#include "res/user_texts.h"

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
      line = UserText(TextId::NtpLengthHead);
      AppendDecimal(line, static_cast<std::int64_t>(receivedBytes));
      line += UserText(TextId::NtpLengthTail);
      break;
    case NtpCheck::Mode:
      line = UserText(TextId::NtpNotServerMode);
      break;
    case NtpCheck::Version:
      line = UserText(TextId::NtpUnknownVersion);
      break;
    case NtpCheck::Originate:
      line = UserText(TextId::NtpOriginateMismatch);
      break;
    case NtpCheck::KissOfDeath:
      line = UserText(TextId::NtpKissOfDeathHead) + KissCode(reply) + UserText(TextId::NtpKissOfDeathTail);
      break;
    case NtpCheck::Stratum:
      line = UserText(TextId::NtpUnusableStratum);
      break;
    case NtpCheck::Leap:
      line = UserText(TextId::NtpUnsynchronisedServer);
      break;
    case NtpCheck::ReceiveTimestamp:
      line = UserText(TextId::NtpNoReceiveTimestamp);
      break;
    case NtpCheck::TransmitTimestamp:
      line = UserText(TextId::NtpNoTransmitTimestamp);
      break;
  }
  return line;
}
