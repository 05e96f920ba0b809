// The NTP dialog of the real quenmo.exe, opened from the popup menu and used
// with the real mouse and keyboard: the server field and its list, the two
// exchange buttons against the NTP servers that tools/test starts on
// loopback, the report area, and what reaches the settings file.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ios>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app_driver.h"
#include "clock_view.h"
#include "dialog_driver.h"
#include "fresh_install.h"
#include "ntp_report_reading.h"
#include "ntp_test_servers.h"
#include "program_agent.h"
#include "screen_pixels.h"
#include "settings_file.h"
#include "utf8_text.h"

namespace {

constexpr wchar_t NtpDialogCaption[] = L"NTPサーバーへ接続するダイアログ";
constexpr int CloseButtonId = IDCANCEL;
constexpr int ReportId = 1002;
constexpr int CheckButtonId = 1004;
constexpr int ServerFieldId = 1012;
constexpr int CorrectButtonId = 1016;
constexpr wchar_t DefaultServer[] = L"ntp.jst.mfeed.ad.jp";

// The built-in list as the dialog shows it below the field.
const std::vector<std::wstring> BuiltInServers = {
    L"ntp.nict.jp",          L"ats1.e-timing.ne.jp", L"time.google.com",     L"time.facebook.com",
    L"ntp.nc.u-tokyo.ac.jp", L"ntp.jst.mfeed.ad.jp", L"ntp.ring.gr.jp",      L"s2csntp.miz.nao.ac.jp",
    L"ntp.tohoku.ac.jp",     L"ntp.tut.ac.jp",       L"ntp1.plala.or.jp",    L"ntp1.sakura.ad.jp",
    L"ntp-tk01.ocn.ad.jp",   L"ntp-tk02.ocn.ad.jp",  L"ntp-os01.ocn.ad.jp",  L"ntp1.wakwak.com",
    L"ntp2.wakwak.com",      L"0.jp.pool.ntp.org",   L"1.jp.pool.ntp.org",   L"2.jp.pool.ntp.org",
    L"3.jp.pool.ntp.org",    L"time.windows.com",    L"time.cloudflare.com", L"time.aws.com",
};

// A clock of its own with the NTP dialog opened from its menu.
class NtpDialog : public FreshInstall {
 protected:
  // Starts the clock (with NTP_SERVER stored beforehand when given) and
  // opens the dialog: a right click on the clock, then the item's mnemonic.
  void Open(const std::wstring& storedServer = {}) {
    // The clock in the top-left corner.
    WriteIniRect(install_.IniPath(), RECT{10, 10, 110, 30});
    if (!storedServer.empty()) WriteIniString(install_.IniPath(), L"NTP_SERVER", storedServer);
    ASSERT_TRUE(StartClock());
    ASSERT_TRUE(ShowsText(clock_));
    dialog_ = OpenFromClockMenu(clock_, 'S');  // NTPサーバーに接続(&S)
    ASSERT_NE(dialog_, nullptr) << "the NTP dialog did not open";
    ASSERT_EQ(WindowTitle(dialog_), NtpDialogCaption);
  }

  void TearDown() override {
    LeftButtonUp();
    for (HWND menu : FindVisibleTopLevelWindows(PopupMenuClass)) PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  }

  HWND Control(int id) const { return GetDlgItem(dialog_, id); }
  // The edit part of the server field, where typing goes.
  HWND ServerEdit() const { return FindWindowExW(Control(ServerFieldId), nullptr, L"Edit", nullptr); }

  void Click(int id) const { ASSERT_TRUE(ClickControl(Control(id))); }

