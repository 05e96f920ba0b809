// Closing the clock and starting it again: what the settings file holds
// after an orderly end, and what the next start makes of it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app_driver.h"
#include "clock_commands.h"
#include "clock_view.h"
#include "dialog_driver.h"
#include "fresh_install.h"
#include "message_boxes.h"
#include "settings_file.h"

namespace {

// Each key reads back at its own size and at no other, so it was written at
// exactly that size.
void ExpectEveryKeyAtItsSize(const std::wstring& iniPath) {
  for (const StoredKey& key : StoredStructKeys) {
    std::uint8_t buffer[200] = {};
    EXPECT_TRUE(ReadIniStruct(iniPath, key.name, buffer, key.bytes))
        << testing::PrintToString(std::wstring(key.name));
    EXPECT_FALSE(ReadIniStruct(iniPath, key.name, buffer, key.bytes + 1))
        << testing::PrintToString(std::wstring(key.name));
  }
  EXPECT_NE(ReadIniString(iniPath, L"SOUND_FILE"), L"<missing>");
  EXPECT_NE(ReadIniString(iniPath, L"NTP_SERVER"), L"<missing>");
}

void ExpectSameRect(const RECT& actual, const RECT& expected) {
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.top, expected.top);
  EXPECT_EQ(actual.right, expected.right);
  EXPECT_EQ(actual.bottom, expected.bottom);
}

// ---- Orderly ends -------------------------------------------------------------

enum class CloseBy { CloseMessage, AltF4 };

struct CloseCase {
  const char* name;
  CloseBy how;
};
void PrintTo(const CloseCase& row, std::ostream* out) { *out << row.name; }

void Close(HWND clock, CloseBy how) {
  if (how == CloseBy::CloseMessage) {
    PostMessageW(clock, WM_CLOSE, 0, 0);
    return;
  }
  // A click gives the clock the focus (press and release without a move do
  // not drag it); Alt+F4 then asks the window to close.
  const RECT rect = WindowRect(clock);
  ASSERT_TRUE(LeftClickAt(rect.left + 10, rect.top + 5));
  ASSERT_TRUE(WaitUntil(
      [&] {
        return GetForegroundWindow() == clock;
      },
      2000))
      << "a click on the clock did not bring it to the foreground within 2 s; Alt+F4 would go elsewhere";
  PressKeys({VK_MENU, VK_F4});
}

class OrderlyEnd : public FreshInstall, public testing::WithParamInterface<CloseCase> {};

