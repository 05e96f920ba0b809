#include "ntp/ntp_packet.h"

#include <algorithm>
#include <cassert>

std::uint32_t GetBigEndian32(const NtpPacket& packet, std::size_t offset) {
  assert(offset + 4 <= NtpPacketBytes);
  const std::uint8_t* p = packet.bytes.data() + offset;
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

void PutBigEndian32(NtpPacket& packet, std::size_t offset, std::uint32_t value) {
  assert(offset + 4 <= NtpPacketBytes);
  std::uint8_t* p = packet.bytes.data() + offset;
  p[0] = static_cast<std::uint8_t>(value >> 24);
  p[1] = static_cast<std::uint8_t>(value >> 16);
  p[2] = static_cast<std::uint8_t>(value >> 8);
  p[3] = static_cast<std::uint8_t>(value);
}

NtpTimestamp GetTimestamp(const NtpPacket& packet, std::size_t offset) {
  return NtpTimestamp{GetBigEndian32(packet, offset), GetBigEndian32(packet, offset + 4)};
}

void PutTimestamp(NtpPacket& packet, std::size_t offset, NtpTimestamp timestamp) {
  PutBigEndian32(packet, offset, timestamp.seconds);
  PutBigEndian32(packet, offset + 4, timestamp.fraction);
}

NtpPacket NtpPacketFromReceived(std::span<const std::uint8_t> received) {
  NtpPacket packet;
  std::copy_n(received.begin(), std::min(received.size(), NtpPacketBytes), packet.bytes.begin());
  return packet;
}

std::uint32_t FirstWord(const NtpPacket& packet) { return GetBigEndian32(packet, 0); }
unsigned LeapIndicator(const NtpPacket& packet) { return FirstWord(packet) >> 30; }
unsigned VersionNumber(const NtpPacket& packet) { return (FirstWord(packet) >> 27) & 7u; }
unsigned Mode(const NtpPacket& packet) { return (FirstWord(packet) >> 24) & 7u; }
unsigned Stratum(const NtpPacket& packet) { return (FirstWord(packet) >> 16) & 0xFFu; }
int Precision(const NtpPacket& packet) {
  // The low byte as a two's-complement 8-bit number.
  return static_cast<std::int8_t>(FirstWord(packet) & 0xFFu);
}

NtpPacket BuildNtpRequest(std::uint64_t transmitBits) {
  NtpPacket request;
  request.bytes[0] = NtpRequestFirstByte;
  const NtpTimestamp transmit{static_cast<std::uint32_t>(transmitBits >> 32),
                              static_cast<std::uint32_t>(transmitBits)};
  PutTimestamp(request, NtpTransmitTimestampAt, transmit);
  return request;
}