  // Clicks into the field, empties it and types text. The field is emptied
  // by its own message, not by Shift+Home and Delete: under load Wine once
  // took the Home without the Shift, and the Delete then removed a single
  // character, which left the old server behind the typed text.
  void EnterServer(const std::wstring& text) const {
    ASSERT_TRUE(FocusByClick(ServerEdit())) << "the server field";
    ASSERT_TRUE(SetControlText(ServerEdit(), L""));
    ASSERT_TRUE(WaitUntil(
        [&] {
          return ControlText(Control(ServerFieldId)).empty();
        },
        3000))
        << "the field was not emptied: it shows " << Utf8(ControlText(Control(ServerFieldId)));
    TypeText(text);
    const std::wstring expected = text.substr(0, 260);
    ASSERT_TRUE(WaitUntil(
        [&] {
          return ControlText(Control(ServerFieldId)) == expected;
        },
        3000))
        << "the field shows " << Utf8(ControlText(Control(ServerFieldId)));
  }

  // Presses a button and waits for the report it writes (a silent server
  // takes three seconds); no new report within 10 s fails the test.
  std::wstring Press(int id) const {
    const std::wstring before = ControlText(Control(ReportId));
    Click(id);
    std::wstring report;
    const bool written = WaitUntil(
        [&] {
          report = ControlText(Control(ReportId));
          return !report.empty() && report != before;
        },
        10000);
    if (!written)
      ADD_FAILURE() << "no new report within 10 s of pressing the button with id " << id
                    << "; the report area still shows " << testing::PrintToString(Utf8(report));
    return report;
  }

  // Closes the dialog with "閉じる" and the clock from its menu; its exit
  // code and the file it saved are what is left.
  void CloseDialogAndClock() {
    Click(CloseButtonId);
    // Wine on a loaded machine has been seen to lose a click that came right
    // after an exchange; a second click on the same button is what a person
    // would do, and a dialog that ignores both still fails.
    if (!WaitUntil(
            [&] {
              return !IsWindow(dialog_);
            },
            3000))
      Click(CloseButtonId);
    ASSERT_TRUE(WaitUntil(
        [&] {
          return !IsWindow(dialog_);
        },
        3000))
        << "the dialog is still open";
    const RECT window = WindowRect(clock_);
    ASSERT_TRUE(RightClickAt(window.left + 20, window.top + 5));
    ASSERT_NE(WaitForPopupMenu(), nullptr);
    PressKeys({'X'});  // 終了する(&X)
    EXPECT_EQ(app_->WaitForExit(10000), std::optional<DWORD>(0));
  }

  // The servers that tools/test started, or nothing.
  std::wstring Server(std::uint8_t host) {
    const std::optional<std::wstring> net = LocalNtpNet();
    if (!net) return {};
    const std::wstring address = LocalNtpAddress(*net, host);
    return AnswersNtpRequest(address) ? address : std::wstring();
  }

