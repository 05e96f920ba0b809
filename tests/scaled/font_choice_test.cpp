// The font a person chooses for the real clock with Wine's own font chooser,
// at the display scale of the prefix it runs in (each of 96, 120, 144 and
// 192 DPI; QUENMO_TEST_DPI names it): the settings dialog from the clock's
// menu, フォント選択, the chooser confirmed as it opens or with a size typed
// into its size box, OK in the dialog, the clock closed, and the LOGFONT
// record the settings file then holds. The chooser answers in the screen's
// pixels at whole points; what it is handed and what it answers must not move
// a record the person did not change, however often it is confirmed.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "app_driver.h"
#include "clock_view.h"
#include "dialog_driver.h"
#include "fresh_install.h"
#include "settings_file.h"
#include "test_scale.h"

namespace {

constexpr int FontButton = 1007;
// The chooser's size box (cmb3 of the platform's template, Wine's too).
constexpr int ChooserSizeBox = 0x472;

// A whole record, for a message that tells where it differs.
std::string Describe(const LOGFONTW& font) {
  char face[3 * LF_FACESIZE + 1] = {};
  WideCharToMultiByte(CP_UTF8, 0, font.lfFaceName, LF_FACESIZE, face, sizeof face - 1, nullptr, nullptr);
  char text[256];
  std::snprintf(
      text, sizeof text, "{height %ld, width %ld, weight %ld, italic %d, charset %d, pitch 0x%02x, \"%s\"}",
      font.lfHeight, font.lfWidth, font.lfWeight, font.lfItalic, font.lfCharSet, font.lfPitchAndFamily, face);
  return text;
}

bool SameRecord(const LOGFONTW& a, const LOGFONTW& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class FontChoice : public FreshInstall {
 protected:
  void SetUp() override {
    ASSERT_EQ(ScreenLogPixels(), TestDpi()) << "the prefix's LogPixels";
    // In the top-left corner, where it stays (no pull onto the screen while
    // a dialog is open beside it).
    WriteIniRect(install_.IniPath(), RECT{10, 10, 110, 30});
    WriteIniValue<std::uint8_t>(install_.IniPath(), L"B_HOLD", 0);
  }
  void TearDown() override {
    if (clock_ == nullptr) return;
    if (HWND dialog = FindOwnedDialog(clock_)) {
      if (HWND chooser = FindOwnedDialog(dialog)) PostMessageW(chooser, WM_COMMAND, IDCANCEL, 0);
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
  }

  // One round: the clock started, the chooser opened from its settings
  // dialog, set by choose (nothing: confirmed as it opens), confirmed with
  // its OK, the dialog confirmed with OK, the clock closed. The record the
  // file holds after the close.
  std::optional<LOGFONTW> ConfirmFontRound(const std::function<void(HWND chooser)>& choose = nullptr) {
    std::optional<LOGFONTW> stored;
    RunRound(choose, stored);
    return stored;
  }

 private:
  void RunRound(const std::function<void(HWND)>& choose, std::optional<LOGFONTW>& stored) {
    ASSERT_TRUE(StartClock());
    const HWND dialog = OpenFromClockMenu(clock_, 'C');
    ASSERT_NE(dialog, nullptr) << "no settings dialog from the menu";
    ASSERT_TRUE(WaitUntil(
        [&] {
          return FocusIn(dialog) != nullptr;
        },
        2000))
        << "nothing in the dialog has the focus";
    ASSERT_TRUE(ClickControl(GetDlgItem(dialog, FontButton)));
    const HWND chooser = WaitForOwnedDialog(dialog);
    ASSERT_NE(chooser, nullptr) << "no font chooser owned by the dialog";
    const HWND chooserOk = GetDlgItem(chooser, IDOK);
    const RECT desktop = DesktopRect(), okRect = WindowRect(chooserOk);
    RECT onDesktop{};
    ASSERT_TRUE(IntersectRect(&onDesktop, &okRect, &desktop) && EqualRect(&onDesktop, &okRect))
        << "the chooser's OK button is not wholly on the desktop";
    if (choose) {
      ASSERT_NO_FATAL_FAILURE(choose(chooser));
    }
    ASSERT_TRUE(ClickButtonOnceHot(chooserOk));
    ASSERT_TRUE(WaitUntilClosed(chooser)) << "the chooser stayed open after its OK";
    ASSERT_TRUE(ClickControl(GetDlgItem(dialog, IDOK)));
    ASSERT_TRUE(WaitUntilClosed(dialog)) << "the settings dialog stayed open after its OK";
    PostMessageW(clock_, WM_CLOSE, 0, 0);
    ASSERT_EQ(app_->WaitForExit(15000), std::optional<DWORD>(0));
    clock_ = nullptr;
    stored = TryReadIniValue<LOGFONTW>(install_.IniPath(), L"LOGFONT");
    ASSERT_TRUE(stored.has_value()) << "no LOGFONT of 92 bytes in the file after the close";
  }
};

// ---- Confirmed as it opens ------------------------------------------------------------

struct KeptCase {
  const char* name;
  bool written;  // stored in the file before the first start; else the default
  LOGFONTW record;
};
void PrintTo(const KeptCase& row, std::ostream* out) { *out << row.name; }

LOGFONTW BoldPGothic20() {
  LOGFONTW font{};
  font.lfHeight = -20;
  font.lfWeight = FW_BOLD;
  font.lfCharSet = DEFAULT_CHARSET;
  wcscpy(font.lfFaceName, L"ＭＳ Ｐゴシック");
  return font;
}

class FontConfirmedUnchanged : public FontChoice, public testing::WithParamInterface<KeptCase> {};

TEST_P(FontConfirmedUnchanged, KeepsTheRecordByteForByteRoundAfterRound) {
  const KeptCase& c = GetParam();
  if (c.written) WriteIniStruct(install_.IniPath(), L"LOGFONT", &c.record, sizeof c.record);
  for (int round = 1; round <= 3; ++round) {
    const std::optional<LOGFONTW> stored = ConfirmFontRound();
    ASSERT_TRUE(stored.has_value()) << "round " << round;
    std::printf("%s at %d DPI, round %d: lfHeight %ld\n", c.name, TestDpi(), round, stored->lfHeight);
    EXPECT_TRUE(SameRecord(*stored, c.record))
        << "round " << round << ": stored " << Describe(*stored) << ", was " << Describe(c.record);
  }
}

INSTANTIATE_TEST_SUITE_P(Records, FontConfirmedUnchanged,
                         testing::Values(KeptCase{"Default", false, ClockFontOfHeight(-13)},
                                         KeptCase{"BoldPGothic20", true, BoldPGothic20()}),
                         [](const testing::TestParamInfo<KeptCase>& row) {
                           return std::string(row.param.name);
                         });

// ---- A size chosen ---------------------------------------------------------------------

// 12 points typed into the size box: at every scale the file holds 12 points
// at 96 DPI, -16, which a further confirm as the chooser opens keeps.
TEST_F(FontChoice, TwelvePointsTypedAreStoredAsTheirHeightAt96Dpi) {
  const auto typeTwelve = [](HWND chooser) {
    const HWND sizeEdit = FindWindowExW(GetDlgItem(chooser, ChooserSizeBox), nullptr, L"Edit", nullptr);
    ASSERT_NE(sizeEdit, nullptr) << "no edit field in the chooser's size box";
    ASSERT_TRUE(FocusByClick(sizeEdit));
    PressKeys({VK_HOME});
    PressKeys({VK_SHIFT, VK_END});
    TypeText(L"12");
    ASSERT_TRUE(WaitUntil(
        [&] {
          return ControlText(sizeEdit) == L"12";
        },
        2000))
        << "the size box shows " << testing::PrintToString(ControlText(sizeEdit));
  };
  const std::optional<LOGFONTW> chosen = ConfirmFontRound(typeTwelve);
  ASSERT_TRUE(chosen.has_value());
  std::printf("12 points at %d DPI: lfHeight %ld\n", TestDpi(), chosen->lfHeight);
  EXPECT_EQ(chosen->lfHeight, -16) << Describe(*chosen);
  EXPECT_EQ(chosen->lfWidth, 0);
  EXPECT_STREQ(chosen->lfFaceName, L"ＭＳ ゴシック");

  const std::optional<LOGFONTW> again = ConfirmFontRound();
  ASSERT_TRUE(again.has_value());
  EXPECT_TRUE(SameRecord(*again, *chosen)) << "stored " << Describe(*again) << ", was " << Describe(*chosen);
}

}  // namespace
