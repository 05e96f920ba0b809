// Every text that the NTP dialog's report area can show is read whole in it
// without scrolling sideways, at the display scale of the prefix the test
// runs in (QUENMO_TEST_DPI names it): each failure line of an exchange, each
// check that refuses a reply, the lines of the clock's correction, the text
// of an empty server field and whole reports, written by the program's own
// report code and put into the real dialog's report control. The control
// wraps what is wider than itself onto the lines below, so each of its lines
// starts at its left margin and ends within its right one, and every
// character of the text stands on one of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "../native/ntp_fakes.h"
#include "app_driver.h"
#include "dialog_at_scale.h"
#include "dialog_driver.h"
#include "modal_dialog.h"
#include "ntp/ntp_analysis.h"
#include "ntp/ntp_checks.h"
#include "ntp/ntp_dialog.h"
#include "ntp/ntp_dialog_win.h"
#include "ntp/ntp_exchange.h"
#include "res/ntp_dialog_ids.h"
#include "res/user_texts.h"
#include "test_scale.h"
#include "utf8_text.h"

namespace {

struct ReportText {
  std::string name;
  std::u16string text;
};
void PrintTo(const ReportText& row, std::ostream* out) { *out << row.name; }

// The error codes a failed step's line may carry: the two the dialog meets
// most (no such host, no reply in time) and the widest a 32-bit code prints.
constexpr std::int32_t ErrorCodes[] = {11001, 10060, std::numeric_limits<std::int32_t>::min()};

const NtpQueryResult FailedSteps[] = {
    NtpQueryResolveFailed,  NtpQuerySocketFailed,  NtpQueryConnectFailed,       NtpQuerySendFailed,
    NtpQueryShutdownFailed, NtpQueryReceiveFailed, NtpQueryTimeoutOptionFailed, NtpQueryRandomFailed,
};

const NtpCheck Checks[] = {
    NtpCheck::Length,
    NtpCheck::Mode,
    NtpCheck::Version,
    NtpCheck::Originate,
    NtpCheck::KissOfDeath,
    NtpCheck::Stratum,
    NtpCheck::Leap,
    NtpCheck::ReceiveTimestamp,
    NtpCheck::TransmitTimestamp,
};

// The longest name a server can have (253 characters, the most DNS allows),
// one word without a place to break it.
std::u16string LongestHostName() {
  std::u16string name;
  while (name.size() + 4 <= 253) name += u"wwww";
  return name + u"w";
}

std::u16string ConnectedTo(const std::u16string& host) {
  ntp_test::ReportBuffer buffer;
  AppendNtpConnectedLine(buffer.report, host);
  return buffer.Text();
}

// A reply used to the end, with every line the analysis can write and its
// widest figures: a stratum-1 server with a reference identifier of wide
// letters, the largest root delay and dispersion, dates with two-digit months
// and days, a clock 64 years behind, and a correction that the system refused.
constexpr std::int64_t FullReportSent = 1'767'106'799;    // 2025-12-30 23:59:59 in Japan
constexpr std::int64_t FullReportServer = 3'786'793'199;  // 2089-12-30 23:59:59 in Japan

std::u16string FullReport(const std::u16string& host) {
  constexpr std::int64_t Sent = FullReportSent;
  constexpr std::int64_t Server = FullReportServer;
  ntp_test::FakePlatform platform;
  platform.clock = {ntp_test::Utc(Sent, 999'999)};
  platform.setResults = {false, false};
  ntp_test::Reply reply;
  reply.stratum = 1;
  reply.precision = -128;
  reply.rootDelay = 0xFFFFFFFF;
  reply.rootDispersion = 0xFFFFFFFF;
  for (std::size_t i = 0; i < NtpReferenceIdBytes; ++i) reply.referenceId[i] = 'W';
  const NtpTimestamp transmit{0x12345678, 0x9ABCDEF0};
  reply.originate = transmit;
  reply.receive = ntp_test::At(Server, 999'999);
  reply.transmit = ntp_test::At(Server, 999'999);
  ntp_test::ReportBuffer buffer;
  AppendNtpConnectedLine(buffer.report, host);
  const std::vector<std::uint8_t> bytes = reply.Bytes();
  AnalyzeNtpReply(bytes, NtpSentRequest{transmit, ntp_test::Utc(Sent, 999'999)}, buffer.report, true,
                  platform);
  return buffer.Text();
}

std::vector<ReportText> EveryText() {
  std::vector<ReportText> texts;
  texts.push_back({"empty_field", UserText(TextId::NtpEmptyServer)});
  for (const NtpQueryResult step : FailedSteps) {
    for (const std::int32_t code : ErrorCodes) {
      ntp_test::ReportBuffer buffer;
      AppendNtpQueryError(buffer.report, step, code);
      texts.push_back({"step_" + std::to_string(step) + "_error_" + std::to_string(code), buffer.Text()});
    }
  }
  ntp_test::Reply kissing;
  kissing.stratum = 0;
  for (std::size_t i = 0; i < NtpReferenceIdBytes; ++i) kissing.referenceId[i] = 'W';
  for (const NtpCheck check : Checks)
    texts.push_back({"check_" + std::to_string(static_cast<int>(check)),
                     FailedCheckLine(check, kissing.Packet(), NtpPacketBytes - 1)});
  texts.push_back({"invalid_packet", UserText(TextId::NtpInvalidPacket)});
  texts.push_back({"clock_set", UserText(TextId::NtpSetClockDone)});
  texts.push_back({"clock_not_set", UserText(TextId::NtpSetClockFailed)});
  texts.push_back({"no_corrected_time", UserText(TextId::NtpNoCorrectedTime)});
  texts.push_back({"connected_longest_host", ConnectedTo(LongestHostName())});
  texts.push_back({"full_report", FullReport(u"ntp-tk01.ocn.ad.jp")});
  texts.push_back({"full_report_longest_host", FullReport(LongestHostName())});
  return texts;
}

// Where a character of the edit control stands, in its client coordinates.
POINT PositionOf(HWND edit, int index) {
  const auto packed = static_cast<DWORD>(SendMessageW(edit, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0));
  return POINT{static_cast<std::int16_t>(LOWORD(packed)), static_cast<std::int16_t>(HIWORD(packed))};
}

// One of the control's lines as it shows it: the characters from first, and
// how wide they are drawn in the control's font.
struct ShownLine {
  int first = 0;
  int length = 0;
  int width = 0;
};

std::vector<ShownLine> ShownLines(HWND edit, const std::wstring& text) {
  const HDC dc = GetDC(edit);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0));
  const HGDIOBJ previous =
      SelectObject(dc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  std::vector<ShownLine> lines;
  const auto count = static_cast<int>(SendMessageW(edit, EM_GETLINECOUNT, 0, 0));
  for (int line = 0; line < count; ++line) {
    ShownLine shown;
    shown.first = static_cast<int>(SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
    shown.length = static_cast<int>(SendMessageW(edit, EM_LINELENGTH, static_cast<WPARAM>(shown.first), 0));
    SIZE extent{};
    if (shown.length > 0) GetTextExtentPoint32W(dc, text.c_str() + shown.first, shown.length, &extent);
    shown.width = static_cast<int>(extent.cx);
    lines.push_back(shown);
  }
  SelectObject(dc, previous);
  ReleaseDC(edit, dc);
  return lines;
}

// The full report is the one its fixture means: every part of the analysis
// down to the refused correction.
TEST(NtpReportTexts, TheFullReportRunsToTheRefusedCorrection) {
  const std::u16string report = FullReport(u"ntp-tk01.ocn.ad.jp");
  EXPECT_NE(report.find(u"Reference ID : WWWW\r\n"), std::u16string::npos);
  EXPECT_NE(report.find(u"秒遅れています！"), std::u16string::npos);
  EXPECT_NE(report.find(u"New Local time : 2089/12/30 23:59:5"), std::u16string::npos);
  const std::u16string_view ending(UserText(TextId::NtpSetClockFailed));
  ASSERT_GE(report.size(), ending.size());
  EXPECT_EQ(report.substr(report.size() - ending.size()), ending);
}

class NtpReportArea : public testing::TestWithParam<ReportText> {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenDialogAtTestScale(run_, objects_, IDD_NTP, NtpDialogProc)); }
  DialogObjects objects_;
  std::unique_ptr<ModalDialogRun> run_;
};

TEST_P(NtpReportArea, ShowsEveryLineWholeWithinItsWidth) {
  const HWND edit = run_->Control(IDC_NTP_REPORT);
  ASSERT_NE(edit, nullptr);
  const std::wstring text(AsWide(GetParam().text.c_str()));
  ASSERT_TRUE(SetControlText(edit, text));
  ASSERT_EQ(ControlText(edit), text);

  RECT format{};
  SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  ASSERT_GT(format.right, format.left);
  const std::vector<ShownLine> lines = ShownLines(edit, text);
  std::vector<bool> shown(text.size(), false);
  int widest = 0;
  for (const ShownLine& line : lines) {
    if (line.length == 0) continue;
    const std::wstring part =
        text.substr(static_cast<std::size_t>(line.first), static_cast<std::size_t>(line.length));
    const POINT start = PositionOf(edit, line.first);
    EXPECT_EQ(start.x, format.left) << "the line " << Utf8(part) << " does not start at the left margin";
    EXPECT_LE(start.x + line.width, format.right)
        << "the line " << Utf8(part) << " at " << TestDpi() << " DPI ends at " << start.x + line.width
        << ", right of the control's width " << format.right;
    widest = std::max(widest, line.width);
    for (int i = 0; i < line.length; ++i) shown[static_cast<std::size_t>(line.first + i)] = true;
  }
  // A soft line break may take the blank it breaks at; nothing else is left
  // off the lines.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' || text[i] == L'\n' || text[i] == L' ') continue;
    EXPECT_TRUE(shown[i]) << "character " << i << " (" << Utf8(text.substr(i, 1)) << ") is on no line";
  }
  EXPECT_GT(widest, 0) << "no line was measured";
}

INSTANTIATE_TEST_SUITE_P(Texts, NtpReportArea, testing::ValuesIn(EveryText()),
                         [](const testing::TestParamInfo<ReportText>& row) {
                           std::string name = row.param.name;
                           for (char& c : name)
                             if (c == '-') c = 'm';
                           return name;
                         });

}  // namespace
