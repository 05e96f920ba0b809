#include "ntp/ntp_packet.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

TEST(NtpPacketBytes, WordsAreBigEndianByBytes) {
  NtpPacket packet;
  PutBigEndian32(packet, 4, 0x01020304u);
  EXPECT_EQ(packet.bytes[4], 0x01);
  EXPECT_EQ(packet.bytes[5], 0x02);
  EXPECT_EQ(packet.bytes[6], 0x03);
  EXPECT_EQ(packet.bytes[7], 0x04);
  EXPECT_EQ(packet.bytes[3], 0x00);
  EXPECT_EQ(packet.bytes[8], 0x00);
  EXPECT_EQ(GetBigEndian32(packet, 4), 0x01020304u);

  // The high bit survives both ways (no sign extension of a byte).
  PutBigEndian32(packet, 44, 0xFEDCBA98u);
  EXPECT_EQ(packet.bytes[44], 0xFE);
  EXPECT_EQ(packet.bytes[47], 0x98);
  EXPECT_EQ(GetBigEndian32(packet, 44), 0xFEDCBA98u);
}

TEST(NtpPacketBytes, TimestampIsSecondsWordThenFractionWord) {
  NtpPacket packet;
  PutTimestamp(packet, NtpReceiveTimestampAt, NtpTimestamp{0xE0000001u, 0x80000002u});
  const std::array<std::uint8_t, 8> expected = {0xE0, 0x00, 0x00, 0x01, 0x80, 0x00, 0x00, 0x02};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(packet.bytes[32 + i], expected[i]) << "byte " << 32 + i;
  EXPECT_EQ(GetTimestamp(packet, NtpReceiveTimestampAt), (NtpTimestamp{0xE0000001u, 0x80000002u}));
}

struct HeaderCase {
  const char* name;
  std::array<std::uint8_t, 4> bytes;
  unsigned leap, version, mode, stratum;
  int precision;
};

TEST(NtpPacketHeader, FieldsOfTheFirstWord) {
  const HeaderCase cases[] = {
      {"typical server reply", {0x24, 0x02, 0x06, 0xE9}, 0, 4, 4, 2, -23},
      {"leap alarm kiss-o'-death", {0xE4, 0x00, 0x00, 0x00}, 3, 4, 4, 0, 0},
      {"client request", {0x23, 0x00, 0x00, 0x00}, 0, 4, 3, 0, 0},
      {"every bit set", {0xFF, 0xFF, 0xFF, 0xFF}, 3, 7, 7, 255, -1},
      {"version 3 stratum 15", {0x5C, 0x0F, 0x0A, 0x7F}, 1, 3, 4, 15, 127},
      {"most negative precision", {0x9C, 0x01, 0x00, 0x80}, 2, 3, 4, 1, -128},
  };
  for (const HeaderCase& c : cases) {
    NtpPacket packet;
    for (std::size_t i = 0; i < 4; ++i) packet.bytes[i] = c.bytes[i];
    EXPECT_EQ(LeapIndicator(packet), c.leap) << c.name;
    EXPECT_EQ(VersionNumber(packet), c.version) << c.name;
    EXPECT_EQ(Mode(packet), c.mode) << c.name;
    EXPECT_EQ(Stratum(packet), c.stratum) << c.name;
    EXPECT_EQ(Precision(packet), c.precision) << c.name;
  }
}

TEST(NtpPacketFromReceived, PadsAShortDatagramWithZerosAndKeepsTheFirst48Bytes) {
  std::vector<std::uint8_t> bytes(68);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);

  const NtpPacket whole = NtpPacketFromReceived(bytes);
  for (std::size_t i = 0; i < NtpPacketBytes; ++i) EXPECT_EQ(whole.bytes[i], i + 1) << "byte " << i;

  const NtpPacket shortOne = NtpPacketFromReceived(std::span(bytes).first(40));
  for (std::size_t i = 0; i < 40; ++i) EXPECT_EQ(shortOne.bytes[i], i + 1) << "byte " << i;
  for (std::size_t i = 40; i < NtpPacketBytes; ++i) EXPECT_EQ(shortOne.bytes[i], 0) << "byte " << i;

  const NtpPacket empty = NtpPacketFromReceived({});
  for (std::size_t i = 0; i < NtpPacketBytes; ++i) EXPECT_EQ(empty.bytes[i], 0) << "byte " << i;
}

struct RequestCase {
  const char* name;
  std::uint64_t transmitBits;
  std::array<std::uint8_t, 8> wire;  // bytes 40 to 47
  NtpTimestamp transmit;
};

// The request carries the 64 bits it is given, the high half in the seconds
// word, both words big-endian; nothing else but byte 0.
TEST(NtpRequest, IsByte0x23ThenZerosThenTheTransmitBits) {
  const RequestCase cases[] = {
      {"zero", 0, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0}},
      {"every bit set",
       ~std::uint64_t{0},
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       {0xFFFFFFFFu, 0xFFFFFFFFu}},
      {"distinct bytes",
       0x0123456789ABCDEFu,
       {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF},
       {0x01234567u, 0x89ABCDEFu}},
      {"only the top bit", 0x8000000000000000u, {0x80, 0, 0, 0, 0, 0, 0, 0}, {0x80000000u, 0}},
      {"only the bottom bit", 1, {0, 0, 0, 0, 0, 0, 0, 0x01}, {0, 1}},
      {"the top bit of the fraction word",
       0x0000000080000000u,
       {0, 0, 0, 0, 0x80, 0, 0, 0},
       {0, 0x80000000u}},
  };
  for (const RequestCase& c : cases) {
    const NtpPacket request = BuildNtpRequest(c.transmitBits);
    EXPECT_EQ(request.bytes[0], 0x23) << c.name;
    for (std::size_t i = 1; i < NtpTransmitTimestampAt; ++i)
      EXPECT_EQ(request.bytes[i], 0) << c.name << ", byte " << i;
    for (std::size_t i = 0; i < 8; ++i)
      EXPECT_EQ(request.bytes[NtpTransmitTimestampAt + i], c.wire[i]) << c.name << ", byte " << 40 + i;
    EXPECT_EQ(TransmitTimestamp(request), c.transmit) << c.name;
  }
}

}  // namespace
