// The program's own windows at the display scale of the prefix the test runs
// in (QUENMO_TEST_DPI names it; 96 when unset) and when the system reports a
// change of scale: the About fonts made at the dialog's DPI, the font
// chooser's sizes taken and given back in the screen's pixels while the
// setting keeps 96-DPI units, and the clock window's answer to WM_DPICHANGED
// (always its window's own DPI).

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "about/about_dialog_win.h"
#include "app_driver.h"
#include "clock_window_run.h"
#include "dialog_objects.h"
#include "frames/render_signals_win.h"
#include "modal_dialog.h"
#include "res/about_dialog_ids.h"
#include "settings/settings.h"
#include "settings/shared_settings_win.h"
#include "settings_dialog/settings_dialog_win.h"
#include "settings_records.h"
#include "test_scale.h"

namespace {

constexpr int AboutDialog = 103, SettingsDialog = 132, FontButton = 1007;

// What each scale makes of the program's 96-DPI values.
struct ScaleRow {
  int dpi;
  LONG aboutText;    // the About text's 20
  LONG aboutButton;  // the About button's 14
  LONG clockFont;    // the stored -13
};
constexpr ScaleRow ScaleRows[] = {
    {96, 20, 14, -13}, {120, 25, 18, -16}, {144, 30, 21, -20}, {192, 40, 28, -26}};

std::optional<ScaleRow> RowFor(int dpi) {
  for (const ScaleRow& row : ScaleRows)
    if (row.dpi == dpi) return row;
  return std::nullopt;
}

std::optional<LOGFONTW> ControlFont(HWND control) {
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  LOGFONTW described{};
  if (font == nullptr || GetObjectW(font, sizeof described, &described) != sizeof described)
    return std::nullopt;
  return described;
}

class DisplayScale : public testing::Test {
 protected:
  void SetUp() override {
    row_ = RowFor(TestDpi());
    ASSERT_TRUE(row_.has_value()) << "no row for " << TestDpi() << " DPI";
    // A prefix that lost its setting would test 96 DPI under another name.
    ASSERT_EQ(ScreenLogPixels(), TestDpi()) << "the prefix's LogPixels";
    Settings settings;
    SetText(settings.LOGFONT.lfFaceName, u"ＭＳ ゴシック");
    settings.LOGFONT.lfHeight = -13;
    objects_.settings.Replace(settings);
  }
  std::optional<ScaleRow> row_;
  // What the dialogs work with: the test's own.
  DialogObjects objects_;
};

// The DPIs a WM_DPICHANGED may carry that are not the window's: the other
// ends of the scales tested, none, and 65535.
std::vector<WPARAM> ForeignDpis() {
  const int other = TestDpi() == 192 ? 96 : 192;
  return {MAKEWPARAM(other, other), 0, 0xFFFFFFFF};
}

// The fonts are made at the dialog's DPI when it opens and again at each
// WM_DPICHANGED: at the DPI of its window as the system answers for it (here
// the prefix's), never at the DPI the message carries, and without reading
// its rectangle (any program can send the message). A real change of scale,
// which Wine cannot make, would have the system answer the new DPI.
TEST_F(DisplayScale, AboutFontsAreMadeAtTheDialogsDpiAlsoAtADpiChange) {
  ModalDialogRun run(AboutDialog, AboutDialogProc, objects_.Opening(AboutDialog));
  ASSERT_NE(run.dialog(), nullptr);
  const std::optional<LOGFONTW> text = ControlFont(run.Control(IDC_ABOUT_TEXT));
  const std::optional<LOGFONTW> button = ControlFont(run.Control(IDOK));
  ASSERT_TRUE(text && button);
  EXPECT_EQ(text->lfHeight, row_->aboutText);
  EXPECT_EQ(button->lfHeight, row_->aboutButton);
  EXPECT_STREQ(text->lfFaceName, L"ＭＳ ゴシック");
  EXPECT_EQ(button->lfWeight, FW_BOLD);

  // Each message first finds the controls with the system's font, so fonts
  // at the row's heights afterwards were made by the message's handling.
  const HFONT stock = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  for (const WPARAM dpis : ForeignDpis())
    for (const LPARAM rect : {LPARAM{0}, LPARAM{0x10}}) {
      SCOPED_TRACE(testing::Message() << "wParam " << dpis << ", lParam " << rect);
      for (const int control : {IDC_ABOUT_TEXT, IDOK})
        SendMessageW(run.Control(control), WM_SETFONT, reinterpret_cast<WPARAM>(stock), FALSE);
      SendMessageW(run.dialog(), WM_DPICHANGED, dpis, rect);
      const std::optional<LOGFONTW> newText = ControlFont(run.Control(IDC_ABOUT_TEXT));
      const std::optional<LOGFONTW> newButton = ControlFont(run.Control(IDOK));
      ASSERT_TRUE(newText && newButton);
      EXPECT_EQ(newText->lfHeight, row_->aboutText);
      EXPECT_EQ(newButton->lfHeight, row_->aboutButton);
      EXPECT_TRUE(newButton->lfItalic && newButton->lfUnderline);
    }
  // The button draws with a live font: the one it replaced is deleted only
  // after the control took the new one.
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(SendMessageW(run.Control(IDOK), WM_GETFONT, 0, 0))),
            static_cast<DWORD>(OBJ_FONT));
}

