// One dialog of the real clock at a time: while the About, the settings or
// the NTP dialog is open, the commands that open a dialog (posted to the
// clock window, or chosen from the tray icon's menu) bring the open one to
// the front and open nothing; what its OK confirms still reaches the file.
// A left click on the tray icon brings the open dialog to the front too. The
// exit command ends the clock while a dialog is open, with exit code 0, and
// the file keeps what was confirmed before, not the dialog's fields.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app_driver.h"
#include "clock_commands.h"
#include "clock_view.h"
#include "dialog_driver.h"
#include "fresh_install.h"
#include "program_agent.h"
#include "settings_file.h"
#include "stand_in_window.h"

namespace {

constexpr int FrameRateField = 1021;  // settings dialog
constexpr int NtpServerField = 1012;  // NTP dialog

// What the file holds before the clock starts; the tests' fields differ.
constexpr std::int32_t StoredFrameRate = 45;
constexpr wchar_t StoredServer[] = L"ntp.stored.test";

enum class Dialog { About, Settings, Ntp };

struct DialogKind {
  WPARAM command;
  const wchar_t* caption;
  const char* name;
};

DialogKind KindOf(Dialog dialog) {
  switch (dialog) {
    case Dialog::About:
      return {AboutCommand, L"バージョン情報", "About"};
    case Dialog::Settings:
      return {SettingsCommand, L"設定ダイアログ", "Settings"};
    case Dialog::Ntp:
      return {NtpCommand, L"NTPサーバーへ接続するダイアログ", "Ntp"};
  }
  return {};
}

void PrintTo(Dialog dialog, std::ostream* out) { *out << KindOf(dialog).name; }

// The item of the clock's menu that gives each command.
WORD MnemonicOf(WPARAM command) {
  switch (command) {
    case AboutCommand:
      return 'A';  // ABOUT(&A)
    case SettingsCommand:
      return 'C';  // 設定ダイアログを開く(&C)
    default:
      return 'S';  // NTPサーバーに接続(&S)
  }
}

// True when above is higher than below in the Z order of top-level windows.
bool IsAbove(HWND above, HWND below) {
  for (HWND window = GetWindow(below, GW_HWNDPREV); window != nullptr;
       window = GetWindow(window, GW_HWNDPREV))
    if (window == above) return true;
  return false;
}

class OneDialog : public FreshInstall {
 protected:
  // The clock in the bottom-left corner, away from the dialogs in the middle;
  // B_HOLD off, so nothing moves it while a test looks; topmost or not (its
  // dialogs are in the same band). Then the agent, whose
  // answers tell when the clock's UI thread has taken what was posted to it.
  void Launch(bool topmost = true) {
    const std::wstring& ini = install_.IniPath();
    WriteIniRect(ini, RECT{10, 700, 110, 720});
    WriteIniValue<std::uint8_t>(ini, L"B_HOLD", 0);
    WriteIniValue<std::int32_t>(ini, L"N_FRAMERATE", StoredFrameRate);
    WriteIniString(ini, L"NTP_SERVER", StoredServer);
    WriteIniValue<std::uint8_t>(ini, L"B_TOPMOST", topmost ? 1 : 0);
    ASSERT_TRUE(StartClock());
    ASSERT_TRUE(ShowsText(clock_));
    agent_.emplace(app_->id());
    ASSERT_TRUE(agent_->Loaded()) << "the agent could not be loaded into the clock: " << agent_->Error();
  }

  // Opens the dialog by its command, as the menu sends it, and waits until a
  // control of it has the keyboard focus.
  HWND Open(Dialog which) {
    const DialogKind kind = KindOf(which);
    PostMessageW(clock_, WM_COMMAND, kind.command, 0);
    HWND dialog = WaitForOwnedDialog(clock_);
    if (dialog == nullptr) {
      ADD_FAILURE() << "the " << kind.name << " dialog did not open";
      return nullptr;
    }
    EXPECT_EQ(WindowTitle(dialog), kind.caption);
    if (!WaitUntil([&] { return FocusIn(dialog) != nullptr; }, 2000)) {
      ADD_FAILURE() << "the " << kind.name << " dialog has no keyboard focus within 2 s";
      return nullptr;
    }
    return dialog;
  }

  // The clock's UI thread has taken every message posted to it before this
  // call (posted messages come in order; the agent answers its query when
  // the thread takes it, from the dialog's own message loop too).
  testing::AssertionResult ClockTookWhatWasPosted() {
    if (agent_->AnsweringThread().has_value()) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the clock's UI thread did not take a posted query: " << agent_->Error();
  }

  // A right click on the tray icon, then the item's key to the menu: the
  // clock does not have the foreground (another window has), so the keyboard
  // does not reach its menu.
  void ChooseFromTrayMenu(WPARAM command) {
    ASSERT_TRUE(ClickTrayIcon(clock_, MouseButton::Right));
    HWND menu = WaitForPopupMenu();
    ASSERT_NE(menu, nullptr) << "no menu from the tray icon";
    PostMessageW(menu, WM_KEYDOWN, MnemonicOf(command), 0);
    ASSERT_TRUE(WaitUntil([] { return FindVisibleTopLevelWindows(PopupMenuClass).empty(); }, 3000))
        << "the menu did not close";
  }