TEST_P(OrderlyEnd, ExitsWith0AndStoresEveryKeyWithTheWindowsRectangle) {
  ASSERT_TRUE(StartShownClock());
  // Somewhere else than where it started, so the stored rectangle is the new one.
  SetWindowPos(clock_, nullptr, 123, 234, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitForWindowAt(clock_, 123, 234));
  SYSTEMTIME seenAt{}, endedBy{};
  GetLocalTime(&seenAt);
  const RECT last = WindowRect(clock_);

  ASSERT_NO_FATAL_FAILURE(Close(clock_, GetParam().how));
  ASSERT_EQ(app_->WaitForExit(15000), std::optional<DWORD>(0));
  GetLocalTime(&endedBy);

  ASSERT_TRUE(FileExists(install_.IniPath()));
  ExpectEveryKeyAtItsSize(install_.IniPath());
  const auto stored = ReadIniRect(install_.IniPath());
  ASSERT_TRUE(stored.has_value());
  // Where the clock stood at the close; a refit until then may have changed
  // its width with the text's.
  EXPECT_TRUE(IsSeenRectOrARefitOfIt(*stored, last, seenAt, endedBy));

  // A first run stores the defaults.
  const std::wstring& ini = install_.IniPath();
  EXPECT_EQ(ReadIniValue<std::uint8_t>(ini, L"B_HOLD"), 1);
  EXPECT_EQ(ReadIniValue<std::uint8_t>(ini, L"B_FRAME"), 1);
  EXPECT_EQ(ReadIniValue<std::uint8_t>(ini, L"B_TOPMOST"), 1);
  EXPECT_EQ(ReadIniValue<std::int32_t>(ini, L"N_FRAMERATE"), 60);
  EXPECT_EQ(ReadIniValue<std::int32_t>(ini, L"N_SOUND"), 1);
  EXPECT_EQ(ReadIniValue<std::int32_t>(ini, L"N_OFFSET_X"), 6);
  EXPECT_EQ(ReadIniValue<std::int32_t>(ini, L"N_OFFSET_Y"), 4);
  EXPECT_EQ(ReadIniValue<std::uint32_t>(ini, L"BG_COLOR"), 0x00000000u);
  EXPECT_EQ(ReadIniValue<std::uint32_t>(ini, L"TX_COLOR"), 0x0000FF00u);
  wchar_t format[64] = {};
  ASSERT_TRUE(ReadIniStruct(ini, L"TIME_FORMAT", format, 128));
  EXPECT_STREQ(format, L"%Y年%m月%d日(%W) %h時%f分%s.%N秒");
  const auto font = ReadIniValue<LOGFONTW>(ini, L"LOGFONT");
  EXPECT_EQ(font.lfHeight, -13);
  EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
  EXPECT_STREQ(font.lfFaceName, L"ＭＳ ゴシック");
  EXPECT_EQ(ReadIniString(ini, L"SOUND_FILE"), L"C:\\WINDOWS\\MEDIA\\TADA.WAV");
}

INSTANTIATE_TEST_SUITE_P(CloseRequests, OrderlyEnd,
                         testing::Values(CloseCase{"CloseMessage", CloseBy::CloseMessage},
                                         CloseCase{"AltF4", CloseBy::AltF4}),
                         [](const testing::TestParamInfo<CloseCase>& row) {
                           return std::string(row.param.name);
                         });

// The save writes what the program holds, not the defaults.
TEST_F(OrderlyEnd, StoresTheLoadedSettingsBackUnchanged) {
  const std::wstring& ini = install_.IniPath();
  WriteIniValue<std::uint8_t>(ini, L"B_TOPMOST", 0);
  WriteIniValue<std::int32_t>(ini, L"N_FRAMERATE", 30);
  WriteIniValue<std::uint32_t>(ini, L"TX_COLOR", 0x000000FF);
  WriteIniString(ini, L"NTP_SERVER", L"ntp.example.test");
  ASSERT_TRUE(StartClock());
  PostMessageW(clock_, WM_CLOSE, 0, 0);
  ASSERT_EQ(app_->WaitForExit(15000), std::optional<DWORD>(0));
  ExpectEveryKeyAtItsSize(ini);
  EXPECT_EQ(ReadIniValue<std::uint8_t>(ini, L"B_TOPMOST"), 0);
  EXPECT_EQ(ReadIniValue<std::int32_t>(ini, L"N_FRAMERATE"), 30);
  EXPECT_EQ(ReadIniValue<std::uint32_t>(ini, L"TX_COLOR"), 0x000000FFu);
  EXPECT_EQ(ReadIniString(ini, L"NTP_SERVER"), L"ntp.example.test");
}

// A minimised window's rectangle is not where the person put it: the file
// keeps the one stored before, and every other key is still written.
TEST_F(OrderlyEnd, WhileMinimisedKeepsTheRectangleStoredBefore) {
  const RECT before{150, 130, 250, 150};  // not the size the text will give it
  WriteIniRect(install_.IniPath(), before);
  ASSERT_TRUE(StartShownClock());
  ShowWindow(clock_, SW_MINIMIZE);
  ASSERT_TRUE(WaitUntil(
      [&] {
        return IsIconic(clock_) != 0;
      },
      3000));

  PostMessageW(clock_, WM_CLOSE, 0, 0);
  ASSERT_EQ(app_->WaitForExit(15000), std::optional<DWORD>(0));
  const auto stored = ReadIniRect(install_.IniPath());
  ASSERT_TRUE(stored.has_value());
  ExpectSameRect(*stored, before);
  ExpectEveryKeyAtItsSize(install_.IniPath());
}

