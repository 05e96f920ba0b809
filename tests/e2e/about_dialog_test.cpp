// The About dialog of the real clock: how it opens, what it shows and in
// which fonts and cursors, and its text running through the hues while it is
// open. How it closes, and that opening it leaves nothing behind, is tested
// with the other dialogs in one_dialog_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app_driver.h"
#include "clock_view.h"
#include "dialog_driver.h"
#include "fresh_install.h"
#include "program_agent.h"
#include "settings_file.h"

namespace {

constexpr int TextId = 1000;
constexpr int IconId = 1018;
constexpr wchar_t AboutCaption[] = L"バージョン情報";

// A clock font other than the default in weight and style, so that the
// dialog's fonts show which fields they take from it.
LOGFONTW ClockFontOfTheTests() {
  LOGFONTW font{};
  font.lfHeight = -16;
  font.lfWeight = FW_SEMIBOLD;
  font.lfItalic = 1;
  font.lfCharSet = DEFAULT_CHARSET;
  wcscpy(font.lfFaceName, L"ＭＳ ゴシック");
  return font;
}

std::wstring DialogCaption(HWND dialog) {
  wchar_t caption[64] = {};
  GetWindowTextW(dialog, caption, 64);
  return caption;
}

class AboutDialog : public FreshInstall {
 protected:
  // The clock in the bottom-left corner.
  void Launch(std::int32_t frameRate = 60) {
    WriteIniRect(install_.IniPath(), RECT{10, 700, 110, 720});
    WriteIniValue(install_.IniPath(), L"LOGFONT", ClockFontOfTheTests());
    WriteIniValue(install_.IniPath(), L"N_FRAMERATE", frameRate);
    // With B_HOLD off the clock stays where it is put.
    WriteIniValue<std::uint8_t>(install_.IniPath(), L"B_HOLD", 0);
    ASSERT_TRUE(StartClock());
    ASSERT_TRUE(ShowsText(clock_));
  }

  HWND OpenByMenu() { return OpenFromClockMenu(clock_, 'A'); }

