// The real clock with the Common Controls 6 that its manifest asks for, at the
// display scale of the prefix it runs in: the library the program loads with
// its first dialog is the side-by-side version 6 (not the system's version
// 5), and with it the settings dialog's check boxes follow the real mouse and draw each state,
// and the colour and font choosers open from their buttons and close again.
// A new Wine 8 prefix has Wine's own Light theme active, which these controls
// then draw in; on Windows the same library draws them in the system's
// visual style. Nothing here depends on the theme's look.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app_driver.h"
#include "base/win32.h"
#include "dialog_driver.h"
#include "fresh_install.h"
#include "process_modules.h"
#include "screen_pixels.h"
#include "settings_file.h"
#include "test_scale.h"

namespace {

constexpr int TopmostBox = 1014, FrameBox = 1019, HoldBox = 1020, ChimeBox = 1026;
constexpr int BackgroundColourButton = 1005, TextColourButton = 1006, FontButton = 1007;

bool SamePixels(const PixelImage& a, const PixelImage& b) { return a.width() > 0 && a == b; }

class VisualStyles : public FreshInstall {
 protected:
  void SetUp() override {
    ASSERT_EQ(ScreenLogPixels(), TestDpi()) << "the prefix's LogPixels";
    // The clock in the top-left corner, away from the dialog in the middle;
    // no pull onto the screen moves it while the test looks.
    WriteIniRect(install_.IniPath(), RECT{10, 10, 110, 30});
    WriteIniValue<std::uint8_t>(install_.IniPath(), L"B_HOLD", 0);
    ASSERT_TRUE(StartClock());
  }
  void TearDown() override {
    if (clock_ == nullptr) return;
    for (HWND open : DialogsOfProcess(app_->id())) PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
  }

  HWND OpenSettings() {
    HWND dialog = OpenFromClockMenu(clock_, 'C');
    if (dialog != nullptr)
      SaveShotIfAsked(WindowRect(dialog), (L"settings-" + std::to_wstring(TestDpi()) + L"dpi").c_str());
    return dialog;
  }
};

// The library comes with the first dialog (the clock's own windows have no
// controls; tests/e2e/startup_test.cpp sees it absent before).
TEST_F(VisualStyles, TheFirstDialogBringsCommonControls6FromTheSideBySideStore) {
  ASSERT_NE(OpenSettings(), nullptr);
  std::vector<std::wstring> controls;
  for (const std::wstring& path : LoadedModulePaths(app_->id()))
    if (path.ends_with(L"\\comctl32.dll")) controls.push_back(path);
  ASSERT_FALSE(controls.empty()) << "no comctl32.dll in the program's modules";
  bool version6 = false;
  std::wstring seen;
  for (const std::wstring& path : controls) {
    seen += path + L"; ";
    if (path.find(L"\\winsxs\\") != std::wstring::npos &&
        path.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6.0.") != std::wstring::npos)
      version6 = true;
  }
  EXPECT_TRUE(version6) << "comctl32.dll loaded from: " << testing::PrintToString(seen);
}

// Each check box: three clicks of the real mouse. Each toggles the state;
// the first and the third leave the same state (and the focus, and the
// cursor over it), so they draw the same pixels, and the second draws
// others.
TEST_F(VisualStyles, CheckBoxesToggleAndDrawEachStateUnderTheMouse) {
  const HWND dialog = OpenSettings();
  ASSERT_NE(dialog, nullptr);
  for (int id : {TopmostBox, FrameBox, HoldBox, ChimeBox}) {
    SCOPED_TRACE("check box " + std::to_string(id));
    const HWND box = GetDlgItem(dialog, id);
    ASSERT_NE(box, nullptr);
    // The part of it on the screen: at 200 % the dialog is taller than a
    // 1024 x 768 desktop, and the lowest box reaches past its bottom (a
    // read of the screen beyond its edge gives no pixels of the box).
    RECT area{};
    const RECT whole = WindowRect(box);
    const RECT desktop = DesktopRect();
    ASSERT_TRUE(IntersectRect(&area, &whole, &desktop)) << "the check box is off the screen";
    std::vector<PixelImage> drawn;
    bool checked = IsChecked(box);
    for (int click = 0; click < 3; ++click) {
      ASSERT_TRUE(ClickControl(box));
      ASSERT_TRUE(WaitUntil(
          [&] {
            return IsChecked(box) != checked;
          },
          2000))
          << "click " << click << " did not toggle";
      checked = !checked;
      // A move after the click, as a hand makes: a themed box draws itself
      // hot under the cursor once it sees the mouse move over it.
      const POINT centre = CentreOf(box);
      ASSERT_TRUE(MoveMouseTo(centre.x + 1, centre.y));
      ASSERT_TRUE(MoveMouseTo(centre.x, centre.y));
      // Drawn once the same pixels show twice, 100 ms apart.
      PixelImage shown = CaptureScreen(area);
      ASSERT_TRUE(WaitUntil(
          [&] {
            Sleep(100);
            PixelImage again = CaptureScreen(area);
            const bool settled = SamePixels(again, shown);
            shown = std::move(again);
            return settled;
          },
          2000))
          << "the check box kept changing after click " << click;
      drawn.push_back(std::move(shown));
    }
    EXPECT_FALSE(SamePixels(drawn[0], drawn[1])) << "checked and unchecked look the same";
    EXPECT_TRUE(SamePixels(drawn[0], drawn[2])) << "the same state drawn twice differs";
  }
}

TEST_F(VisualStyles, TheChoosersOpenFromTheirButtonsAndClose) {
  const HWND dialog = OpenSettings();
  ASSERT_NE(dialog, nullptr);
  for (int button : {BackgroundColourButton, TextColourButton, FontButton}) {
    SCOPED_TRACE("button " + std::to_string(button));
    ASSERT_TRUE(ClickControl(GetDlgItem(dialog, button)));
    const HWND chooser = WaitForOwnedDialog(dialog);
    ASSERT_NE(chooser, nullptr) << "no chooser opened";
    const HWND cancel = GetDlgItem(chooser, IDCANCEL);
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(IsWindowVisible(cancel));
    SaveShotIfAsked(
        WindowRect(chooser),
        (L"chooser-" + std::to_wstring(button) + L"-" + std::to_wstring(TestDpi()) + L"dpi").c_str());
    ASSERT_TRUE(ClickControl(cancel));
    ASSERT_TRUE(WaitUntilClosed(chooser));
  }
  // The dialog answers again once the choosers are gone.
  ASSERT_TRUE(ClickControl(GetDlgItem(dialog, IDCANCEL)));
  EXPECT_TRUE(WaitUntilClosed(dialog));
}

}  // namespace
