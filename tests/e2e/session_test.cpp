// What a program in the notification area owes the Windows session: its
// settings written and its icon removed when the session ends (it gets no
// WM_CLOSE then), nothing done when the end is cancelled, and its icon back
// when the shell's taskbar is made anew.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app_driver.h"
#include "clock_view.h"
#include "fresh_install.h"
#include "message_boxes.h"
#include "settings_file.h"
#include "test_files.h"

namespace {

constexpr UINT TrayIconId = 600;
const LPARAM LogOff = static_cast<LPARAM>(ENDSESSION_LOGOFF);

// Sends as the system does at log-off: the question first, then the answer.
// True when both were handled within the time-out (a message box opened in
// either would keep the call waiting).
bool EndSession(HWND clock, BOOL sessionEnds) {
  DWORD_PTR mayEnd = 0, ended = 0;
  const bool asked =
      SendMessageTimeoutW(clock, WM_QUERYENDSESSION, 0, LogOff, SMTO_NORMAL, 3000, &mayEnd) != 0;
  const bool told = SendMessageTimeoutW(clock, WM_ENDSESSION, static_cast<WPARAM>(sessionEnds), LogOff,
                                        SMTO_NORMAL, 3000, &ended) != 0;
  EXPECT_TRUE(mayEnd) << "the clock must not hold up the end of the session";
  return asked && told;
}

struct SessionEndCase {
  const char* name;
  BOOL sessionEnds;
  bool saved;
};
void PrintTo(const SessionEndCase& row, std::ostream* out) { *out << row.name; }

class SessionEnd : public FreshInstall, public testing::WithParamInterface<SessionEndCase> {};

// The clock ends at the session's end the orderly way, as a close request
// would end it, and is done when WM_ENDSESSION returns: the system may end
// the process at any moment after that. A cancelled end changes nothing.
TEST_P(SessionEnd, SavesWhereTheClockStandsAndEndsOnlyWhenTheSessionReallyEnds) {
  ASSERT_TRUE(StartShownClock());
  ASSERT_FALSE(FileExists(install_.IniPath())) << "a first run: nothing saved yet";
  // Moved since the start, as a drag would: only a save can record it.
  SetWindowPos(clock_, nullptr, 141, 252, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitForWindowAt(clock_, 141, 252));
  SYSTEMTIME seenAt{}, endedBy{};
  GetLocalTime(&seenAt);
  const RECT moved = WindowRect(clock_);
  ASSERT_TRUE(ShellHoldsTrayIcon(clock_, TrayIconId));

  ASSERT_TRUE(EndSession(clock_, GetParam().sessionEnds));
  GetLocalTime(&endedBy);
  EXPECT_EQ(FileExists(install_.IniPath()), GetParam().saved);
  if (!GetParam().saved) {
    EXPECT_TRUE(app_->Running()) << "a cancelled end of the session ended the clock";
    EXPECT_TRUE(ShellHoldsTrayIcon(clock_, TrayIconId))
        << "a cancelled end of the session took the tray icon";
    return;
  }
  EXPECT_FALSE(ShellHoldsTrayIcon(clock_, TrayIconId)) << "the tray icon was still there";
  const auto stored = ReadIniRect(install_.IniPath());
  ASSERT_TRUE(stored.has_value());
  // Where the clock stood; a refit before the save may have changed its
  // width with the text's.
  EXPECT_TRUE(IsSeenRectOrARefitOfIt(*stored, moved, seenAt, endedBy));
  std::int32_t rate = 0;
  EXPECT_TRUE(ReadIniStruct(install_.IniPath(), L"N_FRAMERATE", &rate, 4));
  EXPECT_EQ(rate, 60);
  EXPECT_EQ(app_->WaitForExit(15000), std::optional<DWORD>(0));
}

INSTANTIATE_TEST_SUITE_P(Answers, SessionEnd,
                         testing::Values(SessionEndCase{"SessionEnds", TRUE, true},
                                         SessionEndCase{"EndCancelled", FALSE, false}),
                         [](const testing::TestParamInfo<SessionEndCase>& row) {
                           return std::string(row.param.name);
                         });

// A save refused at the end of the session is not reported: a box would hold
// up the log-off.
TEST_F(SessionEnd, ARefusedSaveShowsNoMessageBox) {
  // A folder where the settings file should be: the platform refuses the write.
  ASSERT_TRUE(CreateDirectoryW(install_.IniPath().c_str(), nullptr));
  ASSERT_TRUE(StartShownClock());

  EXPECT_TRUE(EndSession(clock_, TRUE)) << "the clock kept the call waiting";
  EXPECT_EQ(FindMessageBox({AppTitleText, app_->id()}), nullptr);
  EXPECT_EQ(app_->WaitForExit(15000), std::optional<DWORD>(0));
  RemoveDirectoryW(install_.IniPath().c_str());
}

// ---- Taskbar made anew ----------------------------------------------------------

// The icon is looked for in Wine's tray window (WineTrayIcon). Windows has no
// such window; there the shell's own list would be asked.
using TaskbarCreated = FreshInstall;

TEST_F(TaskbarCreated, PutsTheIconBackThatTheShellLost) {
  ASSERT_TRUE(StartShownClock());
  ASSERT_TRUE(WaitUntil(
      [] {
        return WineTrayIcon() != nullptr;
      },
      3000))
      << "no Wine tray window on this display to look for the icon in";

  // The shell forgets the icon, as when Explorer ends.
  NOTIFYICONDATAW record{};
  record.cbSize = NOTIFYICONDATAW_V3_SIZE;
  record.hWnd = clock_;
  record.uID = TrayIconId;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &record));
  ASSERT_TRUE(WaitUntil(
      [] {
        return WineTrayIcon() == nullptr;
      },
      3000))
      << "the icon is still there";

  // The new taskbar's broadcast.
  const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  ASSERT_NE(taskbarCreated, 0u);
  PostMessageW(HWND_BROADCAST, taskbarCreated, 0, 0);
  ASSERT_TRUE(WaitUntil(
      [] {
        return WineTrayIcon() != nullptr;
      },
      3000))
      << "the icon did not come back";

  // It is the clock's own record: a left click on it brings the hidden clock back.
  ASSERT_TRUE(HideClock());
  EXPECT_TRUE(ShowClockFromTheTrayIcon());
}

