#include "ntp/ntp_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ntp_fakes.h"

namespace {

using ntp_test::At;
using ntp_test::Reply;

constexpr std::int64_t Now = 1'757'203'200;  // 2025-09-07 00:00:00 UTC
// The request's transmit timestamp: random bits (read as a time, early 1984).
constexpr NtpTimestamp Sent{0x9E3779B9u, 0x7F4A7C15u};
// The local time when it left, which the request no longer carries.
const UtcTime SentAt{Now, 250'000'000};

// A reply that passes every check.
Reply GoodReply() {
  Reply reply;
  reply.originate = Sent;
  reply.receive = At(Now + 1, 760'000);
  reply.transmit = At(Now + 1, 770'000);
  return reply;
}

TEST(NtpReplyChecks, AGoodReplyPassesAll) {
  const NtpPacket packet = GoodReply().Packet();
  EXPECT_TRUE(HasPacketLength(48));
  EXPECT_TRUE(IsServerMode(packet));
  EXPECT_TRUE(HasKnownVersion(packet));
  EXPECT_TRUE(AnswersRequest(packet, Sent));
  EXPECT_TRUE(IsNotKissOfDeath(packet));
  EXPECT_TRUE(HasUsableStratum(packet));
  EXPECT_TRUE(HasSynchronisedLeap(packet));
  EXPECT_TRUE(HasReceiveTimestamp(packet));
  EXPECT_TRUE(HasTransmitTimestamp(packet));
  EXPECT_EQ(CheckNtpReply(packet, 48, Sent), std::nullopt);
}

TEST(NtpReplyChecks, PacketLengthIsExactly48) {
  for (std::size_t bytes : {0u, 1u, 4u, 40u, 47u, 49u, 68u, 120u})
    EXPECT_FALSE(HasPacketLength(bytes)) << bytes;
  EXPECT_TRUE(HasPacketLength(48));
}

TEST(NtpReplyChecks, ModeIsServer) {
  for (unsigned mode = 0; mode < 8; ++mode) {
    Reply reply = GoodReply();
    reply.mode = mode;
    EXPECT_EQ(IsServerMode(reply.Packet()), mode == 4) << "mode " << mode;
  }
}

TEST(NtpReplyChecks, VersionIsOneToFour) {
  for (unsigned version = 0; version < 8; ++version) {
    Reply reply = GoodReply();
    reply.version = version;
    EXPECT_EQ(HasKnownVersion(reply.Packet()), version >= 1 && version <= 4) << "version " << version;
  }
}

TEST(NtpReplyChecks, StratumZeroIsAKissAndSixteenOrMoreIsUnusable) {
  for (unsigned stratum : {0u, 1u, 2u, 15u, 16u, 17u, 255u}) {
    Reply reply = GoodReply();
    reply.stratum = stratum;
    EXPECT_EQ(IsNotKissOfDeath(reply.Packet()), stratum != 0) << "stratum " << stratum;
    EXPECT_EQ(HasUsableStratum(reply.Packet()), stratum <= 15) << "stratum " << stratum;
  }
}

TEST(NtpReplyChecks, LeapIndicatorThreeIsAnAlarm) {
  for (unsigned leap = 0; leap < 4; ++leap) {
    Reply reply = GoodReply();
    reply.leap = leap;
    EXPECT_EQ(HasSynchronisedLeap(reply.Packet()), leap != 3) << "leap " << leap;
  }
}

TEST(NtpReplyChecks, OriginateMustMatchBothWordsOfWhatWasSent) {
  Reply reply = GoodReply();
  reply.originate = NtpTimestamp{Sent.seconds + 1, Sent.fraction};
  EXPECT_FALSE(AnswersRequest(reply.Packet(), Sent)) << "seconds word differs";
  reply.originate = NtpTimestamp{Sent.seconds, Sent.fraction ^ 1u};
  EXPECT_FALSE(AnswersRequest(reply.Packet(), Sent)) << "fraction word differs";
  reply.originate = NtpTimestamp{};
  EXPECT_FALSE(AnswersRequest(reply.Packet(), Sent)) << "zero originate";
  // The random bits happened to give a zero seconds word: a value like any
  // other.
  reply.originate = NtpTimestamp{0, 0x80000000u};
  EXPECT_TRUE(AnswersRequest(reply.Packet(), NtpTimestamp{0, 0x80000000u}));
}

struct OriginateCase {
  const char* name;
  NtpTimestamp originate;
  bool answers;
};

// The reply must echo the random value that was sent, and nothing that a
// sender could work out from the time: the local time of sending (what the
// request carried when it held the clock) is refused like any other value.
TEST(NtpReplyChecks, OnlyTheRandomValueSentAnswersTheRequest) {
  const OriginateCase cases[] = {
      {"the random value sent", Sent, true},
      {"the local time of sending", NtpTimestampFromUtc(SentAt), false},
      {"the local time of sending, whole seconds", NtpTimestamp{NtpTimestampFromUtc(SentAt).seconds, 0},
       false},
      {"the random value's words swapped", NtpTimestamp{Sent.fraction, Sent.seconds}, false},
      {"the random seconds word with the time's fraction",
       NtpTimestamp{Sent.seconds, NtpTimestampFromUtc(SentAt).fraction}, false},
      {"the server's own receive time", At(Now + 1, 760'000), false},
  };
  for (const OriginateCase& c : cases) {
    Reply reply = GoodReply();
    reply.originate = c.originate;
    EXPECT_EQ(AnswersRequest(reply.Packet(), Sent), c.answers) << c.name;
    EXPECT_EQ(CheckNtpReply(reply.Packet(), 48, Sent),
              c.answers ? std::nullopt : std::optional<NtpCheck>(NtpCheck::Originate))
        << c.name;
  }
}

TEST(NtpReplyChecks, TimestampsAreZeroOnlyWhenBothWordsAre) {
  Reply reply = GoodReply();
  reply.receive = NtpTimestamp{0, 1};
  reply.transmit = NtpTimestamp{0, 0x10000000u};
  EXPECT_TRUE(HasReceiveTimestamp(reply.Packet())) << "the first fraction of 2036 is a time";
  EXPECT_TRUE(HasTransmitTimestamp(reply.Packet()));
  reply.receive = NtpTimestamp{};
  reply.transmit = NtpTimestamp{};
  EXPECT_FALSE(HasReceiveTimestamp(reply.Packet()));
  EXPECT_FALSE(HasTransmitTimestamp(reply.Packet()));
}

struct FirstFailureCase {
  const char* name;
  std::function<void(Reply&)> change;
  std::size_t bytes;
  NtpCheck expected;
};

TEST(CheckNtpReply, NamesTheFirstFailedCheck) {
  const std::vector<FirstFailureCase> cases = {
      {"short datagram", [](Reply&) {}, 40, NtpCheck::Length},
      {"client packet echoed",
       [](Reply& r) {
         r.mode = 3;
       },
       48, NtpCheck::Mode},
      {"version 5",
       [](Reply& r) {
         r.version = 5;
       },
       48, NtpCheck::Version},
      {"forged originate",
       [](Reply& r) {
         r.originate.fraction += 1;
       },
       48, NtpCheck::Originate},
      {"kiss-o'-death",
       [](Reply& r) {
         r.stratum = 0;
       },
       48, NtpCheck::KissOfDeath},
      {"stratum 16",
       [](Reply& r) {
         r.stratum = 16;
       },
       48, NtpCheck::Stratum},
      {"leap 3",
       [](Reply& r) {
         r.leap = 3;
       },
       48, NtpCheck::Leap},
      {"zero receive",
       [](Reply& r) {
         r.receive = {};
       },
       48, NtpCheck::ReceiveTimestamp},
      {"zero transmit",
       [](Reply& r) {
         r.transmit = {};
       },
       48, NtpCheck::TransmitTimestamp},
      // A real kiss-o'-death: alarm, stratum 0, no times; named by its code.
      {"kiss with alarm and no times",
       [](Reply& r) {
         r.leap = 3;
         r.stratum = 0;
         r.receive = {};
         r.transmit = {};
       },
       48, NtpCheck::KissOfDeath},
      // What an unsynchronised server sends: both alarms, the stratum named.
      {"leap 3 and stratum 16",
       [](Reply& r) {
         r.leap = 3;
         r.stratum = 16;
       },
       48, NtpCheck::Stratum},
      {"zero receive and transmit",
       [](Reply& r) {
         r.receive = {};
         r.transmit = {};
       },
       48, NtpCheck::ReceiveTimestamp},
      // A forged kiss is named as forged, not obeyed as a kiss.
      {"forged kiss",
       [](Reply& r) {
         r.stratum = 0;
         r.originate = {};
       },
       48, NtpCheck::Originate},
  };
  for (const FirstFailureCase& c : cases) {
    Reply reply = GoodReply();
    c.change(reply);
    EXPECT_EQ(CheckNtpReply(reply.Packet(), c.bytes, Sent), c.expected) << c.name;
  }
}

TEST(KissCode, FourCharactersWithUnprintableBytesShownAsQuestionMarks) {
  Reply reply = GoodReply();
  reply.stratum = 0;
  const std::uint8_t rate[4] = {'R', 'A', 'T', 'E'};
  std::copy_n(rate, 4, reply.referenceId);
  EXPECT_EQ(KissCode(reply.Packet()), u"RATE");
  const std::uint8_t odd[4] = {'X', 0x00, 0x7F, 0xC0};
  std::copy_n(odd, 4, reply.referenceId);
  EXPECT_EQ(KissCode(reply.Packet()), u"X???");
  // The printable range is space to '~', both included.
  const std::uint8_t bounds[4] = {' ', '~', 0x1F, 0x7F};
  std::copy_n(bounds, 4, reply.referenceId);
  EXPECT_EQ(KissCode(reply.Packet()), u" ~??");
}

}  // namespace