// ---- Every way of asking the clock to end ----------------------------------------------

// What a neighbour, the user or the system can do to end the process, apart
// from killing it. A console's close does not apply: the clock is a program
// of the Windows subsystem (exe_imports_test.cpp), which Windows gives no
// console, so no console's close or control event reaches it.
enum class Ask {
  CloseOwner,            // WM_CLOSE to the hidden owner window alone
  CloseClock,            // WM_CLOSE to the clock window alone
  Taskkill,              // taskkill /PID without /F: WM_CLOSE to every top-level window of the process
  SessionEndOwnerFirst,  // WM_QUERYENDSESSION, then WM_ENDSESSION, to both windows, the owner first
  SessionEndClockFirst,  // the same, the clock window first
  ExitCommand,           // 終了する, the menu's command
  QuitMessage,           // WM_QUIT posted to the UI thread: its message loop ends
};

// What is open when the end is asked for: the deeper, the more message loops
// the end runs inside of.
enum class Open { Nothing, SettingsDialog, ColourChooser, FontChooser, MessageBox };

struct EndCase {
  std::string name;
  Ask ask;
  Open open;
};
void PrintTo(const EndCase& row, std::ostream* out) { *out << row.name; }

constexpr UINT TrayIconId = 600;
// The settings dialog's format and frame-rate fields and its colour and font buttons.
constexpr int FormatField = 1008, FrameRateField = 1021, BgColorButton = 1005, FontButton = 1007;
constexpr std::int32_t StoredFrameRate = 45;

// Runs taskkill.exe /PID pid and waits for it; its exit code, or nothing when
// it could not be started or did not end within 10 s.
std::optional<DWORD> RunTaskkill(DWORD pid) {
  std::wstring commandLine = L"taskkill.exe /PID " + std::to_wstring(pid);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process))
    return std::nullopt;
  CloseHandle(process.hThread);
  std::optional<DWORD> code;
  if (WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0) {
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    code = exitCode;
  }
  CloseHandle(process.hProcess);
  return code;
}

class EveryEnd : public FreshInstall, public testing::WithParamInterface<EndCase> {
 protected:
  // The clock away from the centred dialog, B_HOLD off so that nothing but
  // the test moves it, and a format of fields that keep their width, so that
  // no refit changes its size meanwhile; a frame rate the file holds, which
  // the settings dialog's unconfirmed field must not replace.
  void Launch() {
    const std::wstring& ini = install_.IniPath();
    WriteIniRect(ini, RECT{10, 700, 110, 720});
    WriteIniValue<std::uint8_t>(ini, L"B_HOLD", 0);
    WriteIniTimeFormat(ini, L"%Y-%M-%D %H:%F:%S.%N");
    WriteIniValue<std::int32_t>(ini, L"N_FRAMERATE", StoredFrameRate);
    ASSERT_TRUE(StartClock());
    ASSERT_TRUE(ShowsText(clock_));
    owner_ = app_->OwnerWindow();
    ASSERT_NE(owner_, nullptr) << "no owner window of the clock's";
  }

