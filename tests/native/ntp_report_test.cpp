#include "ntp/ntp_report.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ntp/ntp_analysis.h"
#include "ntp/ntp_exchange.h"
#include "ntp_fakes.h"
#include "res/user_texts.h"

namespace {

// A buffer of exactly capacity units, so that the sanitizers catch a write
// past it; every unit starts as a marker.
struct Buffer {
  explicit Buffer(std::size_t capacity) : units(capacity, u'#'), report(units.data(), units.size()) {}
  std::vector<char16_t> units;
  NtpReport report;
};

TEST(NtpReport, StartsEmptyAndAppendsPieceByPiece) {
  Buffer b(16);
  EXPECT_EQ(b.report.Length(), 0u);
  EXPECT_EQ(b.units[0], u'\0');
  b.report.Append(u"abc");
  b.report.Append(u"\r\n");
  EXPECT_EQ(b.report.View(), u"abc\r\n");
  EXPECT_EQ(std::u16string(b.report.Text()), u"abc\r\n");
  EXPECT_EQ(b.units[5], u'\0');
  b.report.Clear();
  EXPECT_EQ(b.report.View(), u"");
  EXPECT_EQ(b.units[0], u'\0');
}

struct BoundCase {
  const char* name;
  std::size_t capacity;
  std::vector<std::u16string> pieces;
  std::u16string kept;
};

TEST(NtpReport, NeverWritesPastItsBuffer) {
  const std::vector<BoundCase> cases = {
      {"fits exactly", 6, {u"abc", u"de"}, u"abcde"},
      {"one unit too many", 6, {u"abc", u"def"}, u"abcde"},
      {"later pieces are dropped", 6, {u"abcdefgh", u"xyz"}, u"abcde"},
      {"room for the terminator only", 1, {u"abc"}, u""},
      {"empty pieces", 4, {u"", u"a", u""}, u"a"},
      {"a surrogate pair is not split", 4, {u"ab\U0001F600"}, u"ab"},
      {"a pair that fits is kept", 5, {u"ab\U0001F600"}, u"ab\U0001F600"},
  };
  for (const BoundCase& c : cases) {
    Buffer b(c.capacity);
    for (const std::u16string& piece : c.pieces) b.report.Append(piece);
    EXPECT_EQ(b.report.View(), c.kept) << c.name;
    EXPECT_EQ(b.report.Length(), c.kept.size()) << c.name;
    EXPECT_EQ(b.units[c.kept.size()], u'\0') << c.name;
  }
}

TEST(NtpReport, ZeroCapacityHoldsNothing) {
  NtpReport report(nullptr, 0);
  report.Append(u"abc");
  EXPECT_EQ(report.Length(), 0u);
  EXPECT_EQ(std::u16string(report.Text()), u"");
}

TEST(NtpReport, AVeryLongHostTextNeverOverrunsTheDialogsBuffer) {
  // A host text far longer than any reverse lookup gives, then a whole
  // analysis and an error line: the text stops at the last unit.
  Buffer b(NtpReportUnits);
  const std::u16string host(100'000, u'h');
  AppendNtpConnectedLine(b.report, host);

  ntp_test::FakePlatform platform;
  platform.clock = {ntp_test::Utc(1'757'203'200, 270'000)};
  ntp_test::Reply reply;
  reply.originate = ntp_test::At(1'757'203'200, 250'000);
  reply.receive = reply.transmit = ntp_test::At(1'757'203'201, 0);
  AnalyzeNtpReply(reply.Bytes(), NtpSentRequest{reply.originate, ntp_test::Utc(1'757'203'200, 250'000)},
                  b.report, true, platform);
  AppendNtpQueryError(b.report, NtpQueryReceiveFailed, 10060);

  EXPECT_EQ(b.report.Length(), NtpReportUnits - 1);
  EXPECT_EQ(b.units[NtpReportUnits - 1], u'\0');
  EXPECT_EQ(b.report.View().substr(0, 16), u"NTPサーバーに接続しました\r\n");
  EXPECT_EQ(b.report.View().back(), u'h');
}

TEST(NtpReport, ALongestRealisticReportFitsWhole) {
  // A 511-character host text, every printed field at its widest and the
  // clock correction's failure text stay far below the buffer.
  Buffer b(NtpReportUnits);
  AppendNtpConnectedLine(b.report, std::u16string(511, u'h'));
  ntp_test::FakePlatform platform;
  platform.clock = {ntp_test::Utc(1'757'203'200, 270'000)};
  platform.setResults = {false, false};
  ntp_test::Reply reply;
  reply.leap = 2;
  reply.version = 4;
  reply.stratum = 1;
  reply.precision = -128;
  reply.rootDelay = reply.rootDispersion = 0xFFFFFFFFu;
  reply.originate = ntp_test::At(1'757'203'200, 250'000);
  reply.receive = reply.transmit = ntp_test::At(std::int64_t{1'757'203'200} + 0x7FFFFFFF, 999'999);
  const NtpSentRequest sent{reply.originate, ntp_test::Utc(1'757'203'200, 250'000)};
  EXPECT_EQ(AnalyzeNtpReply(reply.Bytes(), sent, b.report, true, platform), NtpClockNotSet);
  EXPECT_LT(b.report.Length(), NtpReportUnits / 4);
  EXPECT_TRUE(b.report.View().ends_with(UserText(TextId::NtpSetClockFailed)));
}

TEST(OffsetLine, AheadWhenZeroOrNegativeBehindWhenPositive) {
  EXPECT_EQ(OffsetLine(0), u"0.000000秒進んでいます！\r\n\r\n");
  EXPECT_EQ(OffsetLine(1), u"0.000001秒遅れています！\r\n\r\n");
  EXPECT_EQ(OffsetLine(-1), u"0.000001秒進んでいます！\r\n\r\n");
  EXPECT_EQ(OffsetLine(1'500'000), u"1.500000秒遅れています！\r\n\r\n");
  EXPECT_EQ(OffsetLine(-250'000), u"0.250000秒進んでいます！\r\n\r\n");
  EXPECT_EQ(OffsetLine(std::numeric_limits<std::int64_t>::min()),
            u"9223372036854.775808秒進んでいます！\r\n\r\n");
}

TEST(CalendarText, YearMonthDayBareTimeFieldsPadded) {
  EXPECT_EQ(CalendarText(LocalTime{2025, 9, 0, 7, 8, 5, 3, 42}), u"2025/9/7 08:05:03.042");
  EXPECT_EQ(CalendarText(LocalTime{2025, 12, 3, 31, 23, 59, 58, 999}), u"2025/12/31 23:59:58.999");
  EXPECT_EQ(CalendarText(LocalTime{1970, 1, 4, 1, 0, 0, 0, 0}), u"1970/1/1 00:00:00.000");
}

}  // namespace
