// Every label of the three dialogs fits its control at the display scale of
// the prefix the test runs in (QUENMO_TEST_DPI names it): the text measured
// in the control's own font, laid out as the control lays it out, against the
// room the control gives it. A static control's text is measured with the
// flags the control draws it with, so a label that wraps to a line below the
// control's height is found cut; a button's room is what the button itself
// reports as its ideal size (Common Controls 6, which the program's manifest
// asks for and the tests' module carries too).
//
// Where Wine's substitute for a template's font draws a label wider than the
// template allows at some scale, the row below says so with the figures; the
// templates keep the rectangles they have, which are laid out for the fonts
// that Windows has.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "about/about_dialog_win.h"
#include "app_driver.h"
#include "dialog_driver.h"
#include "modal_dialog.h"
#include "ntp/ntp_dialog_win.h"
#include "settings/settings.h"
#include "settings/settings_dialog_win.h"
#include "settings/shared_settings_win.h"
#include "test_scale.h"

namespace {

struct LabelledDialog {
  const char* name;
  int id;
  DLGPROC procedure;
};
void PrintTo(const LabelledDialog& dialog, std::ostream* out) { *out << dialog.name; }

const LabelledDialog Dialogs[] = {
    {"settings_132", 132, SettingsDialogProc},
    {"about_103", 103, AboutDialogProc},
    {"ntp_131", 131, NtpDialogProc},
};

// A label that Wine's substitute font draws wider than its control at a
// scale: the dialog, the label and the scale. The test expects exactly these
// to overflow, so a label that starts to fit (or another that stops fitting)
// is seen. The test prefix draws the settings dialog's BIZ UDPゴシック with
// IPAPGothic, whose text grows faster with the scale than the dialog units
// do (they follow the font's average character width, which its hinting
// rounds). Measured on one line against the control's width, in pixels: at
// 96 DPI all fit; the rest wrap to a second line below the control's height.
struct KnownOverflow {
  int dialog;
  const wchar_t* text;
  int dpi;
};
const KnownOverflow KnownOverflows[] = {
    {132, L"更新頻度(fps)", 120},                        // 104 in 100
    {132, L"オフセット(X)", 120},                        // 93 in 90
    {132, L"オフセット(Y)", 120},                        // 92 in 90
    {132, L"時報として使うサウンドファイル(WAV)", 120},  // 270 in 253
    {132, L"更新頻度(fps)", 144},                        // 121 in 120
    {132, L"オフセット(X)", 144},                        // 109 in 108
    {132, L"時報として使うサウンドファイル(WAV)", 144},  // 315 in 303
    {132, L"更新頻度(fps)", 192},                        // 163 in 160
    {132, L"オフセット(X)", 192},                        // 146 in 144
    {132, L"時報として使うサウンドファイル(WAV)", 192},  // 426 in 404
};

bool OverflowIsKnown(int dialog, const std::wstring& text, int dpi) {
  for (const KnownOverflow& known : KnownOverflows)
    if (known.dialog == dialog && text == known.text && known.dpi == dpi) return true;
  return false;
}

// A control's text against its room, in pixels.
struct Fit {
  int needed = 0;  // along the measured axis
  int room = 0;
  const char* axis = "";
  int lineWidth = 0;  // the text on one line
  bool Fits() const { return needed <= room; }
};

std::string Utf8(const std::wstring& text) {
  std::string out(text.size() * 3, '\0');
  out.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                                          out.data(), static_cast<int>(out.size()), nullptr, nullptr)));
  return out;
}

// The flags a static control of this style draws its text with.
UINT StaticDrawFlags(DWORD style) {
  UINT flags = DT_EXPANDTABS;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: flags |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: flags |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: flags |= DT_LEFT | DT_SINGLELINE; break;
    case SS_SIMPLE: flags |= DT_LEFT | DT_SINGLELINE; break;
    default: flags |= DT_LEFT | DT_WORDBREAK; break;
  }
  if (style & SS_NOPREFIX) flags |= DT_NOPREFIX;
  return flags;
}

