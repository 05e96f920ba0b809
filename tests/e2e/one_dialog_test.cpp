// The three dialogs of the real clock, each opened and closed every way it
// offers: the clock runs on, and a hundred openings leave its GDI objects as
// they were. One dialog at a time: while the About, the settings or the NTP
// dialog is open, the commands that open a dialog (posted to the clock
// window, or chosen from the tray icon's menu) bring the open one to the
// front and open nothing; what its OK confirms still reaches the file. A
// left click on the tray icon brings the open dialog to the front too. The
// exit command ends the clock while a dialog is open, with exit code 0, and
// the file keeps what was confirmed before, not the dialog's fields.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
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

// The ways a person closes a dialog: the keys, the caption's close box and
// the dialog's OK or cancel button (the NTP dialog's 閉じる is its IDCANCEL).
enum class CloseWay { Escape, Enter, CloseBox, OkButton, CancelButton };

const char* NameOf(CloseWay way) {
  static const char* const names[] = {"Escape", "Enter", "CloseBox", "OkButton", "CancelButton"};
  return names[static_cast<std::size_t>(way)];
}

struct DialogKind {
  WPARAM command;
  const wchar_t* caption;
  const char* name;
  WORD mnemonic;                 // the key of its item in the clock's menu
  std::vector<CloseWay> closes;  // every way it closes, in the order the openings take them
};

const DialogKind& KindOf(Dialog dialog) {
  static const DialogKind kinds[] = {
      {AboutCommand,
       L"バージョン情報",
       "About",
       'A',  // ABOUT(&A)
       {CloseWay::Escape, CloseWay::Enter, CloseWay::CloseBox, CloseWay::OkButton}},
      {SettingsCommand,
       L"設定ダイアログ",
       "Settings",
       'C',  // 設定ダイアログを開く(&C)
       {CloseWay::CancelButton, CloseWay::Escape, CloseWay::OkButton, CloseWay::CloseBox}},
      {NtpCommand,
       L"NTPサーバーへ接続するダイアログ",
       "Ntp",
       'S',  // NTPサーバーに接続(&S)
       {CloseWay::CancelButton, CloseWay::Escape, CloseWay::CloseBox}},
  };
  return kinds[static_cast<std::size_t>(dialog)];
}

constexpr Dialog EveryDialog[] = {Dialog::About, Dialog::Settings, Dialog::Ntp};

void PrintTo(Dialog dialog, std::ostream* out) { *out << KindOf(dialog).name; }
std::string NameOfDialog(const testing::TestParamInfo<Dialog>& row) { return KindOf(row.param).name; }

