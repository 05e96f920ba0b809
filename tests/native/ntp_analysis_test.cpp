#include "ntp/ntp_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ios>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ntp/ntp_exchange.h"
#include "ntp_fakes.h"
#include "res/user_texts.h"

namespace {

using ntp_test::At;
using ntp_test::FakePlatform;
using ntp_test::Reply;
using ntp_test::ReportBuffer;
using ntp_test::Utc;

constexpr std::int64_t S = 1'757'203'200;          // 2025-09-07 00:00:00 UTC, 09:00:00 in Tokyo (a Sunday)
constexpr std::int64_t Era1Start = 2'085'978'496;  // 2036-02-07 06:28:16 UTC
constexpr std::int64_t Last32BitSecond = 2'147'483'647;  // 2038-01-19 03:14:07 UTC

// Random bits as the request's transmit timestamp. Read as a time they lie
// in early 1984, within half an NTP era of the exchange: taken for T1, they
// would give an offset of some 41 years.
constexpr NtpTimestamp RandomTransmit{0x9E3779B9u, 0x7F4A7C15u};

// One exchange against the fake platform: the request's random transmit
// value and the local time it was sent at (T1), the reply's times (echoing
// the transmit value), and the two local clock readings (T4, then the one
// the corrected time is built on).
struct Exchange {
  NtpTimestamp transmit = RandomTransmit;
  UtcTime sent = Utc(S, 250'000);
  Reply reply;
  FakePlatform platform;
  ReportBuffer report;

  Exchange() {
    reply.originate = transmit;
    reply.receive = At(S + 1, 760'000);
    reply.transmit = At(S + 1, 770'000);
    platform.clock = {Utc(S, 270'000), Utc(S, 300'000)};
  }
  NtpSentRequest Sent() const { return NtpSentRequest{transmit, sent}; }
  int Run(bool apply) { return RunBytes(reply.Bytes(), apply); }
  int RunBytes(const std::vector<std::uint8_t>& bytes, bool apply) {
    return AnalyzeNtpReply(bytes, Sent(), report.report, apply, platform);
  }
  std::u16string Text() const { return report.Text(); }
};

bool Contains(const std::u16string& text, std::u16string_view part) {
  return text.find(part) != std::u16string::npos;
}

bool EndsWith(const std::u16string& text, std::u16string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// ---------------------------------------------------------------------------
// The whole report of a good exchange, as the dialog shows it.

TEST(AnalyzeNtpReply, GoldenReportOfAStratumOneReplyInTokyo) {
  Exchange x;
  x.reply.stratum = 1;
  const std::uint8_t gps[4] = {'G', 'P', 'S', 0};
  std::copy_n(gps, 4, x.reply.referenceId);
  x.reply.rootDelay = 0x00000042u;
  x.reply.rootDispersion = 0x00008000u;
  AppendNtpConnectedLine(x.report.report, u"127.0.0.2");

  EXPECT_EQ(x.Run(true), NtpReplyUsed);

  EXPECT_EQ(x.Text(),
            u"NTPサーバーに接続しました\r\n"
            u"127.0.0.2\r\n"
            u"NTPパケット受信完了！\r\n"
            u"\r\n"
            u"*** NTP Packet ***\r\n"
            u"Leap Indicator : 0\r\n"
            u"Version Number : 4\r\n"
            u"Mode 4 , Stratum 1\r\n"
            u"Precision -20\r\n"
            u"Reference ID : GPS\r\n"
            u"Root Delay : 0.001007s\r\n"
            u"Root Dispersion : 0.500000s\r\n"
            u"*** NTP Packet ***\r\n"
            u"\r\n"
            u"1.505000秒遅れています！\r\n"
            u"\r\n"
            u"Local T1 time : 2025/9/7 09:00:00.250\r\n"
            u"NTP T2 time : 2025/9/7 09:00:01.760\r\n"
            u"NTP T3 time : 2025/9/7 09:00:01.770\r\n"
            u"Local T4 time : 2025/9/7 09:00:00.270\r\n"
            u"\r\n"
            u"New Local time : 2025/9/7 09:00:01.805\r\n"
            u"\r\n"
            u"時刻を同期しました！\r\n");
  // The clock is set to the second reading plus the offset, twice.
  ASSERT_EQ(x.platform.setCalls.size(), 2u);
  for (const LocalTime& set : x.platform.setCalls) {
    EXPECT_EQ(set.year, 2025);
    EXPECT_EQ(set.month, 9);
    EXPECT_EQ(set.dayOfWeek, 0);
    EXPECT_EQ(set.day, 7);
    EXPECT_EQ(set.hour, 9);
    EXPECT_EQ(set.minute, 0);
    EXPECT_EQ(set.second, 1);
    EXPECT_EQ(set.milliseconds, 805);
  }
  EXPECT_EQ(x.platform.clockReads, 2u);
}

// ---------------------------------------------------------------------------
// A reply that fails one check: what came, then one line, then nothing.

struct RefusedCase {
  const char* name;
  std::function<void(Reply&)> change;
  std::size_t bytes;  // of the datagram as it arrived
  std::u16string line;
};

TEST(AnalyzeNtpReply, EachCheckRefusesTheReplyAlone) {
  const std::vector<RefusedCase> cases = {
      {"kiss-o'-death RATE",
       [](Reply& r) {
         r.stratum = 0;
         const std::uint8_t code[4] = {'R', 'A', 'T', 'E'};
         std::copy_n(code, 4, r.referenceId);
       },
       48, u"NTPサーバーに時刻の提供を断られました！(Kiss-o'-Death : RATE)\r\n"},
      {"kiss-o'-death DENY",
       [](Reply& r) {
         r.stratum = 0;
         const std::uint8_t code[4] = {'D', 'E', 'N', 'Y'};
         std::copy_n(code, 4, r.referenceId);
       },
       48, u"NTPサーバーに時刻の提供を断られました！(Kiss-o'-Death : DENY)\r\n"},
      // The code as shown: a zero byte in the text would end the dialog's
      // text there. (\? keeps "??)" from reading as a trigraph.)
      {"kiss-o'-death with unprintable bytes",
       [](Reply& r) {
         r.stratum = 0;
         const std::uint8_t code[4] = {'X', 0x00, 0x7F, 0xC0};
         std::copy_n(code, 4, r.referenceId);
       },
       48, u"NTPサーバーに時刻の提供を断られました！(Kiss-o'-Death : X\?\?\?)\r\n"},
      {"forged originate seconds",
       [](Reply& r) {
         r.originate.seconds -= 1;
       },
       48, u"NTPパケットの送信元時刻が送信した時刻と一致しません！\r\n"},
      {"forged originate fraction",
       [](Reply& r) {
         r.originate.fraction ^= 0x100u;
       },
       48, u"NTPパケットの送信元時刻が送信した時刻と一致しません！\r\n"},
      {"leap indicator 3",
       [](Reply& r) {
         r.leap = 3;
       },
       48, u"NTPサーバーの時刻が同期していません！(Leap Indicator 3)\r\n"},
      {"stratum 16",
       [](Reply& r) {
         r.stratum = 16;
       },
       48, u"NTPサーバーの階層(Stratum)が1から15の範囲にありません！\r\n"},
      {"mode 3",
       [](Reply& r) {
         r.mode = 3;
       },
       48, u"NTPパケットがサーバーの応答(Mode 4)ではありません！\r\n"},
      {"40 bytes", [](Reply&) {}, 40, u"NTPパケットの長さが48バイトではありません！(40バイト受信)\r\n"},
      {"68 bytes", [](Reply&) {}, 68, u"NTPパケットの長さが48バイトではありません！(68バイト受信)\r\n"},
      {"version 0",
       [](Reply& r) {
         r.version = 0;
       },
       48, u"NTPパケットのバージョンが1から4の範囲にありません！\r\n"},
      {"version 5",
       [](Reply& r) {
         r.version = 5;
       },
       48, u"NTPパケットのバージョンが1から4の範囲にありません！\r\n"},
      {"zero receive timestamp",
       [](Reply& r) {
         r.receive = {};
       },
       48, u"NTPパケットの受信時刻(T2)が0です！\r\n"},
      {"zero transmit timestamp",
       [](Reply& r) {
         r.transmit = {};
       },
       48, u"NTPパケットの送信時刻(T3)が0です！\r\n"},
  };
  const std::u16string closingMarker = u"*** NTP Packet ***\r\n\r\n";
  for (const RefusedCase& c : cases) {
    Exchange x;
    c.change(x.reply);
    std::vector<std::uint8_t> bytes = x.reply.Bytes();
    bytes.resize(c.bytes, 0xA5);  // a longer datagram carries more bytes

    EXPECT_EQ(x.RunBytes(bytes, true), NtpReplyRefused) << c.name;

    const std::u16string text = x.Text();
    EXPECT_EQ(text.rfind(UserText(TextId::NtpReceived), 0), 0u)
        << c.name << ": the received line comes first";
    const std::size_t headerEnd =
        text.find(closingMarker, std::u16string_view(UserText(TextId::NtpReceived)).size() + 1);
    ASSERT_NE(headerEnd, std::u16string::npos) << c.name << ": the header block is kept";
    EXPECT_EQ(text.substr(headerEnd + closingMarker.size()), c.line)
        << c.name << ": one line names the check";
    EXPECT_EQ(x.platform.clockReads, 0u) << c.name << ": no offset, no times";
    EXPECT_TRUE(x.platform.setCalls.empty()) << c.name << ": the clock is not touched";
  }
}

TEST(AnalyzeNtpReply, RefusedKissShowsTheWholeHeader) {
  Exchange x;
  x.reply.leap = 3;
  x.reply.stratum = 0;
  x.reply.poll = 0;
  x.reply.precision = 0;
  const std::uint8_t code[4] = {'R', 'A', 'T', 'E'};
  std::copy_n(code, 4, x.reply.referenceId);
  x.reply.receive = {};
  x.reply.transmit = {};

  EXPECT_EQ(x.Run(true), NtpReplyRefused);
  EXPECT_EQ(x.Text(),
            u"NTPパケット受信完了！\r\n"
            u"\r\n"
            u"*** NTP Packet ***\r\n"
            u"Leap Indicator : 3\r\n"
            u"Version Number : 4\r\n"
            u"Mode 4 , Stratum 0\r\n"
            u"Precision 0\r\n"
            u"Root Delay : 0.000000s\r\n"
            u"Root Dispersion : 0.000000s\r\n"
            u"*** NTP Packet ***\r\n"
            u"\r\n"
            u"NTPサーバーに時刻の提供を断られました！(Kiss-o'-Death : RATE)\r\n");
}

TEST(AnalyzeNtpReply, ZeroFirstWordKeepsItsOwnLineAlone) {
  for (const bool apply : {false, true}) {
    Exchange x;
    std::vector<std::uint8_t> bytes = x.reply.Bytes();
    bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0;
    EXPECT_EQ(x.RunBytes(bytes, apply), NtpReplyRefused) << "apply " << apply;
    EXPECT_EQ(x.Text(), u"NTPパケットが有効ではありません！\r\n\r\n") << "apply " << apply;
    EXPECT_EQ(x.platform.clockReads, 0u);
    EXPECT_TRUE(x.platform.setCalls.empty());
  }
}

TEST(AnalyzeNtpReply, AnEmptyDatagramReadsAsAZeroFirstWord) {
  Exchange x;
  EXPECT_EQ(x.RunBytes({}, true), NtpReplyRefused);
  EXPECT_EQ(x.Text(), u"NTPパケットが有効ではありません！\r\n\r\n");
  EXPECT_TRUE(x.platform.setCalls.empty());
}

// ---------------------------------------------------------------------------
// Header lines.

TEST(AnalyzeNtpReply, ReferenceLineOnlyAtStratumOne) {
  Exchange one;
  one.reply.stratum = 1;
  const std::uint8_t gps[4] = {'G', 'P', 'S', 0};
  std::copy_n(gps, 4, one.reply.referenceId);
  one.Run(false);
  EXPECT_TRUE(
      Contains(one.Text(), u"Mode 4 , Stratum 1\r\nPrecision -20\r\nReference ID : GPS\r\nRoot Delay"));

  Exchange two;
  two.reply.stratum = 2;
  std::copy_n(gps, 4, two.reply.referenceId);
  two.Run(false);
  EXPECT_FALSE(Contains(two.Text(), u"Reference ID"));
  EXPECT_TRUE(Contains(two.Text(), u"Precision -20\r\nRoot Delay"));
}

TEST(AnalyzeNtpReply, ReferenceIdIsThePlatformsAnsiTextOfFourBytes) {
  Exchange x;
  x.reply.stratum = 1;
  const std::uint8_t kana[4] = {0xB1, 0xB2, '1', 0};  // half-width katakana in code page 932
  std::copy_n(kana, 4, x.reply.referenceId);
  x.Run(false);
  EXPECT_TRUE(Contains(x.Text(), u"Reference ID : ｱｲ1\r\n"));

  // A zero first byte: the reference is empty, and its line is still shown.
  Exchange empty;
  empty.reply.stratum = 1;
  const std::uint8_t zeroFirst[4] = {0, 'P', 'S', 0};
  std::copy_n(zeroFirst, 4, empty.reply.referenceId);
  empty.Run(false);
  EXPECT_TRUE(Contains(empty.Text(), u"Precision -20\r\nReference ID : \r\nRoot Delay : "));

  // Whatever the conversion returns, at most four characters are shown and
  // the text ends at the first zero character.
  struct Wordy : FakePlatform {
    std::u16string DecodeAnsi(std::span<const std::uint8_t>) override { return u"ABCDEF"; }
  };
  struct Padded : FakePlatform {
    std::u16string DecodeAnsi(std::span<const std::uint8_t>) override { return std::u16string(u"AB\0D", 4); }
  };
  Wordy wordy;
  wordy.clock = x.platform.clock;
  ReportBuffer wordyReport;
  AnalyzeNtpReply(x.reply.Bytes(), x.Sent(), wordyReport.report, false, wordy);
  EXPECT_TRUE(Contains(wordyReport.Text(), u"Reference ID : ABCD\r\n"));

  Padded padded;
  padded.clock = x.platform.clock;
  ReportBuffer paddedReport;
  AnalyzeNtpReply(x.reply.Bytes(), x.Sent(), paddedReport.report, false, padded);
  EXPECT_TRUE(Contains(paddedReport.Text(), u"Reference ID : AB\r\n"));
}

TEST(AnalyzeNtpReply, RootDelayAndDispersionWords) {
  const struct {
    std::uint32_t word;
    std::u16string shown;
  } cases[] = {{0x00010000u, u"1.000000s"},
               {0x00008000u, u"0.500000s"},
               {0x00000042u, u"0.001007s"},
               {0x0000FFFFu, u"0.999984s"},
               {0xFFFFFFFFu, u"65535.999984s"}};
  for (const auto& c : cases) {
    Exchange x;
    x.reply.rootDelay = c.word;
    x.reply.rootDispersion = 0x00010000u - 1 - (c.word & 0xFFFFu);  // a different word
    x.Run(false);
    EXPECT_TRUE(Contains(x.Text(), u"Root Delay : " + c.shown + u"\r\n")) << std::hex << c.word;
    Exchange y;
    y.reply.rootDispersion = c.word;
    y.Run(false);
    EXPECT_TRUE(Contains(y.Text(), u"Root Dispersion : " + c.shown + u"\r\n")) << std::hex << c.word;
  }
}

// ---------------------------------------------------------------------------
// The offset and the corrected time.

struct OffsetCase {
  const char* name;
  // Seconds after S and microseconds: T1 (sent), T2 = T3 (server), T4.
  UnixMicroTime t1, t23, t4;
  std::u16string offsetLine;
  std::u16string newLocal;  // the second clock reading is S + 0.3 s
};

TEST(AnalyzeNtpReply, OffsetLineAndCorrectedTime) {
  const std::vector<OffsetCase> cases = {
      {"clocks agree (10.9, 11.0, 11.0, 11.1)",
       {10, 900'000},
       {11, 0},
       {11, 100'000},
       u"0.000000秒進んでいます！\r\n\r\n",
       u"2025/9/7 09:00:00.300"},
      {"+1.5 s: the local clock is behind",
       {0, 0},
       {1, 600'000},
       {0, 200'000},
       u"1.500000秒遅れています！\r\n\r\n",
       u"2025/9/7 09:00:01.800"},
      {"-0.25 s: the local clock is ahead",
       {0, 0},
       {-1, 850'000},
       {0, 200'000},
       u"0.250000秒進んでいます！\r\n\r\n",
       u"2025/9/7 09:00:00.050"},
      {"-1 us",
       {0, 0},
       {0, 99'999},
       {0, 200'000},
       u"0.000001秒進んでいます！\r\n\r\n",
       u"2025/9/7 09:00:00.299"},
      {"+7200 s: the local clock two hours slow",
       {0, 0},
       {7200, 100'000},
       {0, 200'000},
       u"7200.000000秒遅れています！\r\n\r\n",
       u"2025/9/7 11:00:00.300"},
  };
  for (const OffsetCase& c : cases) {
    Exchange x;
    x.sent = Utc(S + c.t1.seconds, static_cast<std::uint32_t>(c.t1.microseconds));
    x.reply.receive = x.reply.transmit =
        At(S + c.t23.seconds, static_cast<std::uint32_t>(c.t23.microseconds));
    x.platform.clock = {Utc(S + c.t4.seconds, static_cast<std::uint32_t>(c.t4.microseconds)),
                        Utc(S, 300'000)};

    EXPECT_EQ(x.Run(false), NtpReplyUsed) << c.name;
    const std::u16string text = x.Text();
    EXPECT_TRUE(Contains(text, u"*** NTP Packet ***\r\n\r\n" + c.offsetLine + u"Local T1 time : ")) << c.name;
    EXPECT_TRUE(EndsWith(text, u"\r\nNew Local time : " + c.newLocal + u"\r\n")) << c.name;
  }
}

TEST(AnalyzeNtpReply, CorrectedTimeIsTheSecondReadingPlusTheOffset) {
  Exchange x;  // offset +1.505 s
  x.platform.clock = {Utc(S, 270'000), Utc(S + 60, 0)};
  x.Run(false);
  EXPECT_TRUE(EndsWith(x.Text(), u"\r\nNew Local time : 2025/9/7 09:01:01.505\r\n"));
  EXPECT_TRUE(Contains(x.Text(), u"Local T4 time : 2025/9/7 09:00:00.270\r\n"));
}

// T4 from the caller: the reply's arrival as read right after the receive.
// The report is the one the clock would give with that first reading, and
// the clock is read once, for the corrected time.
TEST(AnalyzeNtpReply, AnArrivalGivenByTheCallerIsT4) {
  Exchange fromClock;
  fromClock.platform.clock = {Utc(S, 270'000), Utc(S + 60, 0)};
  fromClock.Run(false);

  Exchange given;
  given.platform.clock = {Utc(S + 60, 0)};
  AnalyzeNtpReply(given.reply.Bytes(), given.Sent(), Utc(S, 270'000), given.report.report, false,
                  given.platform);
  EXPECT_EQ(given.Text(), fromClock.Text());
  EXPECT_TRUE(Contains(given.Text(), u"Local T4 time : 2025/9/7 09:00:00.270\r\n"));
  EXPECT_EQ(given.platform.clockReads, 1u);
}

TEST(AnalyzeNtpReply, ARefusedReplyWithAnArrivalReadsNoClock) {
  Exchange x;
  x.reply.mode = 3;
  EXPECT_EQ(AnalyzeNtpReply(x.reply.Bytes(), x.Sent(), Utc(S, 270'000), x.report.report, true, x.platform),
            NtpReplyRefused);
  EXPECT_EQ(x.platform.clockReads, 0u);
  EXPECT_TRUE(x.platform.setCalls.empty());
}

// ---------------------------------------------------------------------------
// The request's random transmit value and the kept send time.

struct EchoCase {
  const char* name;
  std::function<NtpTimestamp(const Exchange&)> originate;  // what the reply echoes
  int expected;
};

// The reply is held to the random value that was sent, not to anything that
// can be worked out from the local clock.
TEST(AnalyzeNtpReply, OnlyAReplyEchoingTheRandomValueSentIsUsed) {
  const std::vector<EchoCase> cases = {
      {"the random value sent",
       [](const Exchange& x) {
         return x.transmit;
       },
       NtpReplyUsed},
      {"the local time of sending instead",
       [](const Exchange& x) {
         return NtpTimestampFromUtc(x.sent);
       },
       NtpReplyRefused},
      {"the local time of sending to the microsecond",
       [](const Exchange&) {
         return At(S, 250'000);
       },
       NtpReplyRefused},
      {"the random value of another request",
       [](const Exchange& x) {
         return NtpTimestamp{x.transmit.seconds, x.transmit.fraction + 1};
       },
       NtpReplyRefused},
  };
  for (const EchoCase& c : cases) {
    Exchange x;
    x.reply.originate = c.originate(x);
    EXPECT_EQ(x.Run(true), c.expected) << c.name;
    const std::u16string text = x.Text();
    if (c.expected == NtpReplyUsed) {
      EXPECT_TRUE(Contains(text, u"1.505000秒遅れています！")) << c.name;
      EXPECT_EQ(x.platform.setCalls.size(), 2u) << c.name;
    } else {
      EXPECT_TRUE(EndsWith(text,
                           u"*** NTP Packet ***\r\n\r\n"
                           u"NTPパケットの送信元時刻が送信した時刻と一致しません！\r\n"))
          << c.name;
      EXPECT_TRUE(x.platform.setCalls.empty()) << c.name;
    }
  }
}

struct TransmitCase {
  const char* name;
  NtpTimestamp transmit;
};

// T1 is the local time kept when the request left; the random transmit
// value, echoed as the originate, never enters the offset or the times.
TEST(AnalyzeNtpReply, T1IsTheKeptSendTimeWhateverTheTransmitValue) {
  const TransmitCase cases[] = {
      {"bits that read as 1984", RandomTransmit},
      {"zero", {0, 0}},
      {"every bit set", {0xFFFFFFFFu, 0xFFFFFFFFu}},
      {"a seconds word half an era from the exchange",
       {NtpTimestampFromUtc(Utc(S, 0)).seconds ^ 0x80000000u, 0}},
      {"a time an hour before sending", At(S - 3600, 250'000)},
      {"a time a second after sending", At(S + 1, 250'000)},
  };
  for (const TransmitCase& c : cases) {
    Exchange x;
    x.transmit = c.transmit;
    x.reply.originate = c.transmit;

    EXPECT_EQ(x.Run(false), NtpReplyUsed) << c.name;
    // ((1.76 - 0.25) + (1.77 - 0.27)) / 2 with T1 = S + 0.25 s.
    EXPECT_TRUE(Contains(x.Text(),
                         u"1.505000秒遅れています！\r\n\r\n"
                         u"Local T1 time : 2025/9/7 09:00:00.250\r\n"
                         u"NTP T2 time : 2025/9/7 09:00:01.760\r\n"))
        << c.name;
    EXPECT_TRUE(EndsWith(x.Text(), u"\r\nNew Local time : 2025/9/7 09:00:01.805\r\n")) << c.name;
    ASSERT_FALSE(x.platform.calendarRequests.empty()) << c.name;
    EXPECT_EQ(x.platform.calendarRequests[0], S) << c.name << ": the calendar was asked for T1";
  }
}

// The kept time goes in to the microsecond, cut, not rounded: the send time
// is read in 100 ns steps.
TEST(AnalyzeNtpReply, TheKeptSendTimeIsCutToWholeMicroseconds) {
  Exchange x;
  x.sent = UtcTime{S, 250'999'900};  // T1 = S + 0.250999 s
  x.reply.receive = x.reply.transmit = At(S, 260'000);
  x.platform.clock = {Utc(S, 271'000), Utc(S, 300'000)};
  EXPECT_EQ(x.Run(false), NtpReplyUsed);
  // ((0.260000 - 0.250999) + (0.260000 - 0.271000)) / 2 = -0.0009995, cut to
  // -0.000999; a T1 rounded up to 0.251 would give -0.001000.
  EXPECT_TRUE(
      Contains(x.Text(), u"0.000999秒進んでいます！\r\n\r\nLocal T1 time : 2025/9/7 09:00:00.250\r\n"));
}

// ---------------------------------------------------------------------------
// Setting the clock.

TEST(AnalyzeNtpReply, WithoutApplyTheClockIsNotSet) {
  Exchange x;
  EXPECT_EQ(x.Run(false), NtpReplyUsed);
  EXPECT_TRUE(x.platform.setCalls.empty());
  EXPECT_TRUE(EndsWith(x.Text(), u"\r\nNew Local time : 2025/9/7 09:00:01.805\r\n"));
}

struct SetCase {
  const char* name;
  std::vector<bool> results;  // of the first and the second SetLocalTime
  int expected;
  std::u16string end;
};

TEST(AnalyzeNtpReply, TheSecondOfTwoSetCallsDecides) {
  const std::u16string failed =
      u"\r\n時刻の同期に失敗しました！\r\n管理者権限で実行すると成功するかもしれません！\r\n";
  const std::u16string done = u"\r\n時刻を同期しました！\r\n";
  const std::vector<SetCase> cases = {
      {"both succeed", {true, true}, NtpReplyUsed, done},
      {"both fail: no privilege", {false, false}, NtpClockNotSet, failed},
      {"the first fails, the second succeeds", {false, true}, NtpReplyUsed, done},
      {"the first succeeds, the second fails", {true, false}, NtpClockNotSet, failed},
  };
  for (const SetCase& c : cases) {
    Exchange x;
    x.platform.setResults = c.results;
    EXPECT_EQ(x.Run(true), c.expected) << c.name;
    EXPECT_TRUE(EndsWith(x.Text(), u"\r\nNew Local time : 2025/9/7 09:00:01.805\r\n" + c.end)) << c.name;
    ASSERT_EQ(x.platform.setCalls.size(), 2u) << c.name;
    EXPECT_EQ(std::memcmp(&x.platform.setCalls[0], &x.platform.setCalls[1], sizeof(LocalTime)), 0) << c.name;
  }
}

TEST(AnalyzeNtpReply, ATimeWithoutCalendarDateIsShownAsSuchAndNotSet) {
  // The local clock five seconds after the Unix epoch and a server ten
  // seconds behind: the server's times and the corrected time lie before
  // 1970, which the calendar conversion refuses.
  Exchange x;
  x.sent = Utc(5, 0);
  x.reply.receive = x.reply.transmit = At(-5, 100'000);
  x.platform.clock = {Utc(5, 200'000), Utc(5, 300'000)};

  EXPECT_EQ(x.Run(true), NtpClockNotSet);
  const std::u16string text = x.Text();
  EXPECT_TRUE(Contains(text,
                       u"10.000000秒進んでいます！\r\n\r\n"
                       u"Local T1 time : 1970/1/1 09:00:05.000\r\n"
                       u"NTP T2 time : (日時に変換できません)\r\n"
                       u"NTP T3 time : (日時に変換できません)\r\n"
                       u"Local T4 time : 1970/1/1 09:00:05.200\r\n"
                       u"\r\nNew Local time : (日時に変換できません)\r\n"
                       u"\r\n時刻の同期に失敗しました！\r\n修正後の時刻を日時に変換できませんでした！\r\n"));
  EXPECT_TRUE(x.platform.setCalls.empty());
}

// ---------------------------------------------------------------------------
// Both sides of the NTP era boundary (2036) and of the 32-bit Unix limit
// (2038), with the local clock there.

struct EraCase {
  const char* name;
  std::int64_t clock;  // the local clock when the request leaves (whole second)
  int serverAhead;     // +2 or -2 seconds
  std::u16string lines;
};

TEST(AnalyzeNtpReply, EraBoundariesOnBothSides) {
  const std::vector<EraCase> cases = {
      {"a second before the 2036 wrap, server 2 s ahead in the next era", Era1Start - 1, +2,
       u"2.000000秒遅れています！\r\n\r\n"
       u"Local T1 time : 2036/2/7 15:28:15.000\r\n"
       u"NTP T2 time : 2036/2/7 15:28:17.100\r\n"
       u"NTP T3 time : 2036/2/7 15:28:17.100\r\n"
       u"Local T4 time : 2036/2/7 15:28:15.200\r\n"
       u"\r\nNew Local time : 2036/2/7 15:28:17.300\r\n"},
      {"a second after the 2036 wrap, server 2 s behind in the old era", Era1Start + 1, -2,
       u"2.000000秒進んでいます！\r\n\r\n"
       u"Local T1 time : 2036/2/7 15:28:17.000\r\n"
       u"NTP T2 time : 2036/2/7 15:28:15.100\r\n"
       u"NTP T3 time : 2036/2/7 15:28:15.100\r\n"
       u"Local T4 time : 2036/2/7 15:28:17.200\r\n"
       u"\r\nNew Local time : 2036/2/7 15:28:15.300\r\n"},
      {"a second before the 2038 limit, server 2 s ahead past it", Last32BitSecond - 1, +2,
       u"2.000000秒遅れています！\r\n\r\n"
       u"Local T1 time : 2038/1/19 12:14:06.000\r\n"
       u"NTP T2 time : 2038/1/19 12:14:08.100\r\n"
       u"NTP T3 time : 2038/1/19 12:14:08.100\r\n"
       u"Local T4 time : 2038/1/19 12:14:06.200\r\n"
       u"\r\nNew Local time : 2038/1/19 12:14:08.300\r\n"},
      {"past the 2038 limit, server 2 s behind before it", Last32BitSecond + 2, -2,
       u"2.000000秒進んでいます！\r\n\r\n"
       u"Local T1 time : 2038/1/19 12:14:09.000\r\n"
       u"NTP T2 time : 2038/1/19 12:14:07.100\r\n"
       u"NTP T3 time : 2038/1/19 12:14:07.100\r\n"
       u"Local T4 time : 2038/1/19 12:14:09.200\r\n"
       u"\r\nNew Local time : 2038/1/19 12:14:07.300\r\n"},
  };
  for (const EraCase& c : cases) {
    Exchange x;
    x.sent = Utc(c.clock, 0);
    // Symmetric 0.1 s legs: T2 = T3 = T1 + 0.1 s + offset, T4 = T1 + 0.2 s.
    const std::int64_t server = c.clock + c.serverAhead;
    x.reply.receive = x.reply.transmit = At(server, 100'000);
    x.platform.clock = {Utc(c.clock, 200'000), Utc(c.clock, 300'000)};

    EXPECT_EQ(x.Run(true), NtpReplyUsed) << c.name;
    const std::u16string text = x.Text();
    EXPECT_TRUE(EndsWith(text, c.lines + u"\r\n時刻を同期しました！\r\n")) << c.name;
    // The calendar saw the server's times in their own era, in 64 bits.
    EXPECT_EQ(x.platform.calendarRequests.at(1), server) << c.name;
    ASSERT_EQ(x.platform.setCalls.size(), 2u) << c.name;
  }
}

TEST(AnalyzeNtpReply, ASendTimeAtThe2036EraStartIsT1) {
  // The request left at 2036-02-07 06:28:16.5 UTC, where the seconds word of
  // the time is 0; T1 is the kept time, whatever the random value read as.
  Exchange x;
  x.sent = Utc(Era1Start, 500'000);
  ASSERT_EQ(NtpTimestampFromUtc(x.sent).seconds, 0u);
  x.reply.receive = x.reply.transmit = At(Era1Start, 600'000);
  x.platform.clock = {Utc(Era1Start, 700'000), Utc(Era1Start, 800'000)};

  EXPECT_EQ(x.Run(false), NtpReplyUsed);
  EXPECT_TRUE(Contains(x.Text(), u"Local T1 time : 2036/2/7 15:28:16.500\r\n"));
  EXPECT_TRUE(Contains(x.Text(), u"0.000000秒進んでいます！"));
}

}  // namespace
