// The real clock at the display scale of the prefix it runs in (each of 96,
// 120, 144 and 192 DPI; QUENMO_TEST_DPI names it): the window and its text
// are made at that scale from the settings' 96-DPI values, the settings file
// keeps those values after the run, and the About dialog's fonts are made at
// the dialog's scale.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "app_driver.h"
#include "clock_view.h"
#include "dialog_driver.h"
#include "fresh_install.h"
#include "program_agent.h"
#include "settings_file.h"
#include "test_scale.h"

namespace {

constexpr WPARAM AboutCommand = 104;
constexpr int AboutTextId = 1000;
// A text without codes: the clock shows it as it is, so its size never changes.
constexpr wchar_t FixedText[] = L"Quenmo 12:34 時計";

// The 96-DPI values of the settings and the About dialog at each scale:
// value * DPI / 96, rounded half away from zero.
struct Scale {
  int dpi;
  LONG fontHeight;  // the default -13
  int marginX;      // the default 6
  int marginY;      // the default 4
  LONG aboutText;   // 20
  LONG aboutButton; // 14
};
constexpr Scale Scales[] = {
    {96, -13, 6, 4, 20, 14},
    {120, -16, 8, 5, 25, 18},
    {144, -20, 9, 6, 30, 21},
    {192, -26, 12, 8, 40, 28},
};

std::optional<Scale> ScaleFor(int dpi) {
  for (const Scale& scale : Scales)
    if (scale.dpi == dpi) return scale;
  return std::nullopt;
}

class ClockAtScale : public FreshInstall {
 protected:
  void SetUp() override {
    scale_ = ScaleFor(TestDpi());
    ASSERT_TRUE(scale_.has_value()) << "no scale for " << TestDpi() << " DPI";
    ASSERT_EQ(ScreenLogPixels(), TestDpi()) << "the prefix's LogPixels";
    // Away from the middle, where the About dialog opens; no edge, so the
    // whole window is background and text.
    WriteIniRect(install_.IniPath(), RECT{40, 40, 140, 60});
    WriteIniTimeFormat(install_.IniPath(), FixedText);
    WriteIniValue<std::uint8_t>(install_.IniPath(), L"B_FRAME", 0);
  }
  void TearDown() override {
    if (clock_ == nullptr) return;
    if (HWND open = FindOwnedDialog(clock_)) PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
  }

  // The window once it has the size of the fixed text in the scaled font
  // and margins (the first fit after the start).
  testing::AssertionResult WaitForScaledSize(SIZE& wanted) {
    const SIZE text = TextSizeIn(ClockFontOfHeight(scale_->fontHeight), FixedText);
    wanted = {text.cx + scale_->marginX, text.cy + scale_->marginY};
    if (WaitUntil([&] {
          const RECT now = WindowRect(clock_);
          return now.right - now.left == wanted.cx && now.bottom - now.top == wanted.cy;
        }, 3000))
      return testing::AssertionSuccess();
    const RECT now = WindowRect(clock_);
    return testing::AssertionFailure() << "the window is " << now.right - now.left << " x " << now.bottom - now.top
                                       << ", wanted " << wanted.cx << " x " << wanted.cy;
  }