  // A window of the test's own in the dialog's band, in the bottom-right
  // corner, clear of the dialog, the clock and the tray; shown last, it is in
  // front of the dialog and has the foreground.
  static void PutInFrontOf(const StandInWindow& other, HWND dialog) {
    ShowWindow(other.handle(), SW_SHOW);
    SetForegroundWindow(other.handle());
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == other.handle(); }, 2000))
        << "the test's window did not take the foreground";
    ASSERT_TRUE(IsAbove(other.handle(), dialog)) << "the test's window is not in front of the dialog";
  }

  // Closes what the test left open: the dialog first; the process then goes
  // with the fixture.
  void TearDown() override {
    for (HWND menu : FindVisibleTopLevelWindows(PopupMenuClass)) PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    if (clock_ != nullptr && app_ != nullptr && app_->Running())
      for (HWND dialog : DialogsOfProcess(app_->id())) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  }

  std::optional<ProgramAgent> agent_;
};

// ---- A command while a dialog is open ----------------------------------------------

enum class Way { Posted, TrayMenu };

struct RepeatCase {
  const char* name;
  Dialog open;
  WPARAM command;
  Way way;
  bool topmost = true;  // B_TOPMOST
};
void PrintTo(const RepeatCase& row, std::ostream* out) { *out << row.name; }

class CommandWhileADialogIsOpen : public OneDialog, public testing::WithParamInterface<RepeatCase> {};

// Another window takes the foreground first, so only the command can bring
// the dialog back to the front. With the settings dialog, a field changed
// before the command is still there after it, and OK writes it to the file.
TEST_P(CommandWhileADialogIsOpen, BringsTheOpenDialogToTheFrontAndOpensNoOther) {
  const RepeatCase& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(Launch(row.topmost));
  HWND dialog = Open(row.open);
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(IsTopmost(dialog), row.topmost) << "the dialog is not in the clock's band";
  const bool settings = row.open == Dialog::Settings;
  if (settings) {
    ASSERT_TRUE(FocusByClick(GetDlgItem(dialog, FrameRateField)));
    PressKeys({VK_HOME});
    PressKeys({VK_SHIFT, VK_END});
    TypeText(L"30");
    ASSERT_TRUE(WaitUntil([&] { return ControlText(GetDlgItem(dialog, FrameRateField)) == L"30"; }, 2000));
  }

  StandInWindow other(880, 640, 120, 60, row.topmost ? WS_EX_TOPMOST : 0);
  ASSERT_NO_FATAL_FAILURE(PutInFrontOf(other, dialog));

  if (row.way == Way::Posted)
    PostMessageW(clock_, WM_COMMAND, row.command, 0);
  else
    ASSERT_NO_FATAL_FAILURE(ChooseFromTrayMenu(row.command));
  ASSERT_TRUE(ClockTookWhatWasPosted());

  EXPECT_EQ(DialogsOfProcess(app_->id()), std::vector<HWND>{dialog}) << "not exactly the one dialog";
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }, 3000))
      << "the dialog did not come to the foreground";
  EXPECT_TRUE(IsAbove(dialog, other.handle())) << "the dialog is not in front of the test's window";
  EXPECT_EQ(IsTopmost(dialog), row.topmost) << "the dialog left its band";

  if (settings) {
    EXPECT_EQ(ControlText(GetDlgItem(dialog, FrameRateField)), L"30");
    ASSERT_TRUE(ClickControl(GetDlgItem(dialog, IDOK)));
    ASSERT_TRUE(WaitUntilClosed(dialog)) << "OK did not close the dialog";
    EXPECT_TRUE(WaitUntil(
        [&] { return TryReadIniValue<std::int32_t>(install_.IniPath(), L"N_FRAMERATE") == 30; }, 3000))
        << "the file does not hold the frame rate that OK confirmed";
  } else {
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntilClosed(dialog));
  }
  EXPECT_TRUE(app_->Running());
  EXPECT_TRUE(DialogsOfProcess(app_->id()).empty()) << "a dialog is left after the one open was closed";
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandWhileADialogIsOpen,
    testing::Values(
        RepeatCase{"About_About", Dialog::About, AboutCommand, Way::Posted},
        RepeatCase{"About_Settings", Dialog::About, SettingsCommand, Way::Posted},
        RepeatCase{"About_Ntp", Dialog::About, NtpCommand, Way::Posted},
        RepeatCase{"Settings_About", Dialog::Settings, AboutCommand, Way::Posted},
        RepeatCase{"Settings_Settings", Dialog::Settings, SettingsCommand, Way::Posted},
        RepeatCase{"Settings_Ntp", Dialog::Settings, NtpCommand, Way::Posted},
        RepeatCase{"Ntp_About", Dialog::Ntp, AboutCommand, Way::Posted},
        RepeatCase{"Ntp_Settings", Dialog::Ntp, SettingsCommand, Way::Posted},
        RepeatCase{"Ntp_Ntp", Dialog::Ntp, NtpCommand, Way::Posted},
        RepeatCase{"Settings_AboutFromTheTrayMenu", Dialog::Settings, AboutCommand, Way::TrayMenu},
        RepeatCase{"Ntp_SettingsBesideAClockNotTopmost", Dialog::Ntp, SettingsCommand, Way::Posted, false}),
    [](const testing::TestParamInfo<RepeatCase>& row) { return std::string(row.param.name); });

