// QueryNtpServer over the real Winsock against real servers on loopback:
// chronyd with this machine's time, chronyd two hours ahead, and the tests'
// responder with the replies that real servers seldom send (tools/test
// starts them all; see tests/servers/ntp_test_hosts.h).

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ios>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "ntp/ntp_exchange_win.h"
#include "ntp/ntp_report.h"
#include "ntp_report_reading.h"
#include "ntp_test_servers.h"
#include "render_test_support.h"
#include "screen_pixels.h"
#include "stand_in_window.h"

namespace {

using ntp_report::Lines;
using ntp_report::LocalNowMilliseconds;
using ntp_report::ParseUsedReply;
using ntp_report::UsedReply;

struct Outcome {
  std::int32_t result;
  std::wstring report;
  DWORD milliseconds;  // how long the call took
};

Outcome Query(const std::wstring& server, bool apply = false) {
  static char16_t buffer[NtpReportUnits];
  NtpReport report(buffer, NtpReportUnits);
  const ULONGLONG start = GetTickCount64();
  const std::int32_t result = QueryNtpServer(server.c_str(), report, apply);
  const auto took = static_cast<DWORD>(GetTickCount64() - start);
  return {result, std::wstring(AsWide(report.Text())), took};
}

// What the reverse lookup of the program's connection line gives for a
// numeric address: a name from the hosts file, or the address itself.
std::wstring ReverseNameOf(const std::wstring& address) {
  ADDRINFOW hints{};
  hints.ai_flags = AI_NUMERICHOST;
  hints.ai_socktype = SOCK_DGRAM;
  ADDRINFOW* found = nullptr;
  if (GetAddrInfoW(address.c_str(), L"123", &hints, &found) != 0) return L"<unresolved>";
  wchar_t host[512] = {};
  GetNameInfoW(found->ai_addr, static_cast<socklen_t>(found->ai_addrlen), host, 512, nullptr, 0, 0);
  FreeAddrInfoW(found);
  return host;
}

std::wstring ConnectedLines(const std::wstring& host) {
  return L"NTPサーバーに接続しました\r\n" + host + L"\r\n";
}

// Winsock started for the test as the clock window starts it; the servers
// must have been started by tools/test.
class NtpExchange : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartNetworking(2, 2), std::nullopt) << "Winsock did not start";
    started_ = true;
    const std::optional<std::wstring> net = LocalNtpNet();
    ASSERT_TRUE(net.has_value()) << NoLocalNtpServers;
    net_ = *net;
  }
  void TearDown() override {
    if (started_) WSACleanup();
  }
  std::wstring Address(std::uint8_t host) const { return LocalNtpAddress(net_, host); }
  std::wstring Responder(NtpReplyKind kind) const { return Address(ResponderHostOf(kind)); }
  // Whether the server answers a plain request.
  bool Reachable(const std::wstring& address) const { return AnswersNtpRequest(address); }

  std::wstring net_;
  bool started_ = false;
};

#define ASSERT_ANSWERS(address) ASSERT_TRUE(Reachable(address)) << MissingNtpServer(address)

std::string WideToNarrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// ---- Servers that answer with the time ----------------------------------------