  // Opens what the case asks for; the settings dialog's frame rate is then
  // changed and not confirmed.
  void OpenWhat(Open open) {
    if (open == Open::Nothing) return;
    PostMessageW(clock_, WM_COMMAND, SettingsCommand, 0);
    HWND dialog = WaitForOwnedDialog(clock_);
    ASSERT_NE(dialog, nullptr) << "the settings dialog did not open";
    ASSERT_TRUE(SetControlText(GetDlgItem(dialog, FrameRateField), L"30"));
    ASSERT_EQ(ControlText(GetDlgItem(dialog, FrameRateField)), L"30");
    if (open == Open::ColourChooser || open == Open::FontChooser) {
      const int button = open == Open::ColourChooser ? BgColorButton : FontButton;
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
      ASSERT_NE(WaitForOwnedDialog(dialog), nullptr) << "no chooser opened";
    }
    if (open == Open::MessageBox) {
      // OK with an empty format asks for one in a message box.
      ASSERT_TRUE(SetControlText(GetDlgItem(dialog, FormatField), L""));
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
      ASSERT_TRUE(WaitUntil(
          [&] {
            return FindMessageBox({AppTitleText, app_->id()}) != nullptr;
          },
          5000))
          << "no message box opened";
    }
  }

  // The system's way at the end of a session: the question to every
  // top-level window, then the answer to every one. The first window's
  // WM_ENDSESSION ends the clock; its handling returns only when all is done,
  // for the system may end the process as soon as it has returned, so the
  // second window is gone by then.
  void EndSession(HWND first, HWND second) {
    const LPARAM logOff = static_cast<LPARAM>(ENDSESSION_LOGOFF);
    for (HWND window : {first, second}) {
      DWORD_PTR mayEnd = 0;
      ASSERT_TRUE(SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, logOff, SMTO_NORMAL, 5000, &mayEnd))
          << "WM_QUERYENDSESSION was not answered within 5 s";
      EXPECT_TRUE(mayEnd) << "the clock must not hold up the end of the session";
    }
    DWORD_PTR ignored = 0;
    ASSERT_TRUE(SendMessageTimeoutW(first, WM_ENDSESSION, TRUE, logOff, SMTO_NORMAL, 10000, &ignored))
        << "WM_ENDSESSION was not answered within 10 s";
    EXPECT_FALSE(IsWindow(second)) << "the first window's WM_ENDSESSION left the other window";
    if (IsWindow(second))
      SendMessageTimeoutW(second, WM_ENDSESSION, TRUE, logOff, SMTO_NORMAL, 10000, &ignored);
    // Nothing is waited for: the system would not wait either.
    ExpectSavedAt(moved_);
    EXPECT_FALSE(ShellHoldsTrayIcon(clock_, TrayIconId)) << "the tray icon was still there";
  }

  void AskToEnd(Ask ask) {
    switch (ask) {
      case Ask::CloseOwner:
        PostMessageW(owner_, WM_CLOSE, 0, 0);
        break;
      case Ask::CloseClock:
        PostMessageW(clock_, WM_CLOSE, 0, 0);
        break;
      case Ask::Taskkill:
        EXPECT_EQ(RunTaskkill(app_->id()), std::optional<DWORD>(0)) << "taskkill did not end with 0";
        break;
      case Ask::SessionEndOwnerFirst:
        EndSession(owner_, clock_);
        break;
      case Ask::SessionEndClockFirst:
        EndSession(clock_, owner_);
        break;
      case Ask::ExitCommand:
        PostMessageW(clock_, WM_COMMAND, ExitCommand, 0);
        break;
      case Ask::QuitMessage:
        EXPECT_TRUE(PostThreadMessageW(GetWindowThreadProcessId(clock_, nullptr), WM_QUIT, 0, 0));
        break;
    }
  }

  void ExpectSavedAt(const RECT& rect) {
    const std::wstring& ini = install_.IniPath();
    const std::optional<RECT> stored = ReadIniRect(ini);
    ASSERT_TRUE(stored.has_value()) << "no RECT_WIN in the file";
    EXPECT_EQ(stored->left, rect.left) << "the end did not save where the clock stood";
    EXPECT_EQ(stored->top, rect.top) << "the end did not save where the clock stood";
    EXPECT_EQ(stored->right, rect.right);
    EXPECT_EQ(stored->bottom, rect.bottom);
    EXPECT_EQ(ReadIniValue<std::int32_t>(ini, L"N_FRAMERATE"), StoredFrameRate)
        << "the file holds more than was confirmed";
  }

  HWND owner_ = nullptr;
  RECT moved_{};
};