  void TearDown() override {
    if (clock_ == nullptr) return;
    if (HWND open = FindOwnedDialog(clock_)) PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
  }
};

// ---- Opening ------------------------------------------------------------------

enum class Opener { Menu, AltQuestionMark, AltSlash };
struct OpenCase {
  const char* name;
  Opener opener;
};
void PrintTo(const OpenCase& row, std::ostream* out) { *out << row.name; }

class AboutOpening : public AboutDialog, public testing::WithParamInterface<OpenCase> {};

TEST_P(AboutOpening, OpensTheDialogOwnedByTheClockBesideItWithTheFocusOnOk) {
  Launch();
  HWND dialog = nullptr;
  if (GetParam().opener == Opener::Menu) {
    dialog = OpenByMenu();
  } else {
    // The accelerators reach the clock while it has the keyboard focus: a
    // click (press and release without a move) gives it that. "?" is
    // Shift and the "/" key on the keyboard of the test display.
    const RECT rect = WindowRect(clock_);
    ASSERT_TRUE(LeftClickAt(rect.left + 10, rect.top + 5));
    ASSERT_TRUE(WaitUntil(
        [&] {
          return GetForegroundWindow() == clock_;
        },
        2000));
    if (GetParam().opener == Opener::AltQuestionMark)
      PressKeys({VK_MENU, VK_SHIFT, VK_OEM_2});
    else
      PressKeys({VK_MENU, VK_OEM_2});
    dialog = WaitForOwnedDialog(clock_);
  }
  ASSERT_NE(dialog, nullptr) << "no dialog owned by the clock";
  EXPECT_EQ(DialogCaption(dialog), AboutCaption);
  SaveShotIfAsked(WindowRect(dialog), L"about-dialog");
  // Beside the clock, which it leaves in sight, wholly on the desktop.
  const RECT placed = WindowRect(dialog);
  const RECT desktop = DesktopRect();
  const RECT clock = WindowRect(clock_);
  RECT common{};
  EXPECT_FALSE(IntersectRect(&common, &placed, &clock)) << "the dialog lies over the clock";
  EXPECT_TRUE(placed.left >= desktop.left && placed.top >= desktop.top && placed.right <= desktop.right &&
              placed.bottom <= desktop.bottom)
      << "the dialog is not wholly on the desktop";
  EXPECT_TRUE(WaitUntil(
      [&] {
        return FocusIn(dialog) == GetDlgItem(dialog, IDOK);
      },
      2000));
  PressKeys({VK_ESCAPE});
  EXPECT_TRUE(WaitUntilClosed(dialog));
}

INSTANTIATE_TEST_SUITE_P(Ways, AboutOpening,
                         testing::Values(OpenCase{"Menu", Opener::Menu},
                                         OpenCase{"AltQuestionMark", Opener::AltQuestionMark},
                                         OpenCase{"AltSlash", Opener::AltSlash}),
                         [](const testing::TestParamInfo<OpenCase>& row) {
                           return std::string(row.param.name);
                         });

// ---- What it shows --------------------------------------------------------------

TEST_F(AboutDialog, ShowsTheTitleALineFeedAndANoticeOfAtMost102Units) {
  Launch();
  HWND dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  const std::wstring text = ControlText(GetDlgItem(dialog, TextId));
  const std::wstring head = std::wstring(AppTitleText) + L"\n";
  ASSERT_EQ(text.substr(0, head.size()), head);
  const std::wstring notice = text.substr(head.size());
  EXPECT_FALSE(notice.empty());
  EXPECT_LE(notice.size(), 102u);
  EXPECT_EQ(notice.find(L'\n'), std::wstring::npos) << "one line feed only";
  EXPECT_EQ(notice.find(L'\r'), std::wstring::npos);
}

TEST_F(AboutDialog, DrawsTheTextInTheClockFontAt20AndOkIn14BoldItalicUnderlined) {
  Launch();
  ProgramAgent agent(app_->id());
  ASSERT_TRUE(agent.Loaded()) << "the agent could not be loaded into the clock";
  HWND dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  const LOGFONTW clockFont = ClockFontOfTheTests();

  const auto text = agent.ControlFont(GetDlgItem(dialog, TextId));
  ASSERT_TRUE(text.has_value()) << "the text control has no font";
  // The clock's font with only the height changed: a cell height of 20.
  LOGFONTW expectedText = clockFont;
  expectedText.lfHeight = 20;
  EXPECT_EQ(std::memcmp(&*text, &expectedText, sizeof expectedText), 0)
      << "height " << text->lfHeight << " weight " << text->lfWeight << " italic " << int{text->lfItalic};

  const auto button = agent.ControlFont(GetDlgItem(dialog, IDOK));
  ASSERT_TRUE(button.has_value()) << "the OK button has no font";
  LOGFONTW expectedButton = clockFont;
  expectedButton.lfHeight = 14;
  expectedButton.lfWeight = FW_BOLD;
  expectedButton.lfItalic = 1;
  expectedButton.lfUnderline = 1;
  EXPECT_EQ(std::memcmp(&*button, &expectedButton, sizeof expectedButton), 0)
      << "height " << button->lfHeight << " weight " << button->lfWeight << " italic "
      << int{button->lfItalic} << " underline " << int{button->lfUnderline};
}

// Cursor handles of another process cannot be compared under Wine (each
// process loads the system cursors anew), so the agent names the clock's own
// handle of each system cursor.
TEST_F(AboutDialog, ShowsTheHandOverOkThePenOverTheIconAndHelpElsewhere) {
  Launch();
  ProgramAgent agent(app_->id());
  ASSERT_TRUE(agent.Loaded());
  HWND dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  const HCURSOR hand = agent.SystemCursor(32649);
  const HCURSOR pen = agent.SystemCursor(32631);
  const HCURSOR help = agent.SystemCursor(32651);
  ASSERT_NE(hand, nullptr);
  ASSERT_NE(pen, nullptr);
  ASSERT_NE(help, nullptr);

  const RECT whole = WindowRect(dialog);
  struct Spot {
    const char* name;
    POINT at;
    HCURSOR cursor;
  };
  const Spot spots[] = {
      {"ok_button", CentreOf(GetDlgItem(dialog, IDOK)), hand},
      {"icon", CentreOf(GetDlgItem(dialog, IconId)), pen},
      {"text", CentreOf(GetDlgItem(dialog, TextId)), help},
      {"dialog_face", POINT{whole.left + 12, whole.bottom - 12}, help},
      {"caption", POINT{(whole.left + whole.right) / 2, whole.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 2},
       help},
  };
  for (const Spot& spot : spots) {
    ASSERT_TRUE(MoveMouseTo(spot.at.x, spot.at.y));
    CURSORINFO shown{};
    shown.cbSize = sizeof shown;
    EXPECT_TRUE(WaitUntil(
        [&] {
          GetCursorInfo(&shown);
          return shown.hCursor == spot.cursor;
        },
        2000))
        << spot.name << ": cursor " << shown.hCursor << ", hand " << hand << ", pen " << pen << ", help "
        << help;
  }
}

// ---- The hue cycle --------------------------------------------------------------

// The text's colour on screen: the most frequent fully saturated colour among
// its pixels (one channel 255, one 0). Anti-aliased edges blend the hue with
// the face; the glyphs' cores show it pure.
std::optional<COLORREF> TextColour(HWND dialog) {
  const ScreenShot shot(WindowRect(GetDlgItem(dialog, TextId)));
  std::map<COLORREF, int> counts;
  const RECT& area = shot.area();
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const COLORREF pixel = shot.At(x, y);
      const int r = GetRValue(pixel), g = GetGValue(pixel), b = GetBValue(pixel);
      const int high = std::max({r, g, b}), low = std::min({r, g, b});
      if (high == 255 && low == 0) ++counts[pixel];
    }
  std::optional<COLORREF> best;
  int most = 20;  // a few pixels do not make the text
  for (const auto& [colour, count] : counts)
    if (count > most) {
      most = count;
      best = colour;
    }
  return best;
}