TEST_F(NtpExchange, ChronydWithThisMachinesTimeGivesTheWholeReportAndAnOffsetNearZero) {
  const std::wstring server = Address(ChronyHost);
  ASSERT_ANSWERS(server);
  const std::int64_t before = LocalNowMilliseconds();
  const Outcome outcome = Query(server);
  const std::int64_t after = LocalNowMilliseconds();

  EXPECT_EQ(outcome.result, 0) << WideToNarrow(outcome.report);
  const UsedReply reply = ParseUsedReply(outcome.report);
  ASSERT_TRUE(reply.failure.empty()) << WideToNarrow(reply.failure);
  EXPECT_EQ(reply.host, ReverseNameOf(server));
  EXPECT_EQ(reply.leap, 0);
  EXPECT_EQ(reply.version, 4) << "a server answers in the request's version";
  EXPECT_EQ(reply.mode, 4);
  EXPECT_EQ(reply.stratum, 8) << "chronyd's local stratum";
  EXPECT_FALSE(reply.referenceId.has_value()) << "only stratum 1 shows its reference";
  // The same clock on both sides: only the path's asymmetry is left.
  EXPECT_LT(std::llabs(reply.offsetMicroseconds), 100'000);
  // All four times are local times of this exchange, the server's included:
  // the run-time library's calendar agrees with the system's time zone.
  for (const std::int64_t time : {reply.t1, reply.t2, reply.t3, reply.t4, reply.newLocal}) {
    EXPECT_GE(time, before - 1000);
    EXPECT_LE(time, after + 1000);
  }
  EXPECT_LE(reply.t1, reply.t4);
  EXPECT_TRUE(reply.rest.empty()) << "nothing after the new local time without the correction";
}

TEST_F(NtpExchange, ChronydTwoHoursAheadShowsTheBehindLineAndANewTimeTwoHoursLater) {
  const std::wstring server = Address(AheadHost);
  ASSERT_ANSWERS(server);
  const std::int64_t before = LocalNowMilliseconds();
  const Outcome outcome = Query(server);
  const std::int64_t after = LocalNowMilliseconds();

  EXPECT_EQ(outcome.result, 0);
  const UsedReply reply = ParseUsedReply(outcome.report);
  ASSERT_TRUE(reply.failure.empty()) << WideToNarrow(reply.failure);
  EXPECT_NEAR(static_cast<double>(reply.offsetMicroseconds), 7200e6, 1e6) << "the behind line, about 7200 s";
  constexpr std::int64_t TwoHours = 7'200'000;
  EXPECT_GE(reply.newLocal, before + TwoHours - 1000);
  EXPECT_LE(reply.newLocal, after + TwoHours + 1000);
  // The server's times are two hours on, the local ones are not.
  EXPECT_NEAR(static_cast<double>(reply.t2 - reply.t1), 7200e3, 1000.0);
  EXPECT_NEAR(static_cast<double>(reply.t3 - reply.t4), 7200e3, 1000.0);
}

TEST_F(NtpExchange, AStratumOneReplyShowsItsReferenceIdentifier) {
  const std::wstring server = Responder(NtpReplyKind::StratumOneGps);
  ASSERT_ANSWERS(server);
  const Outcome outcome = Query(server);
  EXPECT_EQ(outcome.result, 0);
  const UsedReply reply = ParseUsedReply(outcome.report);
  ASSERT_TRUE(reply.failure.empty()) << WideToNarrow(reply.failure);
  EXPECT_EQ(reply.stratum, 1);
  EXPECT_EQ(reply.referenceId, std::optional<std::wstring>(L"GPS")) << "the zero byte ends the text";
}

TEST_F(NtpExchange, AServerOnIpv6LoopbackAnswersThroughAnIpv6Socket) {
  ASSERT_ANSWERS(L"::1");
  const Outcome outcome = Query(L"::1");
  EXPECT_EQ(outcome.result, 0);
  const UsedReply reply = ParseUsedReply(outcome.report);
  ASSERT_TRUE(reply.failure.empty()) << WideToNarrow(reply.failure);
  EXPECT_EQ(reply.host, ReverseNameOf(L"::1"));
  EXPECT_LT(std::llabs(reply.offsetMicroseconds), 100'000);
}

// The request as the server received it: byte 0 is 0x23, the transmit
// timestamp holds random bits (see the tests below), every other byte is zero.
TEST_F(NtpExchange, TheRequestCarriesOnlyItsFirstByteAndItsTransmitTimestamp) {
  const std::wstring server = Responder(NtpReplyKind::Normal);
  ASSERT_ANSWERS(server);
  const std::size_t seenBefore = DatagramsReceivedAt(server).size();
  const Outcome outcome = Query(server);
  EXPECT_EQ(outcome.result, 0);
  EXPECT_TRUE(ParseUsedReply(outcome.report).failure.empty()) << WideToNarrow(outcome.report);

  const auto datagrams = DatagramsReceivedAt(server);
  ASSERT_GT(datagrams.size(), seenBefore) << "the responder's request log (QUENMO_NTP_REQUEST_LOG) holds no "
                                             "new datagram for "
                                          << WideToNarrow(server);
  const std::vector<std::uint8_t>& request = datagrams.back();
  ASSERT_EQ(request.size(), 48u);
  EXPECT_EQ(request[0], 0x23);
  for (std::size_t i = 1; i < 40; ++i) EXPECT_EQ(request[i], 0) << "byte " << i;
}

TEST_F(NtpExchange, ASecondQueryReplacesTheFirstReportWhole) {
  const std::wstring server = Address(ChronyHost);
  ASSERT_ANSWERS(server);
  char16_t buffer[NtpReportUnits];
  NtpReport report(buffer, NtpReportUnits);
  ASSERT_EQ(QueryNtpServer(server.c_str(), report, false), 0);
  ASSERT_TRUE(ParseUsedReply(AsWide(report.Text())).failure.empty());

  EXPECT_EQ(QueryNtpServer(L"quenmo-second.invalid", report, false), 2);
  const std::vector<std::wstring> lines = Lines(AsWide(report.Text()));
  ASSERT_EQ(lines.size(), 1u) << WideToNarrow(AsWide(report.Text()));
  EXPECT_EQ(lines[0].rfind(L"getaddrinfo error (", 0), 0u);

  // And a reply after a failure: nothing of the failure is left.
  ASSERT_EQ(QueryNtpServer(server.c_str(), report, false), 0);
  EXPECT_TRUE(ParseUsedReply(AsWide(report.Text())).failure.empty());
  EXPECT_EQ(std::wstring(AsWide(report.Text())).find(L"getaddrinfo"), std::wstring::npos);
}

// ---- The request's transmit timestamp --------------------------------------------

// A big-endian word of a datagram the responder received.
std::uint32_t WordAt(const std::vector<std::uint8_t>& datagram, std::size_t at) {
  return (std::uint32_t{datagram.at(at)} << 24) | (std::uint32_t{datagram.at(at + 1)} << 16) |
         (std::uint32_t{datagram.at(at + 2)} << 8) | std::uint32_t{datagram.at(at + 3)};
}

std::uint64_t TransmitBitsOf(const std::vector<std::uint8_t>& datagram) {
  return (std::uint64_t{WordAt(datagram, 40)} << 32) | WordAt(datagram, 44);
}

// The seconds word of an NTP timestamp of now: seconds since 1900, modulo 2^32.
std::uint32_t NtpSecondsWordNow() {
  FILETIME now{};
  GetSystemTimePreciseAsFileTime(&now);
  const std::uint64_t ticks = (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  constexpr std::uint64_t SecondsFrom1601To1900 = 9'435'484'800;
  return static_cast<std::uint32_t>(ticks / 10'000'000 - SecondsFrom1601To1900);
}

// How far a seconds word lies from another, in whichever NTP era is nearer.
std::uint32_t SecondsApart(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t forward = a - b;
  const std::uint32_t backward = b - a;
  return forward < backward ? forward : backward;
}

// Several requests, as the responder received them: no two carry the same
// transmit timestamp, and none carries a time within a day of now, in any
// era. (Random bits fall within a day of now with a chance of
// 2 x 86400 / 2^32, about 4 in 100,000 per request; a request that carries
// the clock, in any time zone, always does.)
TEST_F(NtpExchange, EachRequestCarriesItsOwnTransmitTimestampAndNoTimeNearNow) {
  const std::wstring server = Responder(NtpReplyKind::Normal);
  ASSERT_ANSWERS(server);
  constexpr std::size_t Requests = 4;
  const std::size_t seenBefore = DatagramsReceivedAt(server).size();
  for (std::size_t i = 0; i < Requests; ++i) {
    const Outcome outcome = Query(server);
    EXPECT_EQ(outcome.result, 0) << WideToNarrow(outcome.report);
    EXPECT_TRUE(ParseUsedReply(outcome.report).failure.empty()) << WideToNarrow(outcome.report);
  }
  const std::uint32_t nowWord = NtpSecondsWordNow();

  const auto datagrams = DatagramsReceivedAt(server);
  ASSERT_EQ(datagrams.size(), seenBefore + Requests)
      << "one datagram per request in the responder's log (QUENMO_NTP_REQUEST_LOG)";
  std::vector<std::uint64_t> carried;
  for (std::size_t i = seenBefore; i < datagrams.size(); ++i) {
    ASSERT_EQ(datagrams[i].size(), 48u);
    const std::uint64_t bits = TransmitBitsOf(datagrams[i]);
    EXPECT_GT(SecondsApart(static_cast<std::uint32_t>(bits >> 32), nowWord), 86'400u)
        << "request " << i - seenBefore << " carries a time near now: " << std::hex << bits;
    for (const std::uint64_t earlier : carried)
      EXPECT_NE(bits, earlier) << "two requests carry " << std::hex << bits;
    carried.push_back(bits);
  }
}

// Random sources for QueryNtpServer: one with fixed bits, one that fails as
// BCryptGenRandom does (STATUS_UNSUCCESSFUL).
constexpr std::uint64_t FixedTransmitBits = 0x0123456789ABCDEFu;
std::int32_t FixedRandom(std::uint64_t& bits) {
  bits = FixedTransmitBits;
  return 0;
}
constexpr std::int32_t StatusUnsuccessful = static_cast<std::int32_t>(0xC0000001u);
std::int32_t FailingRandom(std::uint64_t&) { return StatusUnsuccessful; }

// The bits that the source gives are what the request carries and what the
// reply must echo; T1 in the report is the local time of sending. Read as a
// time, these bits lie in 1900 (or 2036): taken for T1, they would show far
// from now.
TEST_F(NtpExchange, TheRequestCarriesTheSourcesBitsAndTheReportTheLocalSendTime) {
  const std::wstring server = Responder(NtpReplyKind::Normal);
  ASSERT_ANSWERS(server);
  const std::size_t seenBefore = DatagramsReceivedAt(server).size();
  char16_t buffer[NtpReportUnits];
  NtpReport report(buffer, NtpReportUnits);
  const std::int64_t before = LocalNowMilliseconds();
  const std::int32_t result = QueryNtpServer(server.c_str(), report, false, FixedRandom);
  const std::int64_t after = LocalNowMilliseconds();
  const std::wstring text = AsWide(report.Text());

  EXPECT_EQ(result, 0) << WideToNarrow(text);
  const UsedReply reply = ParseUsedReply(text);
  ASSERT_TRUE(reply.failure.empty()) << WideToNarrow(reply.failure) << "\n" << WideToNarrow(text);
  EXPECT_GE(reply.t1, before - 1000);
  EXPECT_LE(reply.t1, after + 1000);
  EXPECT_LE(reply.t1, reply.t4);
  EXPECT_LT(std::llabs(reply.offsetMicroseconds), 100'000) << "the responder serves this machine's time";

  const auto datagrams = DatagramsReceivedAt(server);
  ASSERT_EQ(datagrams.size(), seenBefore + 1) << "the responder's log (QUENMO_NTP_REQUEST_LOG)";
  EXPECT_EQ(TransmitBitsOf(datagrams.back()), FixedTransmitBits)
      << std::hex << TransmitBitsOf(datagrams.back());
}

// ---- Replies that are refused ----------------------------------------------------

// The reply's header is shown, then the line that names the failed check,
// and nothing else: no offset, no times, no correction (also when asked).
struct RefusedCase {
  const char* name;
  NtpReplyKind kind;
  const wchar_t* line;  // the report's last line
  bool header;          // the header block is shown before it
};
void PrintTo(const RefusedCase& row, std::ostream* out) { *out << row.name; }

class RefusedReply : public NtpExchange, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedReply, EndsWithTheLineOfTheFailedCheckAndSetsNothing) {
  const std::wstring server = Responder(GetParam().kind);
  ASSERT_ANSWERS(Responder(NtpReplyKind::Normal));
  for (const bool apply : {false, true}) {
    SCOPED_TRACE(apply ? "with the correction" : "report only");
    const Outcome outcome = Query(server, apply);
    EXPECT_EQ(outcome.result, 0) << "a reply came";
    const std::wstring& report = outcome.report;
    const std::wstring connected = ConnectedLines(ReverseNameOf(server));
    ASSERT_EQ(report.rfind(connected, 0), 0u) << WideToNarrow(report);
    const std::wstring expectedEnd = std::wstring(GetParam().line) + L"\r\n";
    ASSERT_GE(report.size(), expectedEnd.size());
    EXPECT_EQ(report.substr(report.size() - expectedEnd.size()), expectedEnd) << WideToNarrow(report);
    const std::wstring afterConnection = report.substr(connected.size());
    if (GetParam().header)
      EXPECT_EQ(afterConnection.rfind(L"NTPパケット受信完了！\r\n\r\n*** NTP Packet ***\r\n", 0), 0u);
    else
      EXPECT_EQ(afterConnection, expectedEnd);
    for (const wchar_t* absent :
         {L"秒遅れています", L"秒進んでいます", L"New Local time", L"時刻を同期", L"時刻の同期"})
      EXPECT_EQ(report.find(absent), std::wstring::npos) << WideToNarrow(absent);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Responder, RefusedReply,
    testing::Values(RefusedCase{"KissOfDeathRate", NtpReplyKind::KissRate,
                                L"NTPサーバーに時刻の提供を断られました！(Kiss-o'-Death : RATE)", true},
                    RefusedCase{"KissOfDeathDeny", NtpReplyKind::KissDeny,
                                L"NTPサーバーに時刻の提供を断られました！(Kiss-o'-Death : DENY)", true},
                    RefusedCase{"ForgedOriginate", NtpReplyKind::ForgedOriginate,
                                L"NTPパケットの送信元時刻が送信した時刻と一致しません！", true},
                    RefusedCase{"LeapIndicator3", NtpReplyKind::Leap3,
                                L"NTPサーバーの時刻が同期していません！(Leap Indicator 3)", true},
                    RefusedCase{"Stratum16", NtpReplyKind::Stratum16,
                                L"NTPサーバーの階層(Stratum)が1から15の範囲にありません！", true},
                    RefusedCase{"ClientMode3", NtpReplyKind::Mode3,
                                L"NTPパケットがサーバーの応答(Mode 4)ではありません！", true},
                    RefusedCase{"Only40Bytes", NtpReplyKind::Short40,
                                L"NTPパケットの長さが48バイトではありません！(40バイト受信)", true},
                    // A zero first word is no packet at all: the only line after the
                    // connection, followed by an empty line.
                    RefusedCase{"EmptyDatagram", NtpReplyKind::Empty,
                                L"NTPパケットが有効ではありません！\r\n", false}),
    [](const testing::TestParamInfo<RefusedCase>& row) {
      return std::string(row.param.name);
    });

// ---- Failures ----------------------------------------------------------------------

// The report of a failed exchange: the connection line when the socket was
// connected, then the step's error line with the socket layer's code.
std::wstring ErrorLine(const wchar_t* head, int code, const wchar_t* tail) {
  return std::wstring(head) + L"(" + std::to_wstring(code) + L") : " + tail + L"\r\n";
}

TEST_F(NtpExchange, ANameUnderInvalidDoesNotResolve) {
  const Outcome outcome = Query(L"quenmo-test.invalid");
  EXPECT_EQ(outcome.result, 2);
  // Windows names it WSAHOST_NOT_FOUND; Wine passes on what the host's
  // resolver said, mapped the same way.
  EXPECT_EQ(outcome.report,
            ErrorLine(L"getaddrinfo error ", WSAHOST_NOT_FOUND, L"IPアドレスを取得できない！"));
}

TEST_F(NtpExchange, AReplyLongerThan48BytesFailsTheReceive) {
  const std::wstring server = Responder(NtpReplyKind::Long68);
  ASSERT_ANSWERS(Responder(NtpReplyKind::Normal));
  const Outcome outcome = Query(server);
  EXPECT_EQ(outcome.result, 7);
  EXPECT_EQ(outcome.report, ConnectedLines(ReverseNameOf(server)) +
                                ErrorLine(L"recv error ", WSAEMSGSIZE, L"NTPパケットの受信に失敗しました！"));
}

TEST_F(NtpExchange, APortThatNobodyListensOnFailsTheReceive) {
  const std::wstring server = Address(ClosedHost);
  const Outcome outcome = Query(server);
  EXPECT_EQ(outcome.result, 7);
  // Windows reports the ICMP port-unreachable at once as WSAECONNRESET.
  // Wine 8 differs: the refusal never reaches its recv, which waits out the
  // time-out (a Linux program on the same machine gets ECONNREFUSED at once).
  const bool wine = RunningUnderWine();
  EXPECT_EQ(outcome.report, ConnectedLines(ReverseNameOf(server)) +
                                ErrorLine(L"recv error ", wine ? WSAETIMEDOUT : WSAECONNRESET,
                                          L"NTPパケットの受信に失敗しました！"));
  if (wine)
    EXPECT_GE(outcome.milliseconds, 2500u);
  else
    EXPECT_LT(outcome.milliseconds, 2500u) << "the refusal comes at once, not after the time-out";
}

// Without random bits the exchange ends before anything is sent: the report
// names the generator's failure after the connection line.
TEST_F(NtpExchange, WithoutRandomBitsNothingIsSentAndTheReportSaysWhy) {
  const std::wstring server = Responder(NtpReplyKind::Normal);
  ASSERT_ANSWERS(server);
  const std::size_t seenBefore = DatagramsReceivedAt(server).size();
  for (const bool apply : {false, true}) {
    SCOPED_TRACE(apply ? "with the correction" : "report only");
    char16_t buffer[NtpReportUnits];
    NtpReport report(buffer, NtpReportUnits);
    EXPECT_EQ(QueryNtpServer(server.c_str(), report, apply, FailingRandom), 9) << "NtpQueryRandomFailed";
    EXPECT_EQ(std::wstring(AsWide(report.Text())),
              ConnectedLines(ReverseNameOf(server)) +
                  ErrorLine(L"BCryptGenRandom error ", StatusUnsuccessful, L"送信する乱数を取得できない！"));
  }
  // A normal query afterwards shows that the log is read and up to date.
  const Outcome outcome = Query(server);
  EXPECT_EQ(outcome.result, 0) << WideToNarrow(outcome.report);
  EXPECT_EQ(DatagramsReceivedAt(server).size(), seenBefore + 1)
      << "only the normal query's request reached the responder (QUENMO_NTP_REQUEST_LOG)";
}

// The UI thread waits in the query for the whole time-out; the render
// thread goes on drawing the clock meanwhile.
TEST_F(NtpExchange, ASilentServerTimesOutAfterThreeSecondsWhileTheClockGoesOnDrawing) {
  ASSERT_ANSWERS(Responder(NtpReplyKind::Normal));
  const std::wstring server = Responder(NtpReplyKind::Silent);

  // The window belongs to this thread, which the query blocks, as the
  // dialog's query blocks the clock window's UI thread.
  StandInWindow window(40, 40, 160, 40);
  ShowWindow(window.handle(), SW_SHOWNOACTIVATE);
  UpdateWindow(window.handle());
  Settings settings = RendererTestSettings();
  settings.N_FRAMERATE = 30;
  SetText(settings.TIME_FORMAT, u"%s.%N");  // changes every frame
  Renderer renderer;                        // the stand-in presents nothing: the thread's own
  RenderRequests requests;
  RenderThreadRun run(window.handle(), renderer, requests, settings);
  ASSERT_TRUE(run.Start());
  Sleep(300);

  std::atomic<bool> querying{true};
  std::atomic<int> changes{0};
  std::thread watcher([&] {
    PixelImage last = CaptureWindowOnScreen(window.handle());
    while (querying.load()) {
      Sleep(100);
      PixelImage now = CaptureWindowOnScreen(window.handle());
      if (!(now == last)) changes.fetch_add(1);
      last = std::move(now);
    }
  });
  const int framesBefore = run.FramesEnded();
  const Outcome outcome = Query(server);
  const int framesDuring = run.FramesEnded() - framesBefore;
  querying.store(false);
  watcher.join();
  EXPECT_EQ(run.Stop(), 0u) << "the render thread did not end within 10 s of the stop request";

  EXPECT_EQ(outcome.result, 7);
  EXPECT_EQ(outcome.report,
            ConnectedLines(ReverseNameOf(server)) +
                ErrorLine(L"recv error ", WSAETIMEDOUT, L"NTPパケットの受信に失敗しました！"));
  EXPECT_GE(outcome.milliseconds, 2500u);
  EXPECT_LE(outcome.milliseconds, 6000u);
  EXPECT_GE(framesDuring, 30) << "the render thread stalled";
  EXPECT_GE(changes.load(), 10) << "the clock's pixels did not change while the query waited";
}

// ---- The correction ------------------------------------------------------------------

// Wine differs from Windows here: its SetLocalTime accepts a time within
// half a second of the clock without changing anything and refuses any
// other (ERROR_PRIVILEGE_NOT_HELD), and it never sets the host's clock
// (which this process could not do anyway: it runs without CAP_SYS_TIME).
// On Windows, with the privilege, these cases would set the clock, the
// second one two hours ahead, so they run under Wine only.
struct CorrectionCase {
  const char* name;
  std::uint8_t host;
  std::vector<std::wstring> tail;  // the lines after "New Local time"
};
void PrintTo(const CorrectionCase& row, std::ostream* out) { *out << row.name; }

class Correction : public NtpExchange, public testing::WithParamInterface<CorrectionCase> {};

TEST_P(Correction, AppendsTheOutcomeOfSettingTheClockAndStillReturns0) {
  if (!RunningUnderWine()) GTEST_SKIP() << "would set this Windows machine's clock";
  const std::wstring server = Address(GetParam().host);
  ASSERT_ANSWERS(server);
  const Outcome outcome = Query(server, true);
  EXPECT_EQ(outcome.result, 0) << "the exchange itself succeeded";
  const UsedReply reply = ParseUsedReply(outcome.report);
  ASSERT_TRUE(reply.failure.empty()) << WideToNarrow(reply.failure);
  EXPECT_EQ(reply.rest, GetParam().tail) << WideToNarrow(outcome.report);
}

INSTANTIATE_TEST_SUITE_P(
    Chronyd, Correction,
    testing::Values(CorrectionCase{"AgreeingServerSetsTheClock", ChronyHost, {L"", L"時刻を同期しました！"}},
                    CorrectionCase{"ServerTwoHoursAheadIsRefused",
                                   AheadHost,
                                   {L"", L"時刻の同期に失敗しました！",
                                    L"管理者権限で実行すると成功するかもしれません！"}}),
    [](const testing::TestParamInfo<CorrectionCase>& row) {
      return std::string(row.param.name);
    });

}  // namespace