// Closes the dialog that has the foreground the way asked.
void CloseWith(HWND dialog, CloseWay way) {
  switch (way) {
    case CloseWay::Escape:
      PressKeys({VK_ESCAPE});
      return;
    case CloseWay::Enter:
      PressKeys({VK_RETURN});
      return;
    case CloseWay::CloseBox: {
      const std::optional<POINT> box = CloseBoxOf(dialog);
      ASSERT_TRUE(box.has_value()) << "no close box on the caption";
      ASSERT_TRUE(LeftClickAt(box->x, box->y));
      return;
    }
    case CloseWay::OkButton:
      ASSERT_TRUE(ClickControl(GetDlgItem(dialog, IDOK)));
      return;
    case CloseWay::CancelButton:
      ASSERT_TRUE(ClickControl(GetDlgItem(dialog, IDCANCEL)));
      return;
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

  enum class Opener { Command, Menu };

  // Opens the dialog by its command, as the menu sends it, or by a right
  // click on the clock and the item's key in its menu, and waits until a
  // control of it has the keyboard focus.
  HWND Open(Dialog which, Opener opener = Opener::Command) {
    const DialogKind& kind = KindOf(which);
    HWND dialog = nullptr;
    if (opener == Opener::Menu) {
      dialog = OpenFromClockMenu(clock_, kind.mnemonic);
    } else {
      PostMessageW(clock_, WM_COMMAND, kind.command, 0);
      dialog = WaitForOwnedDialog(clock_);
    }
    if (dialog == nullptr) {
      ADD_FAILURE() << "the " << kind.name << " dialog did not open";
      return nullptr;
    }
    EXPECT_EQ(WindowTitle(dialog), kind.caption);
    if (!WaitUntil(
            [&] {
              return FocusIn(dialog) != nullptr;
            },
            2000)) {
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
  void ChooseFromTrayMenu(Dialog which) {
    ASSERT_TRUE(ClickTrayIcon(clock_, MouseButton::Right));
    HWND menu = WaitForPopupMenu();
    ASSERT_NE(menu, nullptr) << "no menu from the tray icon";
    PostMessageW(menu, WM_KEYDOWN, KindOf(which).mnemonic, 0);
    ASSERT_TRUE(WaitUntil(
        [] {
          return FindVisibleTopLevelWindows(PopupMenuClass).empty();
        },
        3000))
        << "the menu did not close";
  }

  // A window of the test's own in the dialog's band, in the bottom-right
  // corner, clear of the dialog, the clock and the tray; shown last, it is in
  // front of the dialog and has the foreground.
  static void PutInFrontOf(const StandInWindow& other, HWND dialog) {
    ShowWindow(other.handle(), SW_SHOW);
    SetForegroundWindow(other.handle());
    ASSERT_TRUE(WaitUntil(
        [&] {
          return GetForegroundWindow() == other.handle();
        },
        2000))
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

// ---- Closing ---------------------------------------------------------------------------

struct ClosingCase {
  Dialog dialog;
  CloseWay way;
};
std::string NameOf(const ClosingCase& row) {
  return std::string(KindOf(row.dialog).name) + "_" + NameOf(row.way);
}
void PrintTo(const ClosingCase& row, std::ostream* out) { *out << NameOf(row); }

// Each dialog with each way it closes.
std::vector<ClosingCase> EveryWayToClose() {
  std::vector<ClosingCase> cases;
  for (const Dialog dialog : EveryDialog)
    for (const CloseWay way : KindOf(dialog).closes) cases.push_back({dialog, way});
  return cases;
}

class DialogClosing : public OneDialog, public testing::WithParamInterface<ClosingCase> {};

// Opened from the clock's menu, as a person opens it; once it is closed the
// clock runs on, enabled again, and draws its text.
TEST_P(DialogClosing, ClosesTheDialogAndTheClockRunsOn) {
  ASSERT_NO_FATAL_FAILURE(Launch());
  HWND dialog = Open(GetParam().dialog, Opener::Menu);
  ASSERT_NE(dialog, nullptr);
  ASSERT_NO_FATAL_FAILURE(CloseWith(dialog, GetParam().way));
  EXPECT_TRUE(WaitUntilClosed(dialog)) << "still open";
  EXPECT_TRUE(app_->Running());
  EXPECT_TRUE(WaitUntil(
      [&] {
        return IsWindowEnabled(clock_) != 0;
      },
      2000))
      << "the clock is still disabled";
  EXPECT_TRUE(ShowsText(clock_));
}

INSTANTIATE_TEST_SUITE_P(Ways, DialogClosing, testing::ValuesIn(EveryWayToClose()),
                         [](const testing::TestParamInfo<ClosingCase>& row) {
                           return NameOf(row.param);
                         });

// ---- Leaks -----------------------------------------------------------------------------

class DialogOpenings : public OneDialog, public testing::WithParamInterface<Dialog> {};

// A hundred openings by the command, closed each way the dialog closes in
// turn, leave the clock with the GDI objects it had, kind by kind. The clock
// shows a text that keeps its size, so that no resize comes between the counts.
TEST_P(DialogOpenings, AHundredLeaveTheGdiObjectsAsTheyWere) {
  const DialogKind& kind = KindOf(GetParam());
  WriteIniTimeFormat(install_.IniPath(), L"QUENMO");
  ASSERT_NO_FATAL_FAILURE(Launch());
  const auto openAndClose = [&](std::size_t i) {
    HWND dialog = Open(GetParam());
    ASSERT_NE(dialog, nullptr) << "opening " << i;
    ASSERT_NO_FATAL_FAILURE(CloseWith(dialog, kind.closes[i % kind.closes.size()])) << "opening " << i;
    ASSERT_TRUE(WaitUntilClosed(dialog)) << "closing " << i;
  };
  // One round first: what the platform makes once and keeps is then in both counts.
  for (std::size_t i = 0; i < kind.closes.size(); ++i) ASSERT_NO_FATAL_FAILURE(openAndClose(i));
  const std::optional<GdiObjects> before = agent_->CountGdiObjects();
  ASSERT_TRUE(before.has_value());
  for (std::size_t i = 0; i < 100; ++i) ASSERT_NO_FATAL_FAILURE(openAndClose(i));
  const std::optional<GdiObjects> after = agent_->CountGdiObjects();
  ASSERT_TRUE(after.has_value());
  std::printf("GDI objects of the clock: before 100 %s openings %s; after %s\n", kind.name,
              before->Describe().c_str(), after->Describe().c_str());
  EXPECT_TRUE(*after == *before) << "before: " << before->Describe() << "; after: " << after->Describe();
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogOpenings, testing::ValuesIn(EveryDialog), NameOfDialog);

// ---- A command while a dialog is open ----------------------------------------------

enum class Way { Posted, TrayMenu };

struct RepeatCase {
  const char* name;
  Dialog open;
  Dialog asked;  // the dialog whose command comes while that one is open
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
    ASSERT_TRUE(WaitUntil(
        [&] {
          return ControlText(GetDlgItem(dialog, FrameRateField)) == L"30";
        },
        2000));
  }

  StandInWindow other(880, 640, 120, 60, row.topmost ? WS_EX_TOPMOST : 0);
  ASSERT_NO_FATAL_FAILURE(PutInFrontOf(other, dialog));

  if (row.way == Way::Posted)
    PostMessageW(clock_, WM_COMMAND, KindOf(row.asked).command, 0);
  else
    ASSERT_NO_FATAL_FAILURE(ChooseFromTrayMenu(row.asked));
  ASSERT_TRUE(ClockTookWhatWasPosted());

  EXPECT_EQ(DialogsOfProcess(app_->id()), std::vector<HWND>{dialog}) << "not exactly the one dialog";
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_TRUE(WaitUntil(
      [&] {
        return GetForegroundWindow() == dialog;
      },
      3000))
      << "the dialog did not come to the foreground";
  EXPECT_TRUE(IsAbove(dialog, other.handle())) << "the dialog is not in front of the test's window";
  EXPECT_EQ(IsTopmost(dialog), row.topmost) << "the dialog left its band";

  if (settings) {
    EXPECT_EQ(ControlText(GetDlgItem(dialog, FrameRateField)), L"30");
    ASSERT_TRUE(ClickControl(GetDlgItem(dialog, IDOK)));
    ASSERT_TRUE(WaitUntilClosed(dialog)) << "OK did not close the dialog";
    EXPECT_TRUE(WaitUntil(
        [&] {
          return TryReadIniValue<std::int32_t>(install_.IniPath(), L"N_FRAMERATE") == 30;
        },
        3000))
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
        RepeatCase{"About_About", Dialog::About, Dialog::About, Way::Posted},
        RepeatCase{"About_Settings", Dialog::About, Dialog::Settings, Way::Posted},
        RepeatCase{"About_Ntp", Dialog::About, Dialog::Ntp, Way::Posted},
        RepeatCase{"Settings_About", Dialog::Settings, Dialog::About, Way::Posted},
        RepeatCase{"Settings_Settings", Dialog::Settings, Dialog::Settings, Way::Posted},
        RepeatCase{"Settings_Ntp", Dialog::Settings, Dialog::Ntp, Way::Posted},
        RepeatCase{"Ntp_About", Dialog::Ntp, Dialog::About, Way::Posted},
        RepeatCase{"Ntp_Settings", Dialog::Ntp, Dialog::Settings, Way::Posted},
        RepeatCase{"Ntp_Ntp", Dialog::Ntp, Dialog::Ntp, Way::Posted},
        RepeatCase{"Settings_AboutFromTheTrayMenu", Dialog::Settings, Dialog::About, Way::TrayMenu},
        RepeatCase{"Ntp_SettingsBesideAClockNotTopmost", Dialog::Ntp, Dialog::Settings, Way::Posted, false}),
    [](const testing::TestParamInfo<RepeatCase>& row) {
      return std::string(row.param.name);
    });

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
  EXPECT_TRUE(WaitUntil(
      [&] {
        return GetForegroundWindow() == dialog;
      },
      3000))
      << "the dialog did not come to the foreground";
  EXPECT_TRUE(IsAbove(dialog, other.handle())) << "the dialog is not in front of the test's window";
  ASSERT_TRUE(ClockTookWhatWasPosted());
  EXPECT_NE(GetForegroundWindow(), clock_) << "the clock was activated";
  EXPECT_FALSE(IsWindowEnabled(clock_)) << "the clock was enabled while its dialog is open";
  EXPECT_EQ(DialogsOfProcess(app_->id()), std::vector<HWND>{dialog}) << "not exactly the one dialog";

  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(WaitUntilClosed(dialog)) << "the dialog did not close";
  EXPECT_TRUE(WaitUntil(
      [&] {
        return IsWindowEnabled(clock_) != 0;
      },
      2000))
      << "the clock stayed disabled";
  EXPECT_TRUE(app_->Running());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, TrayLeftClickWhileADialogIsOpen, testing::ValuesIn(EveryDialog),
                         NameOfDialog);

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

INSTANTIATE_TEST_SUITE_P(Dialogs, ExitWhileADialogIsOpen, testing::ValuesIn(EveryDialog), NameOfDialog);

}  // namespace
