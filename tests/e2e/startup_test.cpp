// Starting the clock: the first start without a settings file, what a
// started clock has not loaded yet, a second start while one runs, and what
// the command line and the show command do.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app_driver.h"
#include "clock_view.h"
#include "fresh_install.h"
#include "message_boxes.h"
#include "process_modules.h"
#include "settings_file.h"

namespace {

constexpr wchar_t AlreadyRunning[] = L"もうすでに起動しています！";

// The clock draws every frame; two shots a second apart differ in its text.
bool KeepsDrawing(HWND clock) {
  const RECT rect = WindowRect(clock);
  const ScreenShot before(rect);
  Sleep(1100);
  const ScreenShot after(rect);
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x)
      if (before.At(x, y) != after.At(x, y)) return true;
  return false;
}

using FirstStart = FreshInstall;

TEST_F(FirstStart, ShowsGreenTextOnBlackInARaisedEdgeCentredTopmostAndSizedToTheText) {
  ASSERT_FALSE(FileExists(install_.IniPath()));
  const ULONGLONG started = GetTickCount64();
  ASSERT_TRUE(StartClock());
  HWND clock = clock_;

  // With no stored rectangle the still empty window was centred over the
  // desktop, so its top-left corner is the desktop's centre point; the first
  // fit then gave it the text's size and kept that corner.
  const RECT desktop = DesktopRect();
  RECT rect = WindowRect(clock);
  EXPECT_EQ(rect.left, (desktop.right - desktop.left) / 2);
  EXPECT_EQ(rect.top, (desktop.bottom - desktop.top) / 2);
  EXPECT_TRUE(IsTopmost(clock));
  WindowSize actual{};
  WindowSize expected{};
  // A refit at a ten-second boundary may change the width between the two
  // looks, and the window follows the text only once the refit's resize is
  // done; take the pair that agrees with itself (3 s at most).
  for (int attempt = 0; attempt < 10; ++attempt) {
    expected = ExpectedDefaultWindowSize();
    rect = WindowRect(clock);
    actual = {rect.right - rect.left, rect.bottom - rect.top};
    if (actual == expected && ExpectedDefaultWindowSize() == expected) break;
    Sleep(300);
  }
  EXPECT_EQ(actual.width, expected.width);
  EXPECT_EQ(actual.height, expected.height);

  EXPECT_TRUE(ShowsText(clock)) << "no text pixels";
  // Polled: a shot taken while a refit changes the width sees the edge cut.
  EXPECT_TRUE(WaitForEdge(clock, Edge::Raised)) << "edge: " << EdgeName(EdgeOf(ScreenShot(rect), rect));
  const ScreenShot shot = ShotOfSteadyWindow(clock);
  rect = shot.area();
  const InteriorCount inside = CountInterior(shot, rect);
  const int interior = (rect.right - rect.left - 4) * (rect.bottom - rect.top - 4);
  EXPECT_GT(inside.text, 100) << "too few green text pixels";
  EXPECT_GT(inside.background, interior / 2) << "the background is not mostly black";
  EXPECT_EQ(inside.foreign, 0) << "pixels that are neither text, background nor a blend of them";
  if (HasFailure()) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring kept = std::wstring(temp) + L"quenmo-first-start-failed.bmp";
    if (shot.SaveBmp(kept))
      ADD_FAILURE() << "the clock's pixels are kept in " << testing::PrintToString(kept);
  }

  // Whatever is left of two and a half seconds since the start; when the
  // steps above took longer, one look (a deadline already past is 0, not a
  // wrapped-around wait of weeks).
  const ULONGLONG sinceStart = GetTickCount64() - started;
  const DWORD left = sinceStart < 2500 ? static_cast<DWORD>(2500 - sinceStart) : 0;
  const bool rateShown = WaitUntil(
      [&] {
        return IsTitleWithRate(WindowTitle(clock));
      },
      left);
  EXPECT_TRUE(rateShown) << "title after about two seconds: " << testing::PrintToString(WindowTitle(clock));

  // The hidden owner window: the class a second start looks for, never shown.
  HWND owner = app_->OwnerWindow();
  ASSERT_NE(owner, nullptr);
  EXPECT_FALSE(IsWindowVisible(owner));
  EXPECT_EQ(WindowTitle(owner), AppTitleText);
  EXPECT_EQ(GetWindow(clock, GW_OWNER), owner);
  // A borderless popup: no caption, no frame, so the client area is the whole window.
  const DWORD style = static_cast<DWORD>(GetWindowLongW(clock, GWL_STYLE));
  const DWORD frame = WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_DLGFRAME | WS_MAXIMIZEBOX;
  EXPECT_EQ(style & (WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | frame), WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX);
}

