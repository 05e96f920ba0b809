// The clock window before and after the end of its start-up: while the
// start-up is held where the window exists but the settings are not yet
// loaded (where the Winsock failure's message box runs its own message
// loop), the clock's commands, its tray icon's clicks, its popup menu, a
// close request and the end of the session do nothing: no dialog, no menu,
// no save over the user's settings file, the window still there and hidden.
// Once the start-up has completed, the same input works.
//
// The clock window's class is registered here, in the test's own process;
// its owner's class, which a quenmo.exe looks for at its start, is not.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/clock_window_win.h"
#include "app_driver.h"
#include "base/window_messages_win.h"
#include "clock_commands.h"
#include "clock_window_run.h"
#include "message_boxes.h"
#include "res/user_texts_win.h"
#include "settings_file.h"
#include "test_files.h"

namespace {

constexpr WPARAM TrayIconId = 600;
// The user's settings: one key away from its default (60).
constexpr std::int32_t UsersFrameRate = 45;

enum class Effect {
  OpensDialog,     // a dialog with the caption shows; closed again with Esc's command
  ConfirmsDialog,  // the settings dialog shows, and its OK saves
  OpensMenu,       // the popup menu shows
  ShowsWindow,     // the hidden window is shown
  SavesAndCloses,  // the settings are saved and the window destroyed
};

struct InputCase {
  const char* name;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  Effect after;                      // once the start-up has completed
  const wchar_t* caption = nullptr;  // the dialog's, for the dialog effects
};
void PrintTo(const InputCase& row, std::ostream* out) { *out << row.name; }

// The user's settings file, prepared before each test and removed after it.
class UsersSettingsFile : public testing::Test {
 protected:
  void SetUp() override {
    ini_ = FreshRunSettingsFile(UsersFrameRate);
    ASSERT_FALSE(ini_.empty()) << "no settings file path";
    prepared_ = ReadWholeFile(ini_);
    ASSERT_FALSE(prepared_.empty());
  }
  void TearDown() override { DeleteFileW(ini_.c_str()); }

  // The save wrote every key, from the settings loaded out of the user's
  // file (not from the defaults).
  void ExpectSavedFromTheUsersFile() const {
    EXPECT_NE(ReadWholeFile(ini_), prepared_) << "the settings file was not written";
    EXPECT_EQ(TryReadIniValue<std::int32_t>(ini_, L"N_FRAMERATE"),
              std::optional<std::int32_t>(UsersFrameRate));
    EXPECT_TRUE(ReadIniRect(ini_).has_value()) << "no RECT_WIN: not the program's whole save";
  }