// ---- An elevated clock ----------------------------------------------------------

struct FilterCall {
  std::uintptr_t window;
  unsigned message;
  long action;
  bool operator==(const FilterCall&) const = default;
  bool operator<(const FilterCall& other) const {
    return std::tie(window, message, action) < std::tie(other.window, other.message, other.action);
  }
};
void PrintTo(const FilterCall& call, std::ostream* out) {
  *out << "window " << std::hex << call.window << ", message " << call.message << std::dec << ", action "
       << call.action;
}

// The calls of ChangeWindowMessageFilterEx in Wine's trace (its fixme+msg
// lines: "fixme:msg:ChangeWindowMessageFilterEx <window> <message> <action>
// <record>"), in the order made; and whether any line names the process-wide
// ChangeWindowMessageFilter.
std::vector<FilterCall> MessageFilterCalls(const std::string& trace, bool& processWide) {
  std::vector<FilterCall> calls;
  processWide = false;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find("ChangeWindowMessageFilter");
    if (at == std::string::npos) continue;
    const std::string ex = "ChangeWindowMessageFilterEx ";
    if (line.compare(at, ex.size(), ex) != 0) {
      processWide = true;
      continue;
    }
    std::istringstream fields(line.substr(at + ex.size()));
    FilterCall call{};
    fields >> std::hex >> call.window >> call.message >> std::dec >> call.action;
    if (fields) calls.push_back(call);
  }
  return calls;
}

// Run as administrator, the clock hears from programs without elevation
// (Explorer among them) only what its window lets through
// (ChangeWindowMessageFilterEx): the taskbar's re-creation and the tray
// icon's callback, for the clock window, and nothing more. Wine keeps no
// such filter: its ChangeWindowMessageFilterEx changes nothing, answers TRUE
// and says that it was called, with its arguments, on the debug channel
// fixme+msg, which the clock is started with here; the lines reach this
// test's standard error, which tools/wine-exec-no-crash keeps in a file.
// That an elevated clock then gets exactly those two messages from a
// non-elevated Explorer only Windows can show.
TEST_F(TaskbarCreated, AnElevatedClockLetsThroughTheShellsTwoMessagesAndNoOthers) {
  if (!RunningUnderWine()) GTEST_SKIP() << "it reads Wine's trace of the calls, which Windows does not write";
  const std::wstring log = WineStandardErrorLog();
  ASSERT_FALSE(log.empty()) << "QUENMO_STANDARD_ERROR_LOG names no file: run the test through "
                               "tools/wine-exec-no-crash, as CTest does";
  ASSERT_TRUE(StartClock({.wineDebug = L"-all,fixme+msg"}));
  const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  ASSERT_NE(taskbarCreated, 0u);

  bool processWide = false;
  std::vector<FilterCall> calls = MessageFilterCalls(ReadWholeFile(log), processWide);
  std::sort(calls.begin(), calls.end());
  const auto window = reinterpret_cast<std::uintptr_t>(clock_);
  std::vector<FilterCall> expected{{window, taskbarCreated, MSGFLT_ALLOW},
                                   {window, WM_USER + 10, MSGFLT_ALLOW}};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(calls, expected);
  EXPECT_FALSE(processWide) << "the process-wide filter was changed";
}

}  // namespace