// What the clock loads only when it is first used, none of which a clock
// that has only run has used: the Common Controls (the first dialog or
// message box), the common dialogs (a chooser), the sound (the hourly chime,
// off here so that a start at minute 0 does not play it, or the settings
// dialog's test) and bcrypt (an NTP request).
using StartedClock = FreshInstall;

TEST_F(StartedClock, HoldsNoneOfTheLibrariesThatItLoadsAtTheirFirstUse) {
  WriteIniValue<std::int32_t>(install_.IniPath(), L"N_SOUND", 0);
  ASSERT_TRUE(StartShownClock());
  const std::vector<std::wstring> modules = LoadedModulePaths(app_->id());
  // The list is the clock's: the exe, a DLL it imports and the shell, which
  // it loads itself for the tray icon at the start.
  for (const wchar_t* there : {L"quenmo.exe", L"user32.dll", L"shell32.dll"})
    ASSERT_TRUE(HasModuleNamed(modules, there))
        << testing::PrintToString(there) << " missing from " << testing::PrintToString(modules);
  for (const wchar_t* absent : {L"comctl32.dll", L"comdlg32.dll", L"winmm.dll", L"bcrypt.dll"})
    EXPECT_FALSE(HasModuleNamed(modules, absent)) << testing::PrintToString(absent) << " loaded at the start";
}

struct StoredMarginCase {
  const char* name;
  std::optional<std::int32_t> x;  // N_OFFSET_X in the file; none: not stored (the default)
  std::optional<std::int32_t> y;
};
void PrintTo(const StoredMarginCase& row, std::ostream* out) { *out << row.name; }

class MarginTooLargeForTheDesktop : public FreshInstall,
                                    public testing::WithParamInterface<StoredMarginCase> {};

// A file holding a margin larger than the desktop (stored on a larger one,
// by an earlier build, or by hand), and no rectangle: the clock starts whole
// on the screen with its text (its corner, put at the desktop's centre,
// pulled in), and its close stores the margin as the file held it, for the
// next desktop.
TEST_P(MarginTooLargeForTheDesktop, StartsWholeOnTheScreenAndTheCloseKeepsTheStoredMargin) {
  const StoredMarginCase& c = GetParam();
  if (c.x) WriteIniValue<std::int32_t>(install_.IniPath(), L"N_OFFSET_X", *c.x);
  if (c.y) WriteIniValue<std::int32_t>(install_.IniPath(), L"N_OFFSET_Y", *c.y);
  const RECT desktop = DesktopRect();
  if (c.x) {
    ASSERT_GT(*c.x, desktop.right - desktop.left);
  }
  if (c.y) {
    ASSERT_GT(*c.y, desktop.bottom - desktop.top);
  }
  ASSERT_TRUE(StartClock());
  EXPECT_TRUE(ShowsWholeDefaultTextOnScreen(clock_));

  PostMessageW(clock_, WM_CLOSE, 0, 0);
  ASSERT_EQ(app_->WaitForExit(15000), std::optional<DWORD>(0));
  EXPECT_EQ(ReadIniValue<std::int32_t>(install_.IniPath(), L"N_OFFSET_X"), c.x.value_or(DefaultMarginX));
  EXPECT_EQ(ReadIniValue<std::int32_t>(install_.IniPath(), L"N_OFFSET_Y"), c.y.value_or(DefaultMarginY));
}

constexpr std::int32_t LargestMargin = std::numeric_limits<std::int32_t>::max();

INSTANTIATE_TEST_SUITE_P(Margins, MarginTooLargeForTheDesktop,
                         testing::Values(StoredMarginCase{"X5000", 5000, std::nullopt},
                                         StoredMarginCase{"XLargest", LargestMargin, std::nullopt},
                                         StoredMarginCase{"YLargest", std::nullopt, LargestMargin},
                                         StoredMarginCase{"BothLargest", LargestMargin, LargestMargin}),
                         [](const testing::TestParamInfo<StoredMarginCase>& row) {
                           return std::string(row.param.name);
                         });

