#pragma once

// The SNTP packet on the wire and the client request.
//
// Every multi-byte field is big-endian. The fields are read and written byte
// by byte through the helpers below, never by laying a struct over the bytes,
// so the host's byte order and padding never matter.
//
//   0                   1                   2                   3
//   0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1
//  +-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+
//  |LI | VN  |Mode |    Stratum    |     Poll      |   Precision   |  0
//  +-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+
//  |                 Root Delay (unsigned 16.16 s)                 |  4
//  +-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+
//  |              Root Dispersion (unsigned 16.16 s)               |  8
//  +-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+
//  |          Reference Identifier (kiss code at stratum 0)        | 12
//  +-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+
//  |                   Reference Timestamp (64)                    | 16
//  +-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+
//  |      Originate Timestamp (64): the transmit value we sent     | 24
//  +-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+
//  |          Receive Timestamp (64): T2, request arrived          | 32
//  +-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+
//  |           Transmit Timestamp (64): T3, reply left             | 40
//  +-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+
//                                                                    48
//
// LI: leap indicator (3 = clock not synchronised), VN: version number,
// Mode: 3 = client, 4 = server. Precision is a signed power of two in
// seconds. A timestamp is two words: whole seconds since 1900-01-01 00:00 UTC
// (wrapping every 2^32 s, first in 2036) and the fraction in units of 2^-32 s.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "ntp/ntp_time.h"

inline constexpr std::size_t NtpPacketBytes = 48;

inline constexpr std::size_t NtpRootDelayAt = 4;
inline constexpr std::size_t NtpRootDispersionAt = 8;
inline constexpr std::size_t NtpReferenceIdAt = 12;
inline constexpr std::size_t NtpReferenceIdBytes = 4;
inline constexpr std::size_t NtpReferenceTimestampAt = 16;
inline constexpr std::size_t NtpOriginateTimestampAt = 24;
inline constexpr std::size_t NtpReceiveTimestampAt = 32;
inline constexpr std::size_t NtpTransmitTimestampAt = 40;

// Byte 0 of the request: leap indicator 0, version 4, mode 3 (client).
inline constexpr std::uint8_t NtpRequestFirstByte = 0x23;
inline constexpr unsigned NtpClientMode = 3;
inline constexpr unsigned NtpServerMode = 4;

struct NtpPacket {
  std::array<std::uint8_t, NtpPacketBytes> bytes{};
};

// Big-endian access to the packet's bytes; offset + width must lie inside
// the 48 bytes.
std::uint32_t GetBigEndian32(const NtpPacket& packet, std::size_t offset);
void PutBigEndian32(NtpPacket& packet, std::size_t offset, std::uint32_t value);
NtpTimestamp GetTimestamp(const NtpPacket& packet, std::size_t offset);
void PutTimestamp(NtpPacket& packet, std::size_t offset, NtpTimestamp timestamp);

// The packet as the socket delivered it: the first 48 received bytes, and
// zero for every byte that did not come.
NtpPacket NtpPacketFromReceived(std::span<const std::uint8_t> received);

// The header fields of bytes 0 to 3, read as one 32-bit word.
std::uint32_t FirstWord(const NtpPacket& packet);
unsigned LeapIndicator(const NtpPacket& packet);  // bits 31-30 of the first word
unsigned VersionNumber(const NtpPacket& packet);  // bits 29-27
unsigned Mode(const NtpPacket& packet);           // bits 26-24
unsigned Stratum(const NtpPacket& packet);        // bits 23-16, unsigned
int Precision(const NtpPacket& packet);           // bits 7-0, signed

// The client request: byte 0 is 0x23, the transmit timestamp holds
// transmitBits (the high half in the seconds word), and every other byte is
// zero. The exchange passes 64 random bits, not the time: the request then
// tells the network nothing of this machine's clock, and a forged reply
// cannot guess the value it must echo. The caller keeps
// TransmitTimestamp(request) to match the reply's originate timestamp
// against it, and the local time of sending apart from it (T1).
NtpPacket BuildNtpRequest(std::uint64_t transmitBits);
inline NtpTimestamp TransmitTimestamp(const NtpPacket& packet) {
  return GetTimestamp(packet, NtpTransmitTimestampAt);
}
