#include "ntp/ntp_packet.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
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
  UtcTime now;
  std::uint32_t secondsWord;
  std::uint32_t fractionWord;
};

TEST(NtpRequest, IsByte0x23ThenZerosThenTheTransmitTimestamp) {
  const RequestCase cases[] = {
      {"Unix epoch", {0, 0}, 0x83AA7E80u, 0},
      {"2025-09-07 00:00:00.25 UTC", {1'757'203'200, 250'000'000}, 0xEC674980u, 0x40000000u},
      {"half a second", {1'757'203'200, 500'000'000}, 0xEC674980u, 0x80000000u},
      {"one nanosecond", {1'757'203'200, 1}, 0xEC674980u, 4u},
      {"the largest nanosecond count", {1'757'203'200, 999'999'999}, 0xEC674980u, 4'294'967'291u},
      {"last second of NTP era 0", {2'085'978'495, 0}, 0xFFFFFFFFu, 0},
      {"2036 wrap: era 1 starts", {2'085'978'496, 0}, 0u, 0},
      {"past the 32-bit Unix limit of 2038", {2'147'483'648, 0}, 61'505'152u, 0},
  };
  for (const RequestCase& c : cases) {
    const NtpPacket request = BuildNtpRequest(c.now);
    EXPECT_EQ(request.bytes[0], 0x23) << c.name;
    for (std::size_t i = 1; i < NtpTransmitTimestampAt; ++i)
      EXPECT_EQ(request.bytes[i], 0) << c.name << ", byte " << i;
    EXPECT_EQ(GetBigEndian32(request, 40), c.secondsWord) << c.name;
    EXPECT_EQ(GetBigEndian32(request, 44), c.fractionWord) << c.name;
    EXPECT_EQ(TransmitTimestamp(request), (NtpTimestamp{c.secondsWord, c.fractionWord})) << c.name;
  }
}

TEST(NtpRequest, FractionOf999999999NanosecondsOnTheWire) {
  const NtpPacket request = BuildNtpRequest(UtcTime{1'757'203'200, 999'999'999});
  // 4,294,967,291 = 0xFFFFFFFB
  EXPECT_EQ(request.bytes[44], 0xFF);
  EXPECT_EQ(request.bytes[45], 0xFF);
  EXPECT_EQ(request.bytes[46], 0xFF);
  EXPECT_EQ(request.bytes[47], 0xFB);
}

}  // namespace
