// Every label of the three dialogs fits its control at the display scale of
// the prefix the test runs in (QUENMO_TEST_DPI names it): the text measured
// in the control's own font, laid out as the control lays it out, against the
// room the control gives it. A static control's text is measured with the
// flags the control draws it with, so a label that wraps to a line below the
// control's height is found cut; a button's room is what the button itself
// reports as its ideal size (Common Controls 6, which the program's manifest
// asks for and the tests' module carries too). Each label's control also
// stays inside the dialog and clear of every other control, so a label
// widened to fit has not grown over a neighbour.
//
// The test prefix draws the settings dialog's BIZ UDPゴシック with
// IPAPGothic, whose text grows faster with the scale than the dialog units
// do (they follow the font's average character width, which its hinting
// rounds): the template's labels are as wide as the widest of the four
// scales needs.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "about/about_dialog_win.h"
#include "app_driver.h"
#include "dialog_at_scale.h"
#include "dialog_driver.h"
#include "modal_dialog.h"
#include "ntp/ntp_dialog_win.h"
#include "settings_dialog/settings_dialog_win.h"
#include "test_scale.h"
#include "utf8_text.h"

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

// A control's text against its room, in pixels.
struct Fit {
  int needed = 0;  // along the measured axis
  int room = 0;
  const char* axis = "";
  int lineWidth = 0;  // the text on one line
  bool Fits() const { return needed <= room; }
};

// The flags a static control of this style draws its text with.
UINT StaticDrawFlags(DWORD style) {
  UINT flags = DT_EXPANDTABS;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER:
      flags |= DT_CENTER | DT_WORDBREAK;
      break;
    case SS_RIGHT:
      flags |= DT_RIGHT | DT_WORDBREAK;
      break;
    case SS_LEFTNOWORDWRAP:
      flags |= DT_LEFT | DT_SINGLELINE;
      break;
    case SS_SIMPLE:
      flags |= DT_LEFT | DT_SINGLELINE;
      break;
    default:
      flags |= DT_LEFT | DT_WORDBREAK;
      break;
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
  const HGDIOBJ previous =
      SelectObject(dc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  const auto style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
  const int length = static_cast<int>(text.size());
  RECT laid{0, 0, client.right, 0};
  DrawTextW(dc, text.c_str(), length, &laid, StaticDrawFlags(style) | DT_CALCRECT);
  RECT line{};
  DrawTextW(dc, text.c_str(), length, &line,
            DT_SINGLELINE | DT_CALCRECT | (style & SS_NOPREFIX ? DT_NOPREFIX : 0));
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  const int lineWidth = static_cast<int>(line.right);
  if (laid.right > client.right)
    return Fit{static_cast<int>(laid.right), static_cast<int>(client.right), "width", lineWidth};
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
    ASSERT_TRUE(OpenDialogAtTestScale(run_, objects_, GetParam().id, GetParam().procedure));
  }
  DialogObjects objects_;
  std::unique_ptr<ModalDialogRun> run_;
};

TEST_P(DialogLabels, EachLabelFitsItsControl) {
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
    RECT client{};
    GetClientRect(control, &client);
    EXPECT_TRUE(fit->Fits()) << Utf8(text) << " at " << dpi << " DPI: " << fit->axis << " " << fit->needed
                             << " in " << fit->room << " pixels; on one line " << fit->lineWidth
                             << " wide in " << client.right;
  }
  EXPECT_GT(measured, 0) << "no label found";
}

std::string Describe(HWND control) {
  return "id " + std::to_string(GetWindowLongW(control, GWL_ID)) + " " + Utf8(ControlText(control));
}

TEST_P(DialogLabels, EachLabelLiesInsideTheDialogClearOfTheOtherControls) {
  const HWND dialog = run_->dialog();
  RECT face{};
  GetClientRect(dialog, &face);
  std::vector<HWND> controls;
  for (HWND control = GetWindow(dialog, GW_CHILD); control != nullptr;
       control = GetWindow(control, GW_HWNDNEXT))
    controls.push_back(control);
  int checked = 0;
  for (const HWND label : controls) {
    if (!IsLabelled(label)) continue;
    ++checked;
    const RECT placed = RectInParent(label);
    RECT inside{};
    IntersectRect(&inside, &placed, &face);
    EXPECT_TRUE(EqualRect(&inside, &placed))
        << Describe(label) << " reaches out of the dialog at " << TestDpi() << " DPI";
    for (const HWND other : controls) {
      if (other == label) continue;
      const RECT otherPlaced = RectInParent(other);
      RECT common{};
      EXPECT_FALSE(IntersectRect(&common, &placed, &otherPlaced))
          << Describe(label) << " overlaps " << Describe(other) << " at " << TestDpi() << " DPI";
    }
  }
  EXPECT_GT(checked, 0) << "no label found";
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogLabels, testing::ValuesIn(Dialogs),
                         [](const testing::TestParamInfo<LabelledDialog>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
