// Each of the program's dialogs works with the opening it is handed, the real
// template and procedure in this process: the settings and signals of its
// context, and objects of its own while it is open. Two dialogs open at once,
// each on objects of its own, show and change only their own; a message that
// reaches a dialog before its WM_INITDIALOG finds no opening and is left to the
// dialog manager, and a WM_INITDIALOG sent later does not replace the opening;
// the brushes and fonts a dialog holds go with its opening.

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "about/about_dialog_win.h"
#include "app_driver.h"
#include "dialog_driver.h"
#include "dialog_objects.h"
#include "modal_dialog.h"
#include "ntp/ntp_dialog_win.h"
#include "res/about_dialog_ids.h"
#include "res/ntp_dialog_ids.h"
#include "res/settings_dialog_ids.h"
#include "settings/settings.h"
#include "settings_dialog/settings_dialog_win.h"
#include "settings_records.h"

namespace {

std::wstring FaceOfControlFont(HWND control) {
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  LOGFONTW described{};
  if (font == nullptr || GetObjectW(font, sizeof described, &described) != sizeof described) return L"";
  return described.lfFaceName;
}

// The one setting each dialog shows as it was given: the settings dialog and
// the About dialog the font's face (in its field, in the text's font), the NTP
// dialog NTP_SERVER.
std::wstring SettingsFaceShown(HWND dialog) {
  return ControlText(GetDlgItem(dialog, IDC_SETTINGS_FONT_FACE));
}
std::wstring AboutFaceShown(HWND dialog) { return FaceOfControlFont(GetDlgItem(dialog, IDC_ABOUT_TEXT)); }
std::wstring NtpServerShown(HWND dialog) { return ControlText(GetDlgItem(dialog, IDC_NTP_SERVER)); }
void PutFace(Settings& settings, const char16_t* text) { SetText(settings.LOGFONT.lfFaceName, text); }
void PutServer(Settings& settings, const char16_t* text) { SetText(settings.NTP_SERVER, text); }

struct DialogCase {
  const char* name;
  int templateId;
  DLGPROC procedure;
  std::wstring (*shown)(HWND dialog);
  void (*put)(Settings& settings, const char16_t* text);
  // Two values of the setting, one for each dialog's objects.
  const char16_t* first;
  const char16_t* second;
};
void PrintTo(const DialogCase& row, std::ostream* out) { *out << row.name; }

const DialogCase Dialogs[] = {
    {"settings_132", IDD_SETTINGS, SettingsDialogProc, SettingsFaceShown, PutFace, u"ＭＳ ゴシック",
     u"ＭＳ 明朝"},
    {"about_103", IDD_ABOUT, AboutDialogProc, AboutFaceShown, PutFace, u"ＭＳ ゴシック", u"ＭＳ 明朝"},
    {"ntp_131", IDD_NTP, NtpDialogProc, NtpServerShown, PutServer, u"127.0.0.1", u"ntp.nict.jp"},
};

class EachDialog : public testing::TestWithParam<DialogCase> {
 protected:
  // Objects of their own for two dialogs, each with its own value.
  void SetUp() override {
    Settings settings;
    GetParam().put(settings, GetParam().first);
    first_.settings.Replace(settings);
    GetParam().put(settings, GetParam().second);
    second_.settings.Replace(settings);
  }
  std::wstring First() const { return WideOf(GetParam().first); }
  std::wstring Second() const { return WideOf(GetParam().second); }