  HWND dialog_ = nullptr;
};

#define SERVER_OR_FAIL(variable, host)        \
  const std::wstring variable = Server(host); \
  if (variable.empty()) GTEST_FAIL() << MissingNtpServer(host)

// ---- Opening -----------------------------------------------------------------

struct OpeningCase {
  const char* name;
  std::wstring stored;  // NTP_SERVER in the file before the start; empty: none stored
  std::wstring shown;
};
void PrintTo(const OpeningCase& row, std::ostream* out) { *out << row.name; }

class NtpDialogOpening : public NtpDialog, public testing::WithParamInterface<OpeningCase> {};

TEST_P(NtpDialogOpening, ShowsTheServerTheListAnEmptyReportAndTheFocusOnClose) {
  Open(GetParam().stored);
  EXPECT_EQ(ControlText(Control(ServerFieldId)), GetParam().shown);
  EXPECT_EQ(ComboBoxEntries(Control(ServerFieldId)), BuiltInServers);
  EXPECT_EQ(ControlText(Control(ReportId)), L"");
  EXPECT_EQ(FocusIn(dialog_), Control(CloseButtonId));
  // Under Wine every token holds the system-time privilege, so the
  // correction is offered; on Windows only an administrator sees it enabled.
  if (RunningUnderWine()) {
    EXPECT_TRUE(IsWindowEnabled(Control(CorrectButtonId)));
  }
  // Beside the clock, which the user compares with the server, wholly on
  // the desktop.
  const RECT desktop = DesktopRect();
  const RECT shown = WindowRect(dialog_);
  const RECT clock = WindowRect(clock_);
  RECT common{};
  EXPECT_FALSE(IntersectRect(&common, &shown, &clock)) << "the dialog lies over the clock";
  EXPECT_TRUE(shown.left >= desktop.left && shown.top >= desktop.top && shown.right <= desktop.right &&
              shown.bottom <= desktop.bottom)
      << "the dialog is not wholly on the desktop";
  // The clock waits behind the modal dialog and goes on drawing.
  EXPECT_FALSE(IsWindowEnabled(clock_));
  EXPECT_TRUE(ShowsText(clock_));
}

INSTANTIATE_TEST_SUITE_P(Settings, NtpDialogOpening,
                         testing::Values(OpeningCase{"NoStoredServer", L"", DefaultServer},
                                         OpeningCase{"StoredServer", L"ntp.example.invalid",
                                                     L"ntp.example.invalid"}),
                         [](const testing::TestParamInfo<OpeningCase>& row) {
                           return std::string(row.param.name);
                         });

// ---- The template in the clock ----------------------------------------------------------

// The template itself (dialog 131: its caption, styles, size, font and every
// control's class, text, styles and place) is checked by the Win32 test of
// the dialog templates, in a dialog of that test's own process. What is left
// for the clock's dialog is what the clock adds: it shows that template, and
// as an owned window of the topmost clock it is topmost too.
TEST_F(NtpDialog, TheClocksDialogIsTemplate131) {
  Open();
  EXPECT_EQ(WindowTitle(dialog_), NtpDialogCaption);
  // No extended style in the template. Under Wine 8 the live dialog is a
  // control parent (WS_EX_CONTROLPARENT, from the dialog manager) and
  // topmost, as an owned window of the topmost clock; on Windows DS_MODALFRAME
  // also shows as the dialog frame and the window edge.
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(dialog_, GWL_EXSTYLE));
  EXPECT_EQ(exStyle & ~static_cast<DWORD>(WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE |
                                          WS_EX_TOPMOST),
            0u)
      << std::hex << exStyle;
  if (RunningUnderWine()) {
    EXPECT_NE(exStyle & WS_EX_TOPMOST, 0u) << "not topmost like the clock that owns it";
  }
  // The children in Z order are the template's controls in template order.
  std::vector<int> ids;
  for (HWND control = GetWindow(dialog_, GW_CHILD); control != nullptr;
       control = GetWindow(control, GW_HWNDNEXT))
    ids.push_back(GetDlgCtrlID(control));
  EXPECT_EQ(ids,
            (std::vector<int>{CloseButtonId, ReportId, CheckButtonId, ServerFieldId, -1, CorrectButtonId}));

  SaveShotIfAsked(WindowRect(dialog_), L"ntp-dialog");
}

// The tab key walks the template order, leaving out the label.
TEST_F(NtpDialog, TabWalksTheControlsInTemplateOrder) {
  Open();
  ASSERT_EQ(FocusIn(dialog_), Control(CloseButtonId));
  for (const int id : {ReportId, CheckButtonId, ServerFieldId, CorrectButtonId, CloseButtonId}) {
    PressKeys({VK_TAB});
    // The field's focus is in its edit part.
    const HWND expected = id == ServerFieldId ? ServerEdit() : Control(id);
    EXPECT_TRUE(WaitUntil(
        [&] {
          return FocusIn(dialog_) == expected;
        },
        2000))
        << "after a tab: " << id;
  }
}

// ---- The exchange buttons --------------------------------------------------------------