// The clock is moved first (as a drag would), so that only a save made by the
// end can put the new rectangle into the file. A second save would write
// nothing new while the window stands, and one after the window had gone
// would write a rectangle of nothing: the file after the end shows whether
// the one save was the end's. The tray icon is checked once the process has
// ended (under Wine the icon goes with its window anyway; on Windows it
// would stay until the mouse passes over it) and, at the session's end, as
// soon as the system's messages have returned.
TEST_P(EveryEnd, SavesOnceRemovesTheTrayIconAndExitsWith0) {
  ASSERT_NO_FATAL_FAILURE(Launch());
  SetWindowPos(clock_, nullptr, 200, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitForWindowAt(clock_, 200, 300));
  moved_ = WindowRect(clock_);
  ASSERT_TRUE(ShellHoldsTrayIcon(clock_, TrayIconId)) << "the clock has no tray icon to remove";
  ASSERT_NO_FATAL_FAILURE(OpenWhat(GetParam().open));

  ASSERT_NO_FATAL_FAILURE(AskToEnd(GetParam().ask));
  ASSERT_EQ(app_->WaitForExit(15000), std::optional<DWORD>(0));
  ExpectSavedAt(moved_);
  EXPECT_FALSE(ShellHoldsTrayIcon(clock_, TrayIconId)) << "the tray icon is still there";
}

