// Winsock's start and what queries give without it. This process starts
// Winsock only inside the tests that say so, and ends it again there, so
// every other test sees the socket layer unstarted, as the clock does after
// its start failed or after WSACleanup at its close.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "ntp/ntp_exchange_win.h"
#include "ntp/ntp_report.h"
#include "ntp_test_servers.h"

namespace {

struct Outcome {
  std::int32_t result;
  std::wstring report;
};

Outcome Query(const wchar_t* server) {
  char16_t buffer[NtpReportUnits];
  NtpReport report(buffer, NtpReportUnits);
  const std::int32_t result = QueryNtpServer(server, report, false);
  return {result, AsWide(report.Text())};
}

// How a query fails while Winsock is not started: Windows refuses at the
// resolver with WSANOTINITIALISED (code 2). Wine 8 differs: its resolver
// works without WSAStartup, and socket() is the first call that refuses,
// with the same error (code 3, the socket line).
struct NotStarted {
  std::int32_t result;
  std::wstring report;
};
NotStarted ExpectedWithoutStart() {
  const std::wstring code = std::to_wstring(WSANOTINITIALISED);
  if (RunningUnderWine()) return {3, L"socket error (" + code + L") : ソケットの作成に失敗した！\r\n"};
  return {2, L"getaddrinfo error (" + code + L") : IPアドレスを取得できない！\r\n"};
}

TEST(NtpWithoutNetworking, EveryQueryFailsWithNotInitialised) {
  const NotStarted expected = ExpectedWithoutStart();
  for (const wchar_t* server : {L"127.0.0.1", L"::1"}) {
    const Outcome outcome = Query(server);
    EXPECT_EQ(outcome.result, expected.result) << "server " << std::string(server, server + wcslen(server));
    EXPECT_EQ(outcome.report, expected.report);
  }
}

// WSAStartup refuses version 0.0 with WSAVERNOTSUPPORTED; StartNetworking
// returns that failure, whose text the clock shows, and the socket layer
// stays unstarted.
TEST(NtpWithoutNetworking, AVersionThatWinsockRefusesReturnsItsFailure) {
  const std::optional<NetworkStartFailure> failure = StartNetworking(0, 0);
  ASSERT_EQ(failure, std::optional(NetworkStartFailure::VersionNotSupported));
  EXPECT_STREQ(AsWide(NetworkStartFailureText(*failure)),
               L"Winsock Startup Error: サポートされていないバージョン");
  EXPECT_EQ(Query(L"127.0.0.1").report, ExpectedWithoutStart().report);
}

TEST(NtpWithoutNetworking, AfterTheStartQueriesRunAndAfterTheCleanupTheyFailAgain) {
  ASSERT_EQ(StartNetworking(2, 2), std::nullopt) << "Winsock did not start";
  const Outcome started = Query(L"quenmo-started.invalid");
  EXPECT_EQ(started.result, 2);
  EXPECT_EQ(started.report.find(std::to_wstring(WSANOTINITIALISED)), std::wstring::npos) << "started now";
  // A numeric address reaches the exchange: a reply from the server.
  const std::optional<std::wstring> net = LocalNtpNet();
  EXPECT_TRUE(net.has_value()) << NoLocalNtpServers;
  if (net) {
    const std::wstring server = LocalNtpAddress(*net, ChronyHost);
    EXPECT_EQ(Query(server.c_str()).result, 0) << MissingNtpServer(server);
  }
  WSACleanup();
  EXPECT_EQ(Query(L"127.0.0.1").report, ExpectedWithoutStart().report);
}

}  // namespace