TEST_F(NtpDialog, EitherButtonWithAnEmptyFieldAsksForAServer) {
  Open();
  EnterServer(L"");
  EXPECT_EQ(Press(CheckButtonId), L"接続するNTPサーバー名を入力してほしい");
  // Another message first, so that the second press shows its own.
  SendMessageTimeoutW(Control(ReportId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"-"), SMTO_NORMAL, 2000,
                      nullptr);
  // Under Wine every token holds the system-time privilege, so the
  // correction is offered and pressed; on Windows only an administrator
  // sees it enabled, and a disabled button cannot be pressed.
  if (RunningUnderWine()) {
    ASSERT_TRUE(IsWindowEnabled(Control(CorrectButtonId))) << "時刻の修正 is not offered under Wine";
  }
  if (IsWindowEnabled(Control(CorrectButtonId))) {
    EXPECT_EQ(Press(CorrectButtonId), L"接続するNTPサーバー名を入力してほしい");
  }
  CloseDialogAndClock();
  EXPECT_EQ(ReadIniString(install_.IniPath(), L"NTP_SERVER"), DefaultServer);
}

TEST_F(NtpDialog, CheckingAgainstChronydReportsTheOffsetAndRemembersTheServer) {
  SERVER_OR_FAIL(server, ChronyHost);
  Open();
  EnterServer(server);
  const std::wstring report = Press(CheckButtonId);
  const ntp_report::UsedReply reply = ntp_report::ParseUsedReply(report);
  ASSERT_TRUE(reply.failure.empty()) << Utf8(reply.failure) << "\n" << Utf8(report);
  EXPECT_EQ(reply.stratum, 8);
  EXPECT_LT(std::llabs(reply.offsetMicroseconds), 100'000);
  EXPECT_TRUE(reply.rest.empty()) << "no correction from 時刻を調べる";
  SaveShotIfAsked(WindowRect(dialog_), L"ntp-dialog-report");
  CloseDialogAndClock();
  EXPECT_EQ(ReadIniString(install_.IniPath(), L"NTP_SERVER"), server);
}

// What a report area shows of its text: whether the last line that holds
// text lies wholly within the area, asked of the edit control (which lines
// it shows, where it draws a character) as any program may.
testing::AssertionResult ShowsItsLastLine(HWND area) {
  const std::wstring text = ControlText(area);
  std::size_t end = text.find_last_not_of(L"\r\n");
  if (end == std::wstring::npos) return testing::AssertionFailure() << "the report area is empty";
  DWORD_PTR lastLine = 0, lastStart = 0, lineBefore = 0, at = 0, atBefore = 0;
  const auto ask = [&](UINT message, WPARAM wParam, DWORD_PTR& answer) {
    return SendMessageTimeoutW(area, message, wParam, 0, SMTO_NORMAL, 2000, &answer) != 0;
  };
  if (!ask(EM_LINEFROMCHAR, end, lastLine) || lastLine == 0 || !ask(EM_LINEINDEX, lastLine, lastStart) ||
      !ask(EM_LINEINDEX, lastLine - 1, lineBefore) || !ask(EM_POSFROMCHAR, lastStart, at) ||
      !ask(EM_POSFROMCHAR, lineBefore, atBefore))
    return testing::AssertionFailure() << "the report area does not answer";
  // The line's top, and its height: how far below the line before it starts.
  const int top = static_cast<short>(HIWORD(at));
  const int height = top - static_cast<short>(HIWORD(atBefore));
  RECT client{};
  GetClientRect(area, &client);
  const std::wstring line = text.substr(lastStart, end + 1 - lastStart);
  if (height <= 0 || top < 0 || top + height > client.bottom)
    return testing::AssertionFailure()
           << "the last line \"" << Utf8(line) << "\" (line " << lastLine << ") is drawn at y " << top << ", "
           << height << " high, in an area " << client.bottom << " high";
  return testing::AssertionSuccess();
}

// The report is longer than its area; after the exchange the area shows its
// end, where the last line says how the exchange ended, without a scroll by
// the user.
TEST_F(NtpDialog, AfterAnExchangeTheReportAreaShowsItsEnd) {
  SERVER_OR_FAIL(server, ChronyHost);
  Open();
  EnterServer(server);
  const std::wstring report = Press(CheckButtonId);
  ASSERT_FALSE(report.empty());
  DWORD_PTR firstShown = 0;
  ASSERT_NE(
      SendMessageTimeoutW(Control(ReportId), EM_GETFIRSTVISIBLELINE, 0, 0, SMTO_NORMAL, 2000, &firstShown),
      0);
  EXPECT_GT(firstShown, 0u) << "the area shows the report from its first line";
  EXPECT_TRUE(ShowsItsLastLine(Control(ReportId))) << Utf8(report);
  SaveShotIfAsked(WindowRect(dialog_), L"ntp-dialog-report-end");
  CloseDialogAndClock();
}

TEST_F(NtpDialog, ANameThatDoesNotResolveLeavesTheStoredServer) {
  Open(L"127.0.0.1");
  EnterServer(L"quenmo-e2e.invalid");
  const std::wstring report = Press(CheckButtonId);
  EXPECT_EQ(report, L"getaddrinfo error (" + std::to_wstring(WSAHOST_NOT_FOUND) +
                        L") : IPアドレスを取得できない！\r\n");
  CloseDialogAndClock();
  EXPECT_EQ(ReadIniString(install_.IniPath(), L"NTP_SERVER"), L"127.0.0.1");
}

// A refused reply is still a reply: the server is remembered.
TEST_F(NtpDialog, ARefusedReplyIsReportedAndTheServerRemembered) {
  SERVER_OR_FAIL(normal, ResponderHostOf(NtpReplyKind::Normal));
  const std::wstring server = LocalNtpAddress(*LocalNtpNet(), ResponderHostOf(NtpReplyKind::KissRate));
  Open();
  EnterServer(server);
  const std::wstring report = Press(CheckButtonId);
  const std::wstring kiss = L"NTPサーバーに時刻の提供を断られました！(Kiss-o'-Death : RATE)\r\n";
  ASSERT_GE(report.size(), kiss.size());
  EXPECT_EQ(report.substr(report.size() - kiss.size()), kiss) << Utf8(report);
  CloseDialogAndClock();
  EXPECT_EQ(ReadIniString(install_.IniPath(), L"NTP_SERVER"), server);
}

// Wine differs from Windows: its SetLocalTime accepts only a time within
// half a second of the clock (and changes nothing) and refuses any other;
// the clock of this machine is never touched (no process here holds
// CAP_SYS_TIME). On Windows these cases would set the clock, so they run
// under Wine only.
struct CorrectionCase {
  const char* name;
  std::uint8_t host;
  std::wstring ending;
};
void PrintTo(const CorrectionCase& row, std::ostream* out) { *out << row.name; }

class NtpDialogCorrection : public NtpDialog, public testing::WithParamInterface<CorrectionCase> {};

TEST_P(NtpDialogCorrection, ReportsWhetherTheClockWasSet) {
  if (!RunningUnderWine()) GTEST_SKIP() << "would set this Windows machine's clock";
  SERVER_OR_FAIL(server, GetParam().host);
  Open();
  ASSERT_TRUE(IsWindowEnabled(Control(CorrectButtonId)));
  EnterServer(server);
  const std::wstring report = Press(CorrectButtonId);
  const ntp_report::UsedReply reply = ntp_report::ParseUsedReply(report);
  ASSERT_TRUE(reply.failure.empty()) << Utf8(reply.failure) << "\n" << Utf8(report);
  ASSERT_GE(report.size(), GetParam().ending.size());
  EXPECT_EQ(report.substr(report.size() - GetParam().ending.size()), GetParam().ending) << Utf8(report);
  CloseDialogAndClock();
  EXPECT_EQ(ReadIniString(install_.IniPath(), L"NTP_SERVER"), server) << "the exchange returned 0 either way";
}

INSTANTIATE_TEST_SUITE_P(
    Chronyd, NtpDialogCorrection,
    testing::Values(
        CorrectionCase{"AgreeingServer", ChronyHost, L"\r\n時刻を同期しました！\r\n"},
        CorrectionCase{
            "ServerTwoHoursAhead", AheadHost,
            L"\r\n時刻の同期に失敗しました！\r\n管理者権限で実行すると成功するかもしれません！\r\n"}),
    [](const testing::TestParamInfo<CorrectionCase>& row) {
      return std::string(row.param.name);
    });

// 260 characters go into the field as typed; the 261st is refused. The
// exchange uses the first 259. The name is ::1 with a numeric scope of
// zeros, so the 259 characters reach the server on [::1]:123 while the
// 260th, a letter, would make the scope invalid.
TEST_F(NtpDialog, TheFieldTakes260CharactersAndTheExchangeUses259) {
  const std::wstring used = L"::1%" + std::wstring(255, L'0');
  ASSERT_EQ(used.size(), 259u);
  Open();
  EnterServer(used + L"xy");  // EnterServer checks that the field holds the first 260
  EXPECT_EQ(ControlText(Control(ServerFieldId)).size(), 260u);
  if (!AnswersNtpRequest(L"::1")) {
    CloseDialogAndClock();
    GTEST_FAIL() << MissingNtpServer(L"::1") << ", which shows which 259 characters were used";
  }
  const std::wstring report = Press(CheckButtonId);
  const ntp_report::UsedReply reply = ntp_report::ParseUsedReply(report);
  EXPECT_TRUE(reply.failure.empty()) << Utf8(reply.failure) << "\n" << Utf8(report);
  CloseDialogAndClock();
  EXPECT_EQ(ReadIniString(install_.IniPath(), L"NTP_SERVER"), used);
}

// ---- While an exchange waits ---------------------------------------------------------------

// The cursor the system shows now: that of the foreground window's thread.
HCURSOR ShownCursor() {
  CURSORINFO info{};
  info.cbSize = sizeof info;
  if (!GetCursorInfo(&info)) return nullptr;
  return info.hCursor;
}

// True while the cursor shown is the given one for the whole span, polled
// every 10 ms: the cursor stays as it is where the mouse goes.
bool CursorStays(HCURSOR cursor, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    if (ShownCursor() != cursor) return false;
    Sleep(10);
  }
  return ShownCursor() == cursor;
}

