#include "ntp/ntp_exchange.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ntp_fakes.h"

namespace {

using ntp_test::ReportBuffer;

struct ErrorCase {
  NtpQueryResult result;
  std::int32_t lastError;
  std::u16string line;
};

TEST(AppendNtpQueryError, OneLinePerFailedStepWithTheSocketError) {
  const ErrorCase cases[] = {
      {NtpQueryResolveFailed, 11001, u"getaddrinfo error (11001) : IPアドレスを取得できない！\r\n"},
      {NtpQueryResolveFailed, 10093, u"getaddrinfo error (10093) : IPアドレスを取得できない！\r\n"},
      {NtpQuerySocketFailed, 10047, u"socket error (10047) : ソケットの作成に失敗した！\r\n"},
      {NtpQueryConnectFailed, 10051, u"connect error (10051) : サーバーに接続できなかった！\r\n"},
      {NtpQuerySendFailed, 10065, u"send error (10065) : NTPパケットの送信に失敗しました！\r\n"},
      {NtpQueryShutdownFailed, 10057,
       u"shutdown error (10057) : ソケットのシャットダウンに失敗しました！\r\n"},
      {NtpQueryReceiveFailed, 10060, u"recv error (10060) : NTPパケットの受信に失敗しました！\r\n"},
      {NtpQueryReceiveFailed, 10054, u"recv error (10054) : NTPパケットの受信に失敗しました！\r\n"},
      {NtpQueryReceiveFailed, 10040, u"recv error (10040) : NTPパケットの受信に失敗しました！\r\n"},
      {NtpQueryTimeoutOptionFailed, 10022,
       u"set socket option error (10022) : タイムアウトの設定に失敗した！\r\n"},
      {NtpQueryReceiveFailed, -1, u"recv error (-1) : NTPパケットの受信に失敗しました！\r\n"},
      // The generator's NTSTATUS, a negative number for an error:
      // STATUS_UNSUCCESSFUL (0xC0000001) and STATUS_INVALID_PARAMETER (0xC000000D).
      {NtpQueryRandomFailed, -1073741823,
       u"BCryptGenRandom error (-1073741823) : 送信する乱数を取得できない！\r\n"},
      {NtpQueryRandomFailed, -1073741811,
       u"BCryptGenRandom error (-1073741811) : 送信する乱数を取得できない！\r\n"},
  };
  for (const ErrorCase& c : cases) {
    ReportBuffer report;
    AppendNtpQueryError(report.report, c.result, c.lastError);
    EXPECT_EQ(report.Text(), c.line) << c.result << " " << c.lastError;
  }
}

TEST(AppendNtpQueryError, NothingForAReplyOrAnUnknownCode) {
  ReportBuffer report;
  AppendNtpQueryError(report.report, NtpQueryReplied, 0);
  AppendNtpQueryError(report.report, static_cast<NtpQueryResult>(1), 0);
  EXPECT_EQ(report.Text(), u"");
}

TEST(AppendNtpConnectedLine, NamesTheHostOnItsOwnLine) {
  ReportBuffer report;
  AppendNtpConnectedLine(report.report, u"ntp-a2.nict.go.jp");
  EXPECT_EQ(report.Text(), u"NTPサーバーに接続しました\r\nntp-a2.nict.go.jp\r\n");

  // A failed reverse lookup leaves the host text empty: the line stays.
  ReportBuffer empty;
  AppendNtpConnectedLine(empty.report, u"");
  EXPECT_EQ(empty.Text(), u"NTPサーバーに接続しました\r\n\r\n");
}

TEST(AppendNtpConnectedLine, ThenAnErrorIsTheReportOfAFailedSend) {
  ReportBuffer report;
  AppendNtpConnectedLine(report.report, u"2001:db8::123");
  AppendNtpQueryError(report.report, NtpQuerySendFailed, 10065);
  EXPECT_EQ(report.Text(),
            u"NTPサーバーに接続しました\r\n2001:db8::123\r\n"
            u"send error (10065) : NTPパケットの送信に失敗しました！\r\n");
}

TEST(NetworkStartFailureText, OneTextPerStartUpFailure) {
  EXPECT_EQ(std::u16string(NetworkStartFailureText(NetworkStartFailure::SystemNotReady)),
            u"Winsock Startup Error: 現在ネットワークサービスは利用不可");
  EXPECT_EQ(std::u16string(NetworkStartFailureText(NetworkStartFailure::VersionNotSupported)),
            u"Winsock Startup Error: サポートされていないバージョン");
  EXPECT_EQ(std::u16string(NetworkStartFailureText(NetworkStartFailure::InProgress)),
            u"Winsock Startup Error: 現在運用中");
  EXPECT_EQ(std::u16string(NetworkStartFailureText(NetworkStartFailure::ProcessLimit)),
            u"Winsock Startup Error: 同時に使用できる数の限界");
  EXPECT_EQ(std::u16string(NetworkStartFailureText(NetworkStartFailure::BadAddress)),
            u"Winsock Startup Error: 不正なアドレス(wsaData)");
}

}  // namespace