// The text laid out in the control's font within the control's width: a
// word wider than the width widens the result, a wrapped line deepens it.
Fit FitOfStatic(HWND control, const std::wstring& text) {
  RECT client{};
  GetClientRect(control, &client);
  const HDC dc = GetDC(control);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  const HGDIOBJ previous = SelectObject(dc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  const auto style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
  const int length = static_cast<int>(text.size());
  RECT laid{0, 0, client.right, 0};
  DrawTextW(dc, text.c_str(), length, &laid, StaticDrawFlags(style) | DT_CALCRECT);
  RECT line{};
  DrawTextW(dc, text.c_str(), length, &line, DT_SINGLELINE | DT_CALCRECT | (style & SS_NOPREFIX ? DT_NOPREFIX : 0));
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  const int lineWidth = static_cast<int>(line.right);
  if (laid.right > client.right) return Fit{static_cast<int>(laid.right), static_cast<int>(client.right), "width", lineWidth};
  return Fit{static_cast<int>(laid.bottom), static_cast<int>(client.bottom), "height", lineWidth};
}

// The size the button asks for to show all of its text (and, for a check
// box, its box), against its width.
std::optional<Fit> FitOfButton(HWND control) {
  SIZE ideal{};
  if (!SendMessageW(control, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal))) return std::nullopt;
  RECT client{};
  GetClientRect(control, &client);
  return Fit{static_cast<int>(ideal.cx), static_cast<int>(client.right), "width", static_cast<int>(ideal.cx)};
}

bool IsLabelled(HWND control) {
  const std::wstring name = ClassOf(control);
  const auto style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
  if (name == L"Static") return (style & SS_TYPEMASK) != SS_ICON && !ControlText(control).empty();
  if (name == L"Button") return !ControlText(control).empty();
  return false;
}

class DialogLabels : public testing::TestWithParam<LabelledDialog> {
 protected:
  void SetUp() override {
    ASSERT_EQ(ScreenLogPixels(), TestDpi()) << "the prefix's LogPixels";
    sharedSettings.Replace(Settings());
    canSetTime = true;
    run_ = std::make_unique<ModalDialogRun>(GetParam().id, GetParam().procedure);
    ASSERT_NE(run_->dialog(), nullptr) << "the dialog did not open";
  }
  std::unique_ptr<ModalDialogRun> run_;
};

TEST_P(DialogLabels, EachLabelFitsItsControlOrIsAKnownOverflow) {
  const int dpi = TestDpi();
  int measured = 0;
  for (HWND control = GetWindow(run_->dialog(), GW_CHILD); control != nullptr;
       control = GetWindow(control, GW_HWNDNEXT)) {
    if (!IsLabelled(control)) continue;
    const std::wstring text = ControlText(control);
    std::optional<Fit> fit;
    if (ClassOf(control) == L"Static") {
      fit = FitOfStatic(control, text);
    } else {
      fit = FitOfButton(control);
      ASSERT_TRUE(fit.has_value()) << "no ideal size from the button " << Utf8(text)
                                   << ": are the Common Controls 6 buttons loaded?";
    }
    ++measured;
    const bool known = OverflowIsKnown(GetParam().id, text, dpi);
    RECT client{};
    GetClientRect(control, &client);
    EXPECT_EQ(!fit->Fits(), known) << Utf8(text) << " at " << dpi << " DPI: " << fit->axis << " " << fit->needed
                                   << " in " << fit->room << " pixels; on one line " << fit->lineWidth
                                   << " wide in " << client.right << (known ? " (listed as too wide, but fits)" : "");
  }
  EXPECT_GT(measured, 0) << "no label found";
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogLabels, testing::ValuesIn(Dialogs),
                         [](const testing::TestParamInfo<LabelledDialog>& row) { return std::string(row.param.name); });

}  // namespace