using SecondStart = FreshInstall;

TEST_F(SecondStart, IsRefusedWithAMessageAndExitCode1WhileTheFirstCarriesOn) {
  ASSERT_TRUE(StartClock());
  HWND clock = clock_;
  const RECT placed = WindowRect(clock);

  auto second = install_.Start();
  ASSERT_TRUE(second);
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        return (box = FindMessageBox({AppTitleText, second->id()})) != nullptr;
      },
      10000))
      << "no message box from the second start";
  const SeenMessageBox seen = ReadMessageBox(box);
  EXPECT_EQ(seen.text, AlreadyRunning);
  EXPECT_EQ(seen.caption, AppTitleText);
  EXPECT_EQ(seen.owner, nullptr);
  // The probe comes before anything is made: the second start has no windows.
  EXPECT_EQ(second->OwnerWindow(), nullptr);
  EXPECT_EQ(second->ClockWindow(), nullptr);
  ASSERT_TRUE(DismissMessageBox(box));
  EXPECT_EQ(second->WaitForExit(5000), std::optional<DWORD>(1));

  EXPECT_TRUE(app_->Running());
  EXPECT_TRUE(IsWindowVisible(clock));
  const RECT now = WindowRect(clock);
  EXPECT_EQ(now.left, placed.left);
  EXPECT_EQ(now.top, placed.top);
  EXPECT_TRUE(KeepsDrawing(clock));
}

// Any top-level window of the owner's class means another instance runs,
// whatever its title and visibility.
TEST_F(SecondStart, AHiddenWindowOfTheOwnerClassWithAnotherTitleIsEnoughToRefuse) {
  ASSERT_TRUE(install_.CopiedExe());
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = OwnerWindowClass;
  ASSERT_NE(RegisterClassExW(&windowClass), 0);
  HWND impostor = CreateWindowExW(0, OwnerWindowClass, L"something else", WS_POPUP, 0, 0, 0, 0, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(impostor, nullptr);

  auto app = install_.Start();
  ASSERT_TRUE(app);
  const auto box = WaitAndDismissMessageBox({AppTitleText, app->id()}, 10000);
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->text, AlreadyRunning);
  EXPECT_EQ(app->WaitForExit(5000), std::optional<DWORD>(1));

  DestroyWindow(impostor);
  UnregisterClassW(OwnerWindowClass, GetModuleHandleW(nullptr));
}

// The command line is not read and the show command is not used: the window
// appears at its stored place, shown normally, topmost.
struct StartCase {
  const char* name;
  const wchar_t* arguments;
  WORD showCommand;
};
void PrintTo(const StartCase& row, std::ostream* out) { *out << row.name; }

class IgnoredStartOptions : public FreshInstall, public testing::WithParamInterface<StartCase> {};

TEST_P(IgnoredStartOptions, ChangeNothing) {
  WriteIniRect(install_.IniPath(), RECT{140, 120, 240, 140});
  ASSERT_TRUE(StartClock({GetParam().arguments, GetParam().showCommand}));
  HWND clock = clock_;
  EXPECT_TRUE(IsWindowVisible(clock));
  EXPECT_FALSE(IsIconic(clock));
  EXPECT_FALSE(IsZoomed(clock));
  EXPECT_TRUE(IsTopmost(clock));
  EXPECT_TRUE(WaitForDefaultSize(clock)) << "not sized to the text";
  const RECT rect = WindowRect(clock);
  EXPECT_EQ(rect.left, 140);
  EXPECT_EQ(rect.top, 120);
  EXPECT_TRUE(ShowsText(clock));
}

INSTANTIATE_TEST_SUITE_P(CommandLineAndShowCommand, IgnoredStartOptions,
                         testing::Values(StartCase{"HiddenWithArguments", L"/hide --minimized", SW_HIDE},
                                         StartCase{"Minimized", L"", SW_SHOWMINIMIZED},
                                         StartCase{"MaximizedWithAPath", L"C:\\other.ini", SW_SHOWMAXIMIZED},
                                         StartCase{"MinimizedWithoutActivation", L"-x 10 -y 10",
                                                   SW_SHOWMINNOACTIVE}),
                         [](const testing::TestParamInfo<StartCase>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