  std::optional<Scale> scale_;
};

TEST_F(ClockAtScale, WindowAndTextAreMadeAtTheScaleFromThe96DpiSettings) {
  ASSERT_TRUE(StartClock());
  SIZE wanted{};
  ASSERT_TRUE(WaitForScaledSize(wanted));

  // In proportion to the same clock at 96 DPI, within two pixels: the font's
  // cell does not scale exactly (its hinting rounds), the height nearly does.
  const SIZE at96 = TextSizeIn(ClockFontOfHeight(-13), FixedText);
  const double factor = TestDpi() / 96.0;
  EXPECT_NEAR(wanted.cy, (at96.cy + 4) * factor, 2.0) << "window height; at 96 DPI " << at96.cy + 4;
  EXPECT_NEAR(wanted.cy - scale_->marginY, at96.cy * factor, 2.0) << "text height; at 96 DPI " << at96.cy;

  // The pixels: the text's ink where the same text drawn here in the scaled
  // font lies, placed at half the scaled margins.
  ASSERT_TRUE(ShowsText(clock_));
  const RECT window = WindowRect(clock_);
  const PixelImage drawn = DrawLikeTheClock(ClockFontOfHeight(scale_->fontHeight), FixedText, wanted);
  const std::optional<RECT> ink = drawn.BoundsOfAllBut(DefaultBackgroundColour);
  ASSERT_TRUE(ink.has_value());
  const ScreenShot shot(window);
  RECT shown{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
  for (int y = window.top; y < window.bottom; ++y)
    for (int x = window.left; x < window.right; ++x) {
      if (shot.At(x, y) == DefaultBackgroundColour) continue;
      shown = {std::min<LONG>(shown.left, x - window.left), std::min<LONG>(shown.top, y - window.top),
               std::max<LONG>(shown.right, x - window.left + 1), std::max<LONG>(shown.bottom, y - window.top + 1)};
    }
  EXPECT_EQ(shown.left, ink->left + scale_->marginX / 2);
  EXPECT_EQ(shown.top, ink->top + scale_->marginY / 2);
  EXPECT_EQ(shown.right, ink->right + scale_->marginX / 2);
  EXPECT_EQ(shown.bottom, ink->bottom + scale_->marginY / 2);
  SaveShotIfAsked(window, (L"clock-" + std::to_wstring(TestDpi()) + L"dpi").c_str());
}

TEST_F(ClockAtScale, TheSettingsFileKeepsThe96DpiValuesAfterARun) {
  ASSERT_TRUE(StartClock());
  SIZE wanted{};
  ASSERT_TRUE(WaitForScaledSize(wanted));
  PostMessageW(clock_, WM_CLOSE, 0, 0);
  ASSERT_EQ(app_->WaitForExit(10000), std::optional<DWORD>(0));
  clock_ = nullptr;

  const std::optional<LOGFONTW> stored = TryReadIniValue<LOGFONTW>(install_.IniPath(), L"LOGFONT");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->lfHeight, -13);
  EXPECT_EQ(stored->lfWidth, 0);
  EXPECT_EQ(TryReadIniValue<std::int32_t>(install_.IniPath(), L"N_OFFSET_X"), std::optional<std::int32_t>(6));
  EXPECT_EQ(TryReadIniValue<std::int32_t>(install_.IniPath(), L"N_OFFSET_Y"), std::optional<std::int32_t>(4));
  // The window's rectangle is the screen's own: its size is the scaled one.
  const std::optional<RECT> rect = ReadIniRect(install_.IniPath());
  ASSERT_TRUE(rect.has_value());
  EXPECT_EQ(rect->right - rect->left, wanted.cx);
}

TEST_F(ClockAtScale, AboutFontsAreMadeAtTheDialogsScale) {
  ASSERT_TRUE(StartClock());
  ProgramAgent agent(app_->id());
  ASSERT_TRUE(agent.Loaded()) << agent.Error();
  PostMessageW(clock_, WM_COMMAND, AboutCommand, 0);
  const HWND dialog = WaitForOwnedDialog(clock_);
  ASSERT_NE(dialog, nullptr);
  const std::optional<LOGFONTW> text = agent.ControlFont(GetDlgItem(dialog, AboutTextId));
  const std::optional<LOGFONTW> button = agent.ControlFont(GetDlgItem(dialog, IDOK));
  ASSERT_TRUE(text.has_value()) << agent.Error();
  ASSERT_TRUE(button.has_value()) << agent.Error();
  EXPECT_EQ(text->lfHeight, scale_->aboutText);
  EXPECT_EQ(button->lfHeight, scale_->aboutButton);
  EXPECT_STREQ(text->lfFaceName, L"ＭＳ ゴシック");
  SaveShotIfAsked(WindowRect(dialog), (L"about-" + std::to_wstring(TestDpi()) + L"dpi").c_str());
}

}  // namespace