// The report area as the screen shows it inside its edge and scroll bars is
// one colour only: no text is drawn there. Read from the screen, as a person
// sees it; the dialog's thread cannot answer a message while it waits.
bool ReportAreaShowsNoText(HWND report) {
  RECT client{};
  GetClientRect(report, &client);
  MapWindowPoints(report, nullptr, reinterpret_cast<POINT*>(&client), 2);
  const ScreenShot shot(client);
  const int pixels = (client.right - client.left) * (client.bottom - client.top);
  return pixels > 0 && shot.Count(shot.At(client.left, client.top)) == pixels;
}

struct WaitingCase {
  const char* name;
  bool mouseMoves;  // over the report area and back while the exchange runs
};
void PrintTo(const WaitingCase& row, std::ostream* out) { *out << row.name; }

class NtpDialogWaiting : public NtpDialog, public testing::WithParamInterface<WaitingCase> {};

// An exchange with a server that never answers holds the dialog for the
// three seconds of the wait. From the press until the report is shown the
// cursor is the wait cursor, over the pressed button and over the report
// area alike, and the report area is empty: the report of the exchange
// before is gone. The clock goes on drawing meanwhile. Once the report is
// shown the arrow is back over the button, also when the mouse has not
// moved since the press (no mouse message then asks the dialog for its
// cursor).
TEST_P(NtpDialogWaiting, ShowsTheWaitCursorAndAnEmptyReportAreaUntilTheReportThenTheArrow) {
  SERVER_OR_FAIL(normal, ResponderHostOf(NtpReplyKind::Normal));
  const std::wstring silent = LocalNtpAddress(*LocalNtpNet(), ResponderHostOf(NtpReplyKind::Silent));
  Open();
  // Loaded while the dialog waits for input. Cursor handles of another
  // process cannot be compared under Wine: the agent names the clock's own.
  ProgramAgent agent(app_->id());
  ASSERT_TRUE(agent.Loaded()) << agent.Error();
  const HCURSOR wait = agent.SystemCursor(32514);   // IDC_WAIT
  const HCURSOR arrow = agent.SystemCursor(32512);  // IDC_ARROW
  ASSERT_NE(wait, nullptr) << agent.Error();
  ASSERT_NE(arrow, nullptr) << agent.Error();
  ASSERT_NE(wait, arrow);

  // A report to be replaced: an exchange with a server that answers.
  EnterServer(normal);
  const ntp_report::UsedReply first = ntp_report::ParseUsedReply(Press(CheckButtonId));
  ASSERT_TRUE(first.failure.empty()) << Utf8(first.failure);
  const HWND report = Control(ReportId);
  ASSERT_TRUE(WaitUntil(
      [&] {
        return !ReportAreaShowsNoText(report);
      },
      2000))
      << "the first report is not drawn";

  EnterServer(silent);
  const POINT button = CentreOf(Control(CheckButtonId));
  ASSERT_TRUE(MoveMouseTo(button.x, button.y));
  ASSERT_TRUE(WaitUntil(
      [&] {
        return ShownCursor() == arrow;
      },
      2000))
      << "not the arrow over the button before the press: " << ShownCursor();
  Click(CheckButtonId);
  ASSERT_TRUE(WaitUntil(
      [&] {
        return ShownCursor() == wait;
      },
      2000))
      << "no wait cursor within 2 s of the press: cursor " << ShownCursor() << ", wait " << wait << ", arrow "
      << arrow;
  // The screen shows what the clock drew a moment later: the X server takes
  // the drawing of one process and the reading of another in turn.
  EXPECT_TRUE(WaitUntil(
      [&] {
        return ReportAreaShowsNoText(report);
      },
      500))
      << "the old report still shows while the exchange runs";
  const PixelImage clockBefore = CaptureWindowOnScreen(clock_);
  if (GetParam().mouseMoves) {
    const POINT inReport = CentreOf(report);
    ASSERT_TRUE(MoveMouseTo(inReport.x, inReport.y));
    EXPECT_TRUE(CursorStays(wait, 300)) << "over the report area: cursor " << ShownCursor();
    ASSERT_TRUE(MoveMouseTo(button.x, button.y));
  }
  EXPECT_TRUE(CursorStays(wait, 300)) << "over the button: cursor " << ShownCursor();
  // Still within the exchange: no report yet, and the clock drew new frames
  // (its milliseconds change every frame).
  EXPECT_TRUE(ReportAreaShowsNoText(report)) << "a report showed before the exchange's three seconds were up";
  EXPECT_FALSE(CaptureWindowOnScreen(clock_) == clockBefore)
      << "the clock stopped drawing during the exchange";

  std::wstring shown;
  ASSERT_TRUE(WaitUntil(
      [&] {
        shown = ControlText(report);
        return !shown.empty();
      },
      10000))
      << "no report within 10 s of the press";
  const std::wstring timedOut =
      L"recv error (" + std::to_wstring(WSAETIMEDOUT) + L") : NTPパケットの受信に失敗しました！\r\n";
  ASSERT_GE(shown.size(), timedOut.size()) << Utf8(shown);
  EXPECT_EQ(shown.substr(shown.size() - timedOut.size()), timedOut) << Utf8(shown);
  EXPECT_TRUE(WaitUntil(
      [&] {
        return !ReportAreaShowsNoText(report);
      },
      500))
      << "the report is set but not drawn";
  EXPECT_TRUE(WaitUntil(
      [&] {
        return ShownCursor() == arrow;
      },
      2000))
      << "the arrow is not back over the button: cursor " << ShownCursor();
  CloseDialogAndClock();
}

INSTANTIATE_TEST_SUITE_P(Mouse, NtpDialogWaiting,
                         testing::Values(WaitingCase{"Resting", false}, WaitingCase{"Moving", true}),
                         [](const testing::TestParamInfo<WaitingCase>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