  DialogObjects first_;
  DialogObjects second_;
};

TEST_P(EachDialog, OpenTwiceAtOnceShowsTheSettingsOfEachOpening) {
  const DialogCase& c = GetParam();
  ModalDialogRun one(c.templateId, c.procedure, first_.Opening(c.templateId));
  ModalDialogRun two(c.templateId, c.procedure, second_.Opening(c.templateId));
  ASSERT_NE(one.dialog(), nullptr);
  ASSERT_NE(two.dialog(), nullptr);
  EXPECT_EQ(c.shown(one.dialog()), First());
  EXPECT_EQ(c.shown(two.dialog()), Second());
}

// Sent again, by anyone, WM_INITDIALOG sets the dialog up anew from the
// opening it has: another opening, or a parameter that is none (which would
// crash a dialog that took it), is not taken.
TEST_P(EachDialog, KeepsItsOpeningWhenWmInitDialogComesAgain) {
  const DialogCase& c = GetParam();
  ModalDialogRun run(c.templateId, c.procedure, first_.Opening(c.templateId));
  ASSERT_NE(run.dialog(), nullptr);
  for (const LPARAM other : {second_.Opening(c.templateId), LPARAM{0x10}}) {
    SendMessageW(run.dialog(), WM_INITDIALOG, 0, other);
    EXPECT_EQ(c.shown(run.dialog()), First()) << "after WM_INITDIALOG with " << other;
  }
  ASSERT_TRUE(IsWindow(run.dialog()));
}

// A window of the dialog class that the dialog manager never sent
// WM_INITDIALOG to, so it has no opening: each message the procedures handle
// is left to the dialog manager (FALSE), and the window stays.
TEST_P(EachDialog, LeavesEveryMessageBeforeItsOpeningToTheDialogManager) {
  const HWND window = CreateWindowExW(0, L"#32770", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  const HWND child = CreateWindowExW(0, L"Static", L"", WS_CHILD, 0, 0, 10, 10, window, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(child, nullptr);
  const HDC dc = GetDC(child);
  struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  const Message messages[] = {
      {WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE},
      {WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child)},
      {WM_SETCURSOR, reinterpret_cast<WPARAM>(child), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)},
      {WM_DPICHANGED, MAKEWPARAM(192, 192), 0},
      {WM_COMMAND, IDOK, 0},
      {WM_COMMAND, IDCANCEL, 0},
      {WM_COMMAND, IDC_SETTINGS_BG_COLOR, 0},
      {WM_COMMAND, IDC_SETTINGS_FONT, 0},
      {WM_COMMAND, IDC_SETTINGS_PLAY, 0},
      {WM_COMMAND, MAKEWPARAM(IDC_SETTINGS_SOUND_FILE, EN_CHANGE), 0},
      {WM_COMMAND, IDC_NTP_CHECK, 0},
      {WM_DESTROY, 0, 0},
  };
  for (const Message& m : messages)
    EXPECT_EQ(GetParam().procedure(window, m.message, m.wParam, m.lParam), FALSE)
        << "message " << m.message << ", wParam " << m.wParam;
  EXPECT_TRUE(IsWindow(window));
  ReleaseDC(child, dc);
  DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, EachDialog, testing::ValuesIn(Dialogs),
                         [](const testing::TestParamInfo<DialogCase>& row) {
                           return std::string(row.param.name);
                         });

// The settings dialog changes the settings and signals of its own opening
// only: OK in one of two dialogs open at once takes its format over into its
// own settings, and a font chosen in the other goes to that one's settings and
// is announced to that one's render thread.
BOOL WINAPI ChooseTheFontAsHanded(LPCHOOSEFONTW chooser) {
  chooser->iPointSize = 100;
  return TRUE;
}
BOOL WINAPI NoSound(LPCWSTR, HMODULE, DWORD) { return TRUE; }

TEST(SettingsDialogOpening, TwoOpenAtOnceChangeOnlyTheirOwnSettingsAndSignals) {
  DialogObjects first;
  DialogObjects second;
  second.settingsCalls = {ChooseTheFontAsHanded, NoSound};
  Settings settings;
  settings.LOGFONT.lfHeight = -13;
  first.settings.Replace(settings);
  settings.LOGFONT.lfHeight = -20;
  second.settings.Replace(settings);
  ModalDialogRun one(IDD_SETTINGS, SettingsDialogProc, first.Opening(IDD_SETTINGS));
  ModalDialogRun two(IDD_SETTINGS, SettingsDialogProc, second.Opening(IDD_SETTINGS));
  ASSERT_NE(one.dialog(), nullptr);
  ASSERT_NE(two.dialog(), nullptr);

  ASSERT_TRUE(SetControlText(one.Control(IDC_SETTINGS_FORMAT), L"HH"));
  PostMessageW(one.Control(IDOK), BM_CLICK, 0, 0);
  ASSERT_EQ(one.WaitForResult(5000), std::optional<INT_PTR>(IDOK));
  EXPECT_EQ(TextOf(first.settings.Copy().TIME_FORMAT), u"HH");
  EXPECT_EQ(TextOf(second.settings.Copy().TIME_FORMAT), TextOf(Settings().TIME_FORMAT));

  PostMessageW(two.Control(IDC_SETTINGS_FONT), BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitUntil(
      [&] {
        return second.signals.settingsApplied.load();
      },
      5000));
  EXPECT_TRUE(second.signals.fontChanged.load());
  EXPECT_FALSE(first.signals.fontChanged.load());
  EXPECT_FALSE(first.signals.settingsApplied.load());
  EXPECT_EQ(first.settings.Copy().LOGFONT.lfHeight, -13);
}

// The objects a dialog holds while it is open: the settings dialog's swatch
// brushes (as it answers for the swatches), the About dialog's two fonts.
std::vector<HGDIOBJ> SwatchBrushes(HWND dialog) {
  std::vector<HGDIOBJ> brushes;
  for (const int swatch : {IDC_SETTINGS_BG_SWATCH, IDC_SETTINGS_TEXT_SWATCH}) {
    const HWND control = GetDlgItem(dialog, swatch);
    const HDC dc = GetDC(control);
    brushes.push_back(reinterpret_cast<HGDIOBJ>(SendMessageW(
        dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control))));
    ReleaseDC(control, dc);
  }
  return brushes;
}
std::vector<HGDIOBJ> AboutFonts(HWND dialog) {
  std::vector<HGDIOBJ> fonts;
  for (const int control : {IDC_ABOUT_TEXT, IDOK})
    fonts.push_back(reinterpret_cast<HGDIOBJ>(SendDlgItemMessageW(dialog, control, WM_GETFONT, 0, 0)));
  return fonts;
}