// The hue in degrees of a fully saturated colour.
double HueOf(COLORREF colour) {
  const double r = GetRValue(colour) / 255.0, g = GetGValue(colour) / 255.0, b = GetBValue(colour) / 255.0;
  const double high = std::max({r, g, b}), low = std::min({r, g, b}), chroma = high - low;
  double hue = 0;
  if (high == r)
    hue = std::fmod((g - b) / chroma, 6.0);
  else if (high == g)
    hue = (b - r) / chroma + 2.0;
  else
    hue = (r - g) / chroma + 4.0;
  hue *= 60.0;
  return hue < 0 ? hue + 360.0 : hue;
}

// How far the hue went forward from one sample to the next, 0 to 360.
double Forward(double from, double to) { return std::fmod(to - from + 360.0, 360.0); }

// At 30 frames a second the hue moves 60 degrees a second, a turn in six.
TEST_F(AboutDialog, TextRunsThroughTheHuesInOrderAndGoesOnFromTheLastHueWhenReopened) {
  Launch(30);
  HWND dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  std::vector<double> hues;
  double travelled = 0;
  // Samples every 100 ms (a bounded number of them) until a whole turn is seen.
  for (int sample = 0; sample < 150 && travelled < 400; ++sample) {
    Sleep(100);
    const std::optional<COLORREF> colour = TextColour(dialog);
    ASSERT_TRUE(colour.has_value()) << "no text colour found at sample " << sample;
    const double hue = HueOf(*colour);
    if (!hues.empty()) {
      const double step = Forward(hues.back(), hue);
      EXPECT_LT(step, 60.0) << "from " << hues.back() << " to " << hue << ": not the next hues in order";
      travelled += step;
    }
    hues.push_back(hue);
  }
  EXPECT_GE(travelled, 360.0) << "the text did not go round the hues (" << hues.size() << " samples)";

  // Closed half-way round, away from where the cycle starts (a turn takes
  // six seconds; eight are allowed to get there).
  double last = hues.back();
  for (int sample = 0; sample < 400 && !(last >= 150 && last <= 210); ++sample) {
    Sleep(20);
    if (const std::optional<COLORREF> colour = TextColour(dialog)) last = HueOf(*colour);
  }
  ASSERT_TRUE(last >= 150 && last <= 210);
  PressKeys({VK_ESCAPE});
  ASSERT_TRUE(WaitUntilClosed(dialog));
  Sleep(2000);  // 120 degrees' worth of frames while closed: the hue must not move

  dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  std::optional<COLORREF> first;
  ASSERT_TRUE(WaitUntil(
      [&] {
        return (first = TextColour(dialog)).has_value();
      },
      2000))
      << "no text colour found within 2 s of the reopening";
  ASSERT_TRUE(first.has_value());
  const double resumed = Forward(last, HueOf(*first));
  std::printf("closed at hue %.1f, reopened at %.1f\n", last, HueOf(*first));
  EXPECT_LT(resumed, 60.0) << "closed at " << last << ", reopened at " << HueOf(*first);
}

}  // namespace