  std::wstring ini_;
  std::string prepared_;
};

class ClockStartup : public UsersSettingsFile, public testing::WithParamInterface<InputCase> {};

void Post(HWND clock, const InputCase& row) { PostMessageW(clock, row.message, row.wParam, row.lParam); }

TEST_P(ClockStartup, InputBeforeTheEndOfStartUpDoesNothingAndWorksAfterIt) {
  const InputCase& row = GetParam();
  ClockWindowRun run;
  ASSERT_TRUE(run.created()) << "the clock window could not be made";
  const HWND clock = run.clock();

  // Held before the settings are loaded. Twice: what the input posts in
  // turn (the exit command's close request) is taken too.
  Post(clock, row);
  ASSERT_TRUE(run.WaitForPostedMessages());
  ASSERT_TRUE(run.WaitForPostedMessages());
  EXPECT_TRUE(run.Dialogs().empty()) << "a dialog opened before the start-up ended";
  EXPECT_TRUE(run.ShownMenus().empty()) << "a menu opened before the start-up ended";
  EXPECT_FALSE(run.Ended(0)) << "the clock window's message loop ended";
  ASSERT_TRUE(IsWindow(clock)) << "the window was destroyed before the start-up ended";
  EXPECT_FALSE(IsWindowVisible(clock)) << "the window was shown before the settings placed it";
  EXPECT_EQ(ReadWholeFile(ini_), prepared_)
      << "the settings file was written before the settings were loaded";

  ASSERT_TRUE(run.CompleteStartup());
  ASSERT_TRUE(IsWindowVisible(clock)) << "the start-up did not show the window";
  if (row.after == Effect::ShowsWindow) {
    ASSERT_TRUE(run.RunOnWindowThread([clock] {
      ShowWindow(clock, SW_HIDE);
    }));
  }

  Post(clock, row);
  switch (row.after) {
    case Effect::OpensDialog:
    case Effect::ConfirmsDialog: {
      HWND dialog = nullptr;
      ASSERT_TRUE(WaitUntil(
          [&] {
            const std::vector<HWND> dialogs = run.Dialogs();
            dialog = dialogs.size() == 1 ? dialogs.front() : nullptr;
            return dialog != nullptr && IsWindowVisible(dialog);
          },
          5000))
          << "no dialog shown";
      EXPECT_EQ(WindowTitle(dialog), row.caption);
      const bool confirm = row.after == Effect::ConfirmsDialog;
      PostMessageW(dialog, WM_COMMAND, confirm ? IDOK : IDCANCEL, 0);
      ASSERT_TRUE(WaitUntil(
          [&] {
            return !IsWindow(dialog);
          },
          5000))
          << "the dialog did not close";
      ASSERT_TRUE(run.WaitForPostedMessages());
      if (confirm) ExpectSavedFromTheUsersFile();
      EXPECT_TRUE(IsWindow(clock));
      break;
    }
    case Effect::OpensMenu: {
      ASSERT_TRUE(WaitUntil(
          [&] {
            return !run.ShownMenus().empty();
          },
          5000))
          << "no menu opened";
      PostMessageW(run.ShownMenus().front(), WM_KEYDOWN, VK_ESCAPE, 0);
      EXPECT_TRUE(WaitUntil(
          [&] {
            return run.ShownMenus().empty();
          },
          5000))
          << "the menu did not close";
      break;
    }
    case Effect::ShowsWindow:
      ASSERT_TRUE(run.WaitForPostedMessages());
      EXPECT_TRUE(IsWindowVisible(clock)) << "the window was not shown";
      break;
    case Effect::SavesAndCloses:
      ASSERT_TRUE(run.Ended(5000)) << "the clock window's message loop did not end";
      ExpectSavedFromTheUsersFile();
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ClockStartup,
    testing::Values(
        InputCase{"About", WM_COMMAND, AboutCommand, 0, Effect::OpensDialog, L"バージョン情報"},
        InputCase{"Settings", WM_COMMAND, SettingsCommand, 0, Effect::ConfirmsDialog, L"設定ダイアログ"},
        InputCase{"Ntp", WM_COMMAND, NtpCommand, 0, Effect::OpensDialog, L"NTPサーバーへ接続するダイアログ"},
        InputCase{"Exit", WM_COMMAND, ExitCommand, 0, Effect::SavesAndCloses},
        InputCase{"CloseRequest", WM_CLOSE, 0, 0, Effect::SavesAndCloses},
        InputCase{"TrayRightClick", WM_TRAY_CALLBACK, TrayIconId, WM_RBUTTONUP, Effect::OpensMenu},
        InputCase{"TrayLeftClick", WM_TRAY_CALLBACK, TrayIconId, WM_LBUTTONUP, Effect::ShowsWindow},
        // wParam would name the window clicked; the clock reads only the position.
        InputCase{"ContextMenu", WM_CONTEXTMENU, 0, MAKELPARAM(200, 200), Effect::OpensMenu},
        InputCase{"SessionEnd", WM_ENDSESSION, TRUE, 0, Effect::SavesAndCloses}),
    [](const testing::TestParamInfo<InputCase>& row) {
      return std::string(row.param.name);
    });

// ---- A WM_CREATE from elsewhere ---------------------------------------------------

// Ends every Winsock start of this process; how many there were (at most 20).
int EndWinsockStarts() {
  int starts = 0;
  while (starts < 20 && WSACleanup() == 0) ++starts;
  return starts;
}

using ClockCreatedAgain = UsersSettingsFile;

// Any program can send WM_CREATE to the running clock. The creation work
// does not run again: Winsock was started once (one clean-up ends it), the
// notification area holds one icon of the clock's, and the phase has not
// gone back to the start-up's, so the tray icon's menu still opens and a
// close request still saves the user's settings and closes the window.
TEST_F(ClockCreatedAgain, ChangesNothing) {
  EndWinsockStarts();  // those that earlier runs in this process left behind
  ClockWindowRun run;
  ASSERT_TRUE(run.created()) << "the clock window could not be made";
  ASSERT_TRUE(run.CompleteStartup());
  const HWND clock = run.clock();
  ASSERT_TRUE(WaitUntil(
      [] {
        return WineTrayIcons().size() == 1;
      },
      3000))
      << "the clock's icon is not the one icon in Wine's tray window: " << WineTrayIcons().size() << " icons";

  CREATESTRUCTW creation{};
  for (int i = 0; i < 2; ++i) SendMessageW(clock, WM_CREATE, 0, reinterpret_cast<LPARAM>(&creation));
  PostMessageW(clock, WM_CREATE, 0, 0);
  ASSERT_TRUE(run.WaitForPostedMessages());
  EXPECT_EQ(WineTrayIcons().size(), 1u);

  PostMessageW(clock, WM_TRAY_CALLBACK, TrayIconId, WM_RBUTTONUP);
  const bool menuOpened = WaitUntil(
      [&] {
        return !run.ShownMenus().empty();
      },
      5000);
  EXPECT_TRUE(menuOpened) << "the tray icon's menu did not open";
  if (menuOpened) {
    PostMessageW(run.ShownMenus().front(), WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(WaitUntil(
        [&] {
          return run.ShownMenus().empty();
        },
        5000))
        << "the menu did not close";
  }

  EXPECT_EQ(EndWinsockStarts(), 1) << "Winsock starts";
  PostMessageW(clock, WM_CLOSE, 0, 0);
  ASSERT_TRUE(run.Ended(5000)) << "the close request did not end the clock window's message loop";
  ExpectSavedFromTheUsersFile();
}

// ---- The Winsock start ------------------------------------------------------------

struct NetworkStartCase {
  const char* name;
  std::uint8_t low, high;  // the version asked for
  const wchar_t* shown;    // the message box's text, or null for no box
  int startsLeft;          // the Winsock starts that the call left behind
};
void PrintTo(const NetworkStartCase& row, std::ostream* out) { *out << row.name; }

class ClockNetworkStart : public UsersSettingsFile, public testing::WithParamInterface<NetworkStartCase> {};

// The creation work's Winsock start on the clock window's thread. A start
// that Winsock refuses shows the failure's text in one message box owned by
// the clock window, with the program's caption, and leaves Winsock
// unstarted; one that starts shows no box. The clock runs on either way: its
// start-up completes and a close request saves the user's settings.
TEST_P(ClockNetworkStart, ARefusedStartIsShownInABoxAndTheClockRunsOn) {
  const NetworkStartCase& row = GetParam();
  EndWinsockStarts();  // those that earlier runs in this process left behind
  ClockWindowRun run;
  ASSERT_TRUE(run.created()) << "the clock window could not be made";
  const HWND clock = run.clock();
  EXPECT_EQ(EndWinsockStarts(), 1) << "Winsock starts of the window's creation";

  MessageBoxWatcher watcher({UserTextW(TextId::AppTitle), GetCurrentProcessId(), run.threadId()});
  ASSERT_TRUE(run.RunOnWindowThread([&] {
    StartClockNetworking(clock, row.low, row.high);
  }));
  const std::vector<SeenMessageBox> boxes = watcher.Stop();
  if (row.shown == nullptr) {
    EXPECT_TRUE(boxes.empty()) << "a box for a start that succeeded: "
                               << testing::PrintToString(boxes[0].text);
  } else {
    ASSERT_EQ(boxes.size(), 1u) << "message boxes";
    EXPECT_EQ(boxes[0].text, row.shown);
    EXPECT_EQ(boxes[0].caption, UserTextW(TextId::AppTitle));
    EXPECT_EQ(boxes[0].owner, clock) << "the box's owner is not the clock window";
  }
  EXPECT_EQ(EndWinsockStarts(), row.startsLeft) << "Winsock starts of the call";

  ASSERT_TRUE(run.CompleteStartup());
  EXPECT_TRUE(IsWindowVisible(clock)) << "the start-up did not show the window";
  PostMessageW(clock, WM_CLOSE, 0, 0);
  ASSERT_TRUE(run.Ended(5000)) << "the close request did not end the clock window's message loop";
  ExpectSavedFromTheUsersFile();
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ClockNetworkStart,
    testing::Values(NetworkStartCase{"Refused", 0, 0,
                                     L"Winsock Startup Error: サポートされていないバージョン", 0},
                    NetworkStartCase{"Started", 2, 2, nullptr, 1}),
    [](const testing::TestParamInfo<NetworkStartCase>& row) {
      return std::string(row.param.name);
    });

}  // namespace