struct HeldCase {
  const char* name;
  int templateId;
  DLGPROC procedure;
  std::vector<HGDIOBJ> (*held)(HWND dialog);
  DWORD type;  // OBJ_BRUSH, OBJ_FONT
};
void PrintTo(const HeldCase& row, std::ostream* out) { *out << row.name; }

class HeldObjects : public testing::TestWithParam<HeldCase> {};

// Each opening holds objects of its own, and they are deleted when the opening
// goes, after its dialog has ended.
TEST_P(HeldObjects, AreTheOpeningsOwnAndGoWithIt) {
  const HeldCase& c = GetParam();
  std::vector<HGDIOBJ> held;
  {
    DialogObjects first;
    DialogObjects second;
    ModalDialogRun one(c.templateId, c.procedure, first.Opening(c.templateId));
    ModalDialogRun two(c.templateId, c.procedure, second.Opening(c.templateId));
    ASSERT_NE(one.dialog(), nullptr);
    ASSERT_NE(two.dialog(), nullptr);
    held = c.held(one.dialog());
    const std::vector<HGDIOBJ> others = c.held(two.dialog());
    ASSERT_EQ(held.size(), others.size());
    for (std::size_t i = 0; i < held.size(); ++i) {
      EXPECT_EQ(GetObjectType(held[i]), c.type) << "object " << i;
      EXPECT_NE(held[i], others[i]) << "object " << i << " is both dialogs'";
    }
  }
  for (std::size_t i = 0; i < held.size(); ++i) EXPECT_EQ(GetObjectType(held[i]), 0u) << "object " << i;
}

INSTANTIATE_TEST_SUITE_P(Dialogs, HeldObjects,
                         testing::Values(HeldCase{"settings_132", IDD_SETTINGS, SettingsDialogProc,
                                                  SwatchBrushes, static_cast<DWORD>(OBJ_BRUSH)},
                                         HeldCase{"about_103", IDD_ABOUT, AboutDialogProc, AboutFonts,
                                                  static_cast<DWORD>(OBJ_FONT)}),
                         [](const testing::TestParamInfo<HeldCase>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