// What the stand-in chooser was handed and how it answers: a size in tenths
// of a point, and its height in the screen's pixels, as a chooser answers.
struct ChooserCall {
  std::atomic<int> calls{0};
  LONG startedFrom = 0;
  INT pointSize = 0;
  LONG answer = 0;
};
ChooserCall chooser;

BOOL WINAPI StandInChooseFont(LPCHOOSEFONTW call) {
  chooser.startedFrom = call->lpLogFont->lfHeight;
  call->iPointSize = chooser.pointSize;
  call->lpLogFont->lfHeight = chooser.answer;
  ++chooser.calls;
  return TRUE;
}

BOOL WINAPI NoSound(LPCWSTR, HMODULE, DWORD) { return TRUE; }

struct ChooserCase {
  const char* name;
  INT pointSize;  // tenths of a point; answered as -MulDiv(pointSize, DPI, 720) in the screen's pixels
  LONG stored;
};

// The chooser takes the stored font in the screen's pixels and answers in
// them; what is stored is the height of the points chosen in 96-DPI units,
// with the 96-unit height limit.
TEST_F(DisplayScale, TheFontChooserWorksInScreenPixelsAndTheSettingKeeps96DpiUnits) {
  objects_.settingsCalls = {StandInChooseFont, NoSound};
  const int dpi = TestDpi();
  const ChooserCase cases[] = {
      {"15 points", 150, -20},          {"12 points", 120, -16},          {"10.5 points", 105, -14},
      {"the tallest height", 720, -96}, {"above the tallest", 1000, -96},
  };
  for (const ChooserCase& c : cases) {
    objects_.settings.Update([](Settings& s) {
      s.LOGFONT.lfHeight = -13;
    });
    chooser.pointSize = c.pointSize;
    chooser.answer = -MulDiv(c.pointSize, dpi, 720);
    ModalDialogRun run(SettingsDialog, SettingsDialogProc, objects_.Opening(SettingsDialog));
    ASSERT_NE(run.dialog(), nullptr);
    const int before = chooser.calls.load();
    PostMessageW(run.Control(FontButton), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil(
        [&] {
          return chooser.calls.load() > before;
        },
        5000))
        << c.name;
    ASSERT_TRUE(WaitUntil(
        [this] {
          return objects_.signals.settingsApplied.exchange(false);
        },
        2000))
        << c.name;
    EXPECT_EQ(chooser.startedFrom, row_->clockFont) << c.name;
    EXPECT_EQ(objects_.settings.Copy().LOGFONT.lfHeight, c.stored)
        << c.name << ": answered " << chooser.answer;
  }
}

// WM_DPICHANGED at the clock window: the render thread is told the DPI of
// the window as the system answers for it (here the prefix's), whatever DPI
// the message carries; the rectangle it suggests is not read, so the window
// keeps its place (and its size, which the render thread's refit gives).
// The settings stay as stored. A real change of scale, which Wine cannot
// make, would have the system answer the new DPI.
TEST_F(DisplayScale, TheClockWindowTellsTheRenderThreadItsOwnDpiAndKeepsItsPlace) {
  ClockWindowRun clock;
  ASSERT_TRUE(clock.created());
  ASSERT_TRUE(clock.CompleteStartup());
  const RECT before = WindowRect(clock.clock());
  const Settings stored = sharedSettings.Copy();

  static const RECT suggested{1000, 1200, 1999, 1755};
  for (const WPARAM dpis : ForeignDpis())
    for (const LPARAM rect : {reinterpret_cast<LPARAM>(&suggested), LPARAM{0x10}}) {
      SCOPED_TRACE(testing::Message() << "wParam " << dpis << ", lParam " << rect);
      renderSignals.windowDpi.store(48);  // stale, so the message's answer shows
      ASSERT_TRUE(clock.RunOnWindowThread([&] {
        SendMessageW(clock.clock(), WM_DPICHANGED, dpis, rect);
      }));
      EXPECT_EQ(renderSignals.windowDpi.load(), TestDpi());
      const RECT now = WindowRect(clock.clock());
      EXPECT_TRUE(EqualRect(&now, &before))
          << "the window moved to " << now.left << ", " << now.top << " sized " << now.right - now.left
          << " x " << now.bottom - now.top;
    }
  const Settings after = sharedSettings.Copy();
  EXPECT_EQ(after.LOGFONT.lfHeight, stored.LOGFONT.lfHeight);
  EXPECT_EQ(after.N_OFFSET_X, stored.N_OFFSET_X);
  EXPECT_EQ(after.N_OFFSET_Y, stored.N_OFFSET_Y);
}

}  // namespace