// ---- A left click on the tray icon while a dialog is open ------------------------------

class TrayLeftClickWhileADialogIsOpen : public OneDialog, public testing::WithParamInterface<Dialog> {};

// The open dialog keeps the clock disabled. The click brings the dialog from
// behind another window to the front, as the menu's commands do, and shows
// and activates nothing of the clock's; the dialog goes on working, and once
// it is closed the clock is enabled again.
TEST_P(TrayLeftClickWhileADialogIsOpen, BringsTheDialogToTheFrontAndLeavesTheClockDisabled) {
  ASSERT_NO_FATAL_FAILURE(Launch());
  HWND dialog = Open(GetParam());
  ASSERT_NE(dialog, nullptr);
  ASSERT_FALSE(IsWindowEnabled(clock_)) << "the open dialog does not keep the clock disabled";
  StandInWindow other(880, 640, 120, 60, WS_EX_TOPMOST);
  ASSERT_NO_FATAL_FAILURE(PutInFrontOf(other, dialog));

  ASSERT_TRUE(ClickTrayIcon(clock_, MouseButton::Left));
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }, 3000))
      << "the dialog did not come to the foreground";
  EXPECT_TRUE(IsAbove(dialog, other.handle())) << "the dialog is not in front of the test's window";
  ASSERT_TRUE(ClockTookWhatWasPosted());
  EXPECT_NE(GetForegroundWindow(), clock_) << "the clock was activated";
  EXPECT_FALSE(IsWindowEnabled(clock_)) << "the clock was enabled while its dialog is open";
  EXPECT_EQ(DialogsOfProcess(app_->id()), std::vector<HWND>{dialog}) << "not exactly the one dialog";

  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(WaitUntilClosed(dialog)) << "the dialog did not close";
  EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(clock_) != 0; }, 2000)) << "the clock stayed disabled";
  EXPECT_TRUE(app_->Running());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, TrayLeftClickWhileADialogIsOpen,
                         testing::Values(Dialog::About, Dialog::Settings, Dialog::Ntp),
                         [](const testing::TestParamInfo<Dialog>& row) {
                           return std::string(KindOf(row.param).name);
                         });

// ---- Exit while a dialog is open -------------------------------------------------------

class ExitWhileADialogIsOpen : public OneDialog, public testing::WithParamInterface<Dialog> {};

// The clock is moved first, so the stored rectangle shows that the close
// saved. The settings dialog's frame rate and the NTP dialog's server are
// changed but not confirmed (no OK, no answer from a server).
TEST_P(ExitWhileADialogIsOpen, EndsWith0AndTheFileKeepsWhatWasConfirmedBefore) {
  ASSERT_NO_FATAL_FAILURE(Launch());
  SetWindowPos(clock_, nullptr, 20, 650, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitForWindowAt(clock_, 20, 650));
  const RECT moved = WindowRect(clock_);
  HWND dialog = Open(GetParam());
  ASSERT_NE(dialog, nullptr);
  if (GetParam() == Dialog::Settings) {
    ASSERT_TRUE(SetControlText(GetDlgItem(dialog, FrameRateField), L"30"));
  }
  if (GetParam() == Dialog::Ntp) {
    ASSERT_TRUE(SetControlText(GetDlgItem(dialog, NtpServerField), L"ntp.unconfirmed.test"));
  }

  PostMessageW(clock_, WM_COMMAND, ExitCommand, 0);
  ASSERT_EQ(app_->WaitForExit(15000), std::optional<DWORD>(0));

  const std::wstring& ini = install_.IniPath();
  const std::optional<RECT> stored = ReadIniRect(ini);
  ASSERT_TRUE(stored.has_value()) << "no RECT_WIN in the file";
  EXPECT_EQ(stored->left, moved.left) << "the close did not save where the clock stood";
  EXPECT_EQ(stored->top, moved.top);
  EXPECT_EQ(ReadIniValue<std::int32_t>(ini, L"N_FRAMERATE"), StoredFrameRate);
  EXPECT_EQ(ReadIniString(ini, L"NTP_SERVER"), StoredServer);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ExitWhileADialogIsOpen,
                         testing::Values(Dialog::About, Dialog::Settings, Dialog::Ntp),
                         [](const testing::TestParamInfo<Dialog>& row) {
                           return std::string(KindOf(row.param).name);
                         });

}  // namespace