std::vector<EndCase> EveryWayWithEverythingOpen() {
  const std::pair<const char*, Ask> asks[] = {
      {"CloseOwner", Ask::CloseOwner},
      {"CloseClock", Ask::CloseClock},
      {"Taskkill", Ask::Taskkill},
      {"SessionEndOwnerFirst", Ask::SessionEndOwnerFirst},
      {"SessionEndClockFirst", Ask::SessionEndClockFirst},
      {"ExitCommand", Ask::ExitCommand},
      {"QuitMessage", Ask::QuitMessage},
  };
  const std::pair<const char*, Open> opens[] = {
      {"Idle", Open::Nothing},
      {"InTheSettingsDialog", Open::SettingsDialog},
      {"InTheColourChooser", Open::ColourChooser},
      {"InTheFontChooser", Open::FontChooser},
      {"InAMessageBox", Open::MessageBox},
  };
  std::vector<EndCase> cases;
  for (const auto& [askName, ask] : asks)
    for (const auto& [openName, open] : opens)
      cases.push_back({std::string(askName) + "_" + openName, ask, open});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(WaysAndWhatIsOpen, EveryEnd, testing::ValuesIn(EveryWayWithEverythingOpen()),
                         [](const testing::TestParamInfo<EndCase>& row) {
                           return std::string(row.param.name);
                         });

// ---- Many ends in a row ---------------------------------------------------------

// The render thread must be done with everything it uses before the process
// takes it down. At a rate that never sleeps the close lands mid-frame; at 1
// frame a second it lands in the frame's sleep. A crash shows as a code other
// than 0 or as a process that does not end (a run-time error box); Wine's own
// crash report goes to standard error, which tools/wine-exec-no-crash reads
// after the run (the test prefix has Wine's crash dialog turned off).
struct RepeatedClose {
  const char* name;
  std::int32_t frameRate;
  int runs;
};
void PrintTo(const RepeatedClose& row, std::ostream* out) { *out << row.name; }

class ManyEnds : public FreshInstall, public testing::WithParamInterface<RepeatedClose> {};

TEST_P(ManyEnds, EveryCloseExitsWith0) {
  WriteIniValue(install_.IniPath(), L"N_FRAMERATE", GetParam().frameRate);
  int exitedWith0 = 0;
  for (int run = 0; run < GetParam().runs; ++run) {
    ASSERT_TRUE(StartClock()) << "run " << run;
    PostMessageW(clock_, WM_CLOSE, 0, 0);
    const std::optional<DWORD> code = app_->WaitForExit(15000);
    EXPECT_EQ(code, std::optional<DWORD>(0)) << "run " << run;
    if (code == std::optional<DWORD>(0)) ++exitedWith0;
  }
  EXPECT_EQ(exitedWith0, GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, ManyEnds,
                         testing::Values(RepeatedClose{"NeverSleeping", 100000, 50},
                                         RepeatedClose{"OneFrameASecond", 1, 15}),
                         [](const testing::TestParamInfo<RepeatedClose>& row) {
                           return std::string(row.param.name);
                         });

// ---- The next start -----------------------------------------------------------

struct StoredPlace {
  const char* name;
  RECT rect;
  std::uint8_t topmost;
};
void PrintTo(const StoredPlace& row, std::ostream* out) { *out << row.name; }

class NextStart : public FreshInstall, public testing::WithParamInterface<StoredPlace> {};

TEST_P(NextStart, HonoursTheStoredCornerAndTopmost) {
  WriteIniRect(install_.IniPath(), GetParam().rect);
  WriteIniValue(install_.IniPath(), L"B_TOPMOST", GetParam().topmost);
  ASSERT_TRUE(StartShownClock());
  const RECT rect = WindowRect(clock_);
  EXPECT_EQ(rect.left, GetParam().rect.left);
  EXPECT_EQ(rect.top, GetParam().rect.top);
  EXPECT_EQ(IsTopmost(clock_), GetParam().topmost != 0);
}

INSTANTIATE_TEST_SUITE_P(StoredRectangleAndTopmost, NextStart,
                         testing::Values(StoredPlace{"TopmostNearTheCorner", {120, 90, 371, 108}, 1},
                                         StoredPlace{"NotTopmostLowerRight", {600, 500, 851, 518}, 0},
                                         StoredPlace{"NotTopmostAtTheOrigin", {0, 0, 251, 18}, 0}),
                         [](const testing::TestParamInfo<StoredPlace>& row) {
                           return std::string(row.param.name);
                         });

// A person drags the clock somewhere, closes it, and finds it there at the
// next start.
TEST_F(NextStart, ComesBackWhereItWasDraggedTo) {
  ASSERT_TRUE(StartShownClock());
  const RECT start = WindowRect(clock_);
  const POINT grab{start.left + 30, start.top + 8};
  SetCursorPos(grab.x, grab.y);
  ASSERT_TRUE(MoveMouseTo(grab.x, grab.y));
  // The button is released before anything is asserted: nothing may stay
  // pressed for the next test.
  LeftButtonDown();
  const bool sunken = WaitForEdge(clock_, Edge::Sunken);
  const testing::AssertionResult halfway = MoveMouseTo(grab.x - 100, grab.y - 75);
  const testing::AssertionResult there = MoveMouseTo(grab.x - 200, grab.y - 150);
  const bool moved = WaitForWindowAt(clock_, start.left - 200, start.top - 150);
  LeftButtonUp();
  ASSERT_TRUE(sunken) << "the edge did not turn sunken at the press";
  ASSERT_TRUE(halfway);
  ASSERT_TRUE(there);
  ASSERT_TRUE(moved);
  const RECT left = WindowRect(clock_);
  PostMessageW(clock_, WM_CLOSE, 0, 0);
  ASSERT_EQ(app_->WaitForExit(15000), std::optional<DWORD>(0));
  ASSERT_TRUE(StartShownClock()) << "the next start";
  const RECT rect = WindowRect(clock_);
  EXPECT_EQ(rect.left, left.left);
  EXPECT_EQ(rect.top, left.top);
  EXPECT_TRUE(IsTopmost(clock_));
}

}  // namespace
