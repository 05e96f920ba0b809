// The real clock at the display scale of the prefix it runs in (each of 96,
// 120, 144 and 192 DPI; QUENMO_TEST_DPI names it): the window and its text
// are made at that scale from the settings' 96-DPI values, the settings file
// keeps those values after the run, and the About dialog's fonts are made at
// the dialog's scale, and the icons of the window classes and of the About
// dialog are the images of icon 135 at the scale's icon sizes, which the
// exe's icon holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app_driver.h"
#include "clock_commands.h"
#include "clock_view.h"
#include "dialog_driver.h"
#include "fresh_install.h"
#include "gdi_objects.h"
#include "program_agent.h"
#include "settings_file.h"
#include "test_scale.h"

namespace {

constexpr int AboutTextId = 1000;
constexpr int AboutIconId = 1018;
constexpr WORD AppIconId = 135;
// A text without codes: the clock shows it as it is, so its size never changes.
constexpr wchar_t FixedText[] = L"Quenmo 12:34 時計";

// The 96-DPI values of the settings and the About dialog at each scale:
// value * DPI / 96, rounded half away from zero.
struct Scale {
  int dpi;
  LONG fontHeight;   // the default -13
  int marginX;       // the default 6
  int marginY;       // the default 4
  LONG aboutText;    // 20
  LONG aboutButton;  // 14
  LONG largeIcon;    // 32, the system's large icon
  LONG smallIcon;    // 16, the small icon
};
constexpr Scale Scales[] = {
    {96, -13, 6, 4, 20, 14, 32, 16},
    {120, -16, 8, 5, 25, 18, 40, 20},
    {144, -20, 9, 6, 30, 21, 48, 24},
    {192, -26, 12, 8, 40, 28, 64, 32},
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
    if (WaitUntil(
            [&] {
              const RECT now = WindowRect(clock_);
              return now.right - now.left == wanted.cx && now.bottom - now.top == wanted.cy;
            },
            3000))
      return testing::AssertionSuccess();
    const RECT now = WindowRect(clock_);
    return testing::AssertionFailure()
           << "the window is " << now.right - now.left << " x " << now.bottom - now.top << ", wanted "
           << wanted.cx << " x " << wanted.cy;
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
               std::max<LONG>(shown.right, x - window.left + 1),
               std::max<LONG>(shown.bottom, y - window.top + 1)};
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

// The class icons come at the sizes the shell draws them at (the system's
// DPI, here the prefix's); the About dialog's icon at the large icon size of
// the dialog's DPI, drawn at its own size in the control's client area.
TEST_F(ClockAtScale, IconsAreLoadedAtTheScalesSizes) {
  ASSERT_TRUE(StartClock());
  ProgramAgent agent(app_->id());
  ASSERT_TRUE(agent.Loaded()) << agent.Error();
  struct Place {
    const char* name;
    HWND window;
    AgentIconHolder holder;
    LONG pixels;
  };
  const Place places[] = {
      {"the clock window's class icon", clock_, AgentIconHolder::ClassIcon, scale_->largeIcon},
      {"the clock window's class small icon", clock_, AgentIconHolder::ClassSmallIcon, scale_->smallIcon},
      {"the owner window's class icon", app_->OwnerWindow(), AgentIconHolder::ClassIcon, scale_->largeIcon},
  };
  for (const Place& place : places) {
    const std::optional<SIZE> size = agent.IconSize(place.window, place.holder);
    ASSERT_TRUE(size.has_value()) << place.name << ": " << agent.Error();
    EXPECT_EQ(size->cx, place.pixels) << place.name;
    EXPECT_EQ(size->cy, place.pixels) << place.name;
  }

  PostMessageW(clock_, WM_COMMAND, AboutCommand, 0);
  const HWND dialog = WaitForOwnedDialog(clock_);
  ASSERT_NE(dialog, nullptr);
  const HWND iconControl = GetDlgItem(dialog, AboutIconId);
  const std::optional<SIZE> shown = agent.IconSize(iconControl, AgentIconHolder::IconControl);
  ASSERT_TRUE(shown.has_value()) << "the About dialog's icon: " << agent.Error();
  EXPECT_EQ(shown->cx, scale_->largeIcon);
  EXPECT_EQ(shown->cy, scale_->largeIcon);
  RECT client{};
  GetClientRect(iconControl, &client);
  EXPECT_EQ(client.right, scale_->largeIcon) << "the icon control's client area";
  EXPECT_EQ(client.bottom, scale_->largeIcon) << "the icon control's client area";
  SaveShotIfAsked(WindowRect(dialog), (L"about-icon-" + std::to_wstring(TestDpi()) + L"dpi").c_str());
}

// The exe's icon group, read as a data file: one 32-bit image of each size
// Windows asks for, and each image makes an icon of its size (the 256-pixel
// one is PNG-compressed, which the system must read too).
TEST(ExeIcon, HoldsOneImageOfEachSizeWindowsAsksFor) {
  const char* exe = std::getenv("QUENMO_EXE");
  ASSERT_NE(exe, nullptr) << "QUENMO_EXE names no program";
  const HMODULE module = LoadLibraryExW(WindowsPathOf(exe).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr) << "quenmo.exe cannot be loaded as a data file";
  const HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(AppIconId), RT_GROUP_ICON);
  ASSERT_NE(group, nullptr) << "no icon group 135";
  const auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
  ASSERT_NE(directory, nullptr);
  ASSERT_GE(SizeofResource(module, group), 6u);
  // The group's header (reserved, type 1, count), then 14 bytes per image:
  // width and height (0 for 256), colours, reserved, planes, bits per pixel,
  // bytes, the id of its RT_ICON resource.
  auto word = [&](std::size_t at) {
    return static_cast<unsigned>(directory[at] | directory[at + 1] << 8);
  };
  const unsigned count = word(4);
  ASSERT_EQ(SizeofResource(module, group), 6 + 14 * count);
  std::vector<int> sizes;
  for (unsigned i = 0; i < count; ++i) {
    const BYTE* entry = directory + 6 + 14 * i;
    const int width = entry[0] == 0 ? 256 : entry[0];
    const int height = entry[1] == 0 ? 256 : entry[1];
    sizes.push_back(width);
    SCOPED_TRACE("the image of " + std::to_string(width) + " pixels");
    EXPECT_EQ(height, width);
    EXPECT_EQ(entry[6] | entry[7] << 8, 32) << "bits per pixel";
    const HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(entry[12] | entry[13] << 8), RT_ICON);
    ASSERT_NE(image, nullptr);
    const HICON icon = CreateIconFromResourceEx(static_cast<BYTE*>(LockResource(LoadResource(module, image))),
                                                SizeofResource(module, image), TRUE, 0x00030000, width,
                                                height, LR_DEFAULTCOLOR);
    ASSERT_NE(icon, nullptr) << "the image does not make an icon";
    const std::optional<SIZE> made = IconImageSize(icon);
    DestroyIcon(icon);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->cx, width);
    EXPECT_EQ(made->cy, height);
  }
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 256}));
  FreeLibrary(module);
}

}  // namespace
