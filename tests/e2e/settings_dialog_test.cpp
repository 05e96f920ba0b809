// The settings dialog of the real clock, opened from its popup menu and used
// the way a person would: its fields and boxes, the platform's own colour and
// font choosers (found by their owner, their fields set, their buttons
// pressed), and what the clock and its settings file make of each choice.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "app_driver.h"
#include "clipboard.h"
#include "clock_view.h"
#include "dialog_driver.h"
#include "fresh_install.h"
#include "message_boxes.h"
#include "program_agent.h"
#include "settings_file.h"
#include "ten_second_marks.h"
#include "test_files.h"

namespace {

// The dialog's controls.
constexpr int BgColorButton = 1005, TextColorButton = 1006, FontButton = 1007, PlayButton = 1027;
constexpr int FormatField = 1008, FontFaceField = 1011, FrameRateField = 1021, OffsetXField = 1022,
              OffsetYField = 1023, SoundFileField = 1024;
constexpr int BgSwatch = 1009, TextSwatch = 1010, RateLabel = 1028;
constexpr int TopmostBox = 1014, FrameBox = 1019, HoldBox = 1020, SoundBox = 1026;

// The platform's colour chooser (the ids of its public template, the same in
// Wine's): red, green and blue fields, "add to custom colours", and the
// custom colours' boxes. The font chooser's size box.
constexpr int ChooserRed = 706, ChooserGreen = 707, ChooserBlue = 708, ChooserAddCustom = 712,
              ChooserCustomColours = 721;
constexpr int FontSizeBox = 1138;

constexpr wchar_t SettingsCaption[] = L"設定ダイアログ";
constexpr wchar_t EmptyFormatText[] = L"日付と時間の書式を入力してください！";

// ---- The settings file ----------------------------------------------------------

LOGFONTW FontNamed(const wchar_t* face, LONG height) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfCharSet = DEFAULT_CHARSET;
  wcscpy(font.lfFaceName, face);
  return font;
}

// ---- What the clock shows -------------------------------------------------------

// The measured rate in the clock's title, "Quenmo - ver 2025.09 GDI - 1.00 fps".
std::optional<double> TitleRate(HWND clock) {
  static const std::wregex pattern(L"Quenmo - ver 2025\\.09 GDI - +(\\d+\\.\\d\\d) fps");
  std::wsmatch match;
  const std::wstring title = WindowTitle(clock);
  if (!std::regex_match(title, match, pattern)) return std::nullopt;
  return std::stod(match[1].str());
}

int CountOnScreen(HWND window, COLORREF colour) { return ScreenShot(WindowRect(window)).Count(colour); }

// Every pixel of the control's client area (inside its edge) has the colour.
bool ShowsSolid(HWND control, COLORREF colour) {
  RECT client{};
  GetClientRect(control, &client);
  MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&client), 2);
  const ScreenShot shot(client);
  return shot.Count(colour) == (client.right - client.left) * (client.bottom - client.top);
}

// ---- The fixture ------------------------------------------------------------------

class SettingsDialog : public FreshInstall {
 protected:
  // Starts a clock of its own in the bottom-left corner (the dialog and the
  // choosers open beside it), after prepare has written to its settings
  // file. B_HOLD is off unless a test asks for it, so that no ten-second pull
  // onto the screen moves the clock while a test looks at it
  // (FocusStaysInTheDialogAcrossTheTenSecondRefit has it on).
  void Launch(const std::function<void(const std::wstring&)>& prepare = nullptr) {
    const std::wstring& ini = install_.IniPath();
    WriteIniRect(ini, RECT{10, 700, 110, 720});
    WriteIniValue<std::uint8_t>(ini, L"B_HOLD", 0);
    if (prepare) prepare(ini);
    ASSERT_TRUE(StartClock());
  }

  // From the popup menu: 設定ダイアログを開く(&C). The dialog once a
  // control of it has the keyboard focus, or null.
  HWND Open() {
    HWND dialog = OpenFromClockMenu(clock_, 'C');
    if (dialog == nullptr) return nullptr;
    if (!WaitUntil(
            [&] {
              return FocusIn(dialog) != nullptr;
            },
            2000)) {
      ADD_FAILURE() << "the settings dialog opened, but nothing in it had the keyboard focus within 2 s";
      return nullptr;
    }
    return dialog;
  }

  static HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

  // A click in the field, everything in it selected (Home, then Shift+End),
  // the text typed over it.
  static void TypeInto(HWND dialog, int id, const std::wstring& text) {
    ASSERT_TRUE(FocusByClick(Item(dialog, id)));
    PressKeys({VK_HOME});
    PressKeys({VK_SHIFT, VK_END});
    TypeText(text);
  }

  static void PressOk(HWND dialog) { ASSERT_TRUE(ClickControl(Item(dialog, IDOK))); }
  static void PressCancel(HWND dialog) { ASSERT_TRUE(ClickControl(Item(dialog, IDCANCEL))); }

  // Closes the clock the orderly way; true when it ended with 0.
  bool CloseClock() {
    PostMessageW(clock_, WM_CLOSE, 0, 0);
    return app_->WaitForExit(15000) == std::optional<DWORD>(0);
  }

  void TearDown() override {
    if (clock_ == nullptr) return;
    // Whatever is still open: a chooser first, then the dialog.
    for (int i = 0; i < 3; ++i)
      if (HWND open = FindOwnedDialog(FindOwnedDialog(clock_))) PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
    if (HWND open = FindOwnedDialog(clock_)) PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
  }
};

// ---- Opening --------------------------------------------------------------------

struct FilledCase {
  const char* name;
  bool changed;  // every key away from its default
};
void PrintTo(const FilledCase& row, std::ostream* out) { *out << row.name; }

class SettingsOpening : public SettingsDialog, public testing::WithParamInterface<FilledCase> {};

TEST_P(SettingsOpening, ShowsEverySettingBesideTheClockWithTheFocusOnOk) {
  const bool changed = GetParam().changed;
  const COLORREF background = changed ? RGB(0x12, 0x34, 0x56) : RGB(0, 0, 0);
  const COLORREF text = changed ? RGB(0xF0, 0xA0, 0x10) : RGB(0, 255, 0);
  Launch([&](const std::wstring& ini) {
    WriteIniValue<std::uint8_t>(ini, L"B_HOLD", changed ? 0 : 1);
    if (!changed) return;
    WriteIniValue<std::uint8_t>(ini, L"B_FRAME", 0);
    WriteIniValue<std::uint8_t>(ini, L"B_TOPMOST", 0);
    WriteIniValue<std::int32_t>(ini, L"N_FRAMERATE", 30);
    WriteIniValue<std::int32_t>(ini, L"N_SOUND", 0);
    WriteIniValue<std::int32_t>(ini, L"N_OFFSET_X", 12);
    WriteIniValue<std::int32_t>(ini, L"N_OFFSET_Y", 7);
    WriteIniValue<COLORREF>(ini, L"BG_COLOR", background);
    WriteIniValue<COLORREF>(ini, L"TX_COLOR", text);
    WriteIniTimeFormat(ini, L"%h:%f:%s");
    WriteIniString(ini, L"SOUND_FILE", L"C:\\chimes\\bell.wav");
    const LOGFONTW font = FontNamed(L"ＭＳ Ｐゴシック", -20);
    WriteIniStruct(ini, L"LOGFONT", &font, sizeof font);
  });
  // The dialog opens beside the clock as the clock is at that moment; a
  // ten-second refit afterwards may resize the clock (a field of the time
  // gains or loses a digit, a proportional digit is wider), leaving the
  // dialog apart from it or over it. The place is judged only where the
  // clock kept its rectangle and no mark came between the opening and the
  // look; otherwise the dialog is opened again (three times at most).
  HWND dialog = nullptr;
  RECT placed{}, clock{};
  bool decided = false;
  for (int attempt = 0; attempt < 3 && !decided; ++attempt) {
    if (dialog != nullptr) {
      PressCancel(dialog);
      ASSERT_TRUE(WaitUntilClosed(dialog));
    }
    WaitUntilClearOfATenSecondMark();
    const LocalMoment before = LocalMoment::Now();
    const RECT clockBefore = WindowRect(clock_);
    dialog = Open();
    ASSERT_NE(dialog, nullptr) << "no dialog from the menu";
    placed = WindowRect(dialog);
    clock = WindowRect(clock_);
    decided = EqualRect(&clockBefore, &clock) && before.NoMarkUntil(LocalMoment::Now());
  }
  ASSERT_TRUE(decided) << "each of three openings met a ten-second mark or a resize of the clock";
  // Beside the clock, as far from one of its edges as the clock is high
  // (room for its text to grow, which the side has here), and wholly on the
  // desktop (dialog_placement_test tries the clock in every part of the
  // desktop).
  const RECT desktop = DesktopRect();
  const LONG room = clock.bottom - clock.top;
  EXPECT_TRUE(placed.left == clock.right + room || placed.right == clock.left - room ||
              placed.top == clock.bottom + room || placed.bottom == clock.top - room)
      << "not the clock's height away from an edge of the clock";
  RECT common{};
  EXPECT_FALSE(IntersectRect(&common, &placed, &clock)) << "over the clock";
  EXPECT_TRUE(placed.left >= desktop.left && placed.top >= desktop.top && placed.right <= desktop.right &&
              placed.bottom <= desktop.bottom)
      << "not wholly on the desktop";

  wchar_t caption[64] = {};
  GetWindowTextW(dialog, caption, 64);
  EXPECT_STREQ(caption, SettingsCaption);
  SaveShotIfAsked(WindowRect(dialog), GetParam().changed ? L"settings-dialog-changed" : L"settings-dialog");

  EXPECT_EQ(ControlText(Item(dialog, FontFaceField)), changed ? L"ＭＳ Ｐゴシック" : L"ＭＳ ゴシック");
  EXPECT_EQ(ControlText(Item(dialog, FormatField)),
            changed ? L"%h:%f:%s" : L"%Y年%m月%d日(%W) %h時%f分%s.%N秒");
  EXPECT_EQ(ControlText(Item(dialog, SoundFileField)),
            changed ? L"C:\\chimes\\bell.wav" : L"C:\\WINDOWS\\MEDIA\\TADA.WAV");
  EXPECT_EQ(ControlText(Item(dialog, FrameRateField)), changed ? L"30" : L"60");
  EXPECT_EQ(ControlText(Item(dialog, OffsetXField)), changed ? L"12" : L"6");
  EXPECT_EQ(ControlText(Item(dialog, OffsetYField)), changed ? L"7" : L"4");
  EXPECT_EQ(IsChecked(Item(dialog, HoldBox)), !changed);
  EXPECT_EQ(IsChecked(Item(dialog, FrameBox)), !changed);
  EXPECT_EQ(IsChecked(Item(dialog, TopmostBox)), !changed);
  EXPECT_EQ(IsChecked(Item(dialog, SoundBox)), !changed);
  EXPECT_TRUE(WaitUntil(
      [&] {
        return ShowsSolid(Item(dialog, BgSwatch), background);
      },
      2000))
      << "the background swatch";
  EXPECT_TRUE(WaitUntil(
      [&] {
        return ShowsSolid(Item(dialog, TextSwatch), text);
      },
      2000))
      << "the text swatch";

  EXPECT_EQ(FocusIn(dialog), Item(dialog, IDOK));
  PressCancel(dialog);
  EXPECT_TRUE(WaitUntilClosed(dialog));
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsOpening,
                         testing::Values(FilledCase{"Defaults", false}, FilledCase{"EveryKeyChanged", true}),
                         [](const testing::TestParamInfo<FilledCase>& row) {
                           return std::string(row.param.name);
                         });

// ---- Texts on the face ----------------------------------------------------------

// A control of the dialog that shows a text on the dialog's face.
struct FaceText {
  HWND control;
  bool checkBox;
};

// Every label (the rate label included), check box and read-only field of
// the dialog: each static but the two swatches, each check box, each
// read-only edit field.
std::vector<FaceText> FaceTexts(HWND dialog) {
  std::vector<FaceText> found;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    const std::wstring kind = ClassOf(child);
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    const int id = GetDlgCtrlID(child);
    if (lstrcmpiW(kind.c_str(), L"Static") == 0 && id != BgSwatch && id != TextSwatch)
      found.push_back({child, false});
    else if (lstrcmpiW(kind.c_str(), L"Button") == 0 && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX)
      found.push_back({child, true});
    else if (lstrcmpiW(kind.c_str(), L"Edit") == 0 && (style & ES_READONLY) != 0)
      found.push_back({child, false});
  }
  return found;
}

RECT ClientOnScreen(HWND control) {
  RECT client{};
  GetClientRect(control, &client);
  MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&client), 2);
  return client;
}

bool ColumnIs(const ScreenShot& shot, int x, COLORREF colour) {
  for (int y = shot.area().top; y < shot.area().bottom; ++y)
    if (shot.At(x, y) != colour) return false;
  return true;
}

// Where the control's text lies: the whole client area, except that a check
// box's square (white inside by design) is left out: the square is the first
// run of columns that hold anything but the face, the text comes after it.
RECT TextPart(const ScreenShot& shot, const FaceText& text, COLORREF face) {
  RECT part = shot.area();
  if (!text.checkBox) return part;
  while (part.left < part.right && ColumnIs(shot, part.left, face)) ++part.left;
  while (part.left < part.right && !ColumnIs(shot, part.left, face)) ++part.left;
  return part;
}

int Area(const RECT& r) { return (r.right - r.left) * (r.bottom - r.top); }

// The text's ink: whatever in its part is neither the face nor white.
int InkOf(const ScreenShot& shot, const RECT& part, COLORREF face) {
  return Area(part) - shot.Count(face, part) - shot.Count(RGB(255, 255, 255), part);
}

// The labels, the check boxes' texts and the read-only face-name field are
// drawn on the dialog's face, not on the device context's default white:
// no pixel of theirs is white while the face is not. The colour swatches
// are left out; the opening test above shows them solid in their colours.
TEST_F(SettingsDialog, LabelsAndCheckBoxTextsAreDrawnOnTheFaceNotOnWhite) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  ASSERT_NE(face, RGB(255, 255, 255)) << "the face is white here: a white text background would not show";
  Launch();
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const std::vector<FaceText> texts = FaceTexts(dialog);
  // Five labels, the rate label, four check boxes, the face-name field.
  ASSERT_EQ(texts.size(), 11u);
  // Painted once every part shows ink on a background of the face or white
  // (whatever was on the screen before is neither); the rate label has its
  // text from the first measurement, within a second.
  const auto painted = [&] {
    for (const FaceText& text : texts) {
      const ScreenShot shot(ClientOnScreen(text.control));
      const RECT part = TextPart(shot, text, face);
      const int ink = InkOf(shot, part, face);
      if (ink == 0 || ink == Area(part)) return false;
    }
    return true;
  };
  EXPECT_TRUE(WaitUntil(painted, 3000)) << "not every text was drawn within 3 s";
  int whiteInAll = 0;
  for (const FaceText& text : texts) {
    const ScreenShot shot(ClientOnScreen(text.control));
    const int white = shot.Count(RGB(255, 255, 255), TextPart(shot, text, face));
    whiteInAll += white;
    EXPECT_EQ(white, 0) << "white pixels in the text of "
                        << testing::PrintToString(ControlText(text.control));
  }
  if (whiteInAll != 0) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring kept = std::wstring(temp) + L"quenmo-dialog-face.bmp";
    if (ScreenShot(WindowRect(dialog)).SaveBmp(kept))
      ADD_FAILURE() << whiteInAll << " white pixels in all; the dialog is kept in "
                    << testing::PrintToString(kept);
  }
  PressCancel(dialog);
  EXPECT_TRUE(WaitUntilClosed(dialog));
}

// ---- OK and Cancel ----------------------------------------------------------------

// A box changed, then OK with an empty format: the message, the dialog still
// open, and nothing taken over, not even the box.
TEST_F(SettingsDialog, OkWithAnEmptyFormatTellsSoAndTakesNothingOver) {
  Launch();
  // Loaded while the clock is idle: a remote thread started while the clock
  // was building its dialog once left both of the clock's threads waiting
  // on each other under Wine, and the test with them.
  ProgramAgent agent(app_->id());
  ASSERT_TRUE(agent.Loaded());
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(ClickControl(Item(dialog, TopmostBox)));
  ASSERT_TRUE(WaitUntil(
      [&] {
        return !IsChecked(Item(dialog, TopmostBox));
      },
      2000));
  ASSERT_NO_FATAL_FAILURE(TypeInto(dialog, FrameRateField, L"5"));
  ASSERT_TRUE(SetControlText(Item(dialog, FormatField), L""));
  PressOk(dialog);

  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        return (box = FindOwnedDialog(dialog)) != nullptr;
      },
      5000))
      << "no message box";
  SaveShotIfAsked(WindowRect(box), L"settings-empty-format");
  const SeenMessageBox seen = ReadMessageBox(box);
  EXPECT_EQ(seen.text, EmptyFormatText);
  EXPECT_EQ(seen.caption, AppTitleText);
  EXPECT_EQ(seen.owner, dialog);
  // The information icon: the box's icon control holds the clock's own
  // handle of the system icon (icon handles of another process cannot be
  // compared under Wine; the agent names the clock's).
  HWND icon = nullptr;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) icon = child;
  ASSERT_NE(icon, nullptr) << "the message box shows no icon";
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0)), agent.SystemIcon(32516))
      << "not IDI_INFORMATION";
  ASSERT_TRUE(DismissMessageBox(box));

  EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog closed";
  EXPECT_TRUE(IsTopmost(clock_)) << "B_TOPMOST was taken over";
  PressCancel(dialog);
  ASSERT_TRUE(WaitUntilClosed(dialog));
  EXPECT_TRUE(IsTopmost(clock_));
  // The next opening shows the settings as they were.
  dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsChecked(Item(dialog, TopmostBox)));
  EXPECT_EQ(ControlText(Item(dialog, FrameRateField)), L"60");
  EXPECT_EQ(ControlText(Item(dialog, FormatField)), L"%Y年%m月%d日(%W) %h時%f分%s.%N秒");
  PressCancel(dialog);
  ASSERT_TRUE(WaitUntilClosed(dialog));
  // Nothing was saved either: the file holds only what the test wrote.
  EXPECT_FALSE(TryReadIniValue<std::int32_t>(install_.IniPath(), L"N_FRAMERATE").has_value());
}

struct FrameRateCase {
  const char* name;
  const wchar_t* typed;
};
void PrintTo(const FrameRateCase& row, std::ostream* out) { *out << row.name; }

class FrameRateField1 : public SettingsDialog, public testing::WithParamInterface<FrameRateCase> {};

TEST_P(FrameRateField1, GivesOneFrameASecondAndTheNextOpeningShows1) {
  Launch();
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(SetControlText(Item(dialog, FrameRateField), GetParam().typed));
  PressOk(dialog);
  ASSERT_TRUE(WaitUntilClosed(dialog));
  std::optional<double> rate;
  EXPECT_TRUE(WaitUntil(
      [&] {
        rate = TitleRate(clock_);
        return rate && *rate > 0.9 && *rate < 1.1;
      },
      6000))
      << "title " << testing::PrintToString(WindowTitle(clock_));
  EXPECT_EQ(TryReadIniValue<std::int32_t>(install_.IniPath(), L"N_FRAMERATE"),
            std::optional<std::int32_t>(1));
  dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ControlText(Item(dialog, FrameRateField)), L"1");
  PressCancel(dialog);
}

INSTANTIATE_TEST_SUITE_P(Fields, FrameRateField1,
                         testing::Values(FrameRateCase{"Zero", L"0"}, FrameRateCase{"Empty", L""}),
                         [](const testing::TestParamInfo<FrameRateCase>& row) {
                           return std::string(row.param.name);
                         });

struct TopmostCase {
  const char* name;
  std::uint8_t before;
};
void PrintTo(const TopmostCase& row, std::ostream* out) { *out << row.name; }

class TopmostBoxOk : public SettingsDialog, public testing::WithParamInterface<TopmostCase> {};

TEST_P(TopmostBoxOk, FlipsTheClocksTopmostStateAtOnceAndWritesTheFile) {
  const bool before = GetParam().before != 0;
  Launch([&](const std::wstring& ini) {
    WriteIniValue<std::uint8_t>(ini, L"B_TOPMOST", GetParam().before);
  });
  ASSERT_EQ(IsTopmost(clock_), before);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(ClickControl(Item(dialog, TopmostBox)));
  ASSERT_TRUE(WaitUntil(
      [&] {
        return IsChecked(Item(dialog, TopmostBox)) != before;
      },
      2000));
  PressOk(dialog);
  ASSERT_TRUE(WaitUntilClosed(dialog));
  EXPECT_TRUE(WaitUntil(
      [&] {
        return IsTopmost(clock_) != before;
      },
      1000))
      << "not flipped at once";
  EXPECT_TRUE(WaitUntil(
      [&] {
        return TryReadIniValue<std::uint8_t>(install_.IniPath(), L"B_TOPMOST") ==
               std::optional<std::uint8_t>(before ? 0 : 1);
      },
      2000))
      << "the file does not hold the new B_TOPMOST";
}

INSTANTIATE_TEST_SUITE_P(States, TopmostBoxOk,
                         testing::Values(TopmostCase{"OnToOff", 1}, TopmostCase{"OffToOn", 0}),
                         [](const testing::TestParamInfo<TopmostCase>& row) {
                           return std::string(row.param.name);
                         });

// ---- Colours -----------------------------------------------------------------------

// Sets the chooser's red, green and blue fields (the chooser follows each
// change) and presses one of its buttons.
void SetChooserColour(HWND chooser, COLORREF colour) {
  ASSERT_TRUE(SetControlText(GetDlgItem(chooser, ChooserRed), std::to_wstring(GetRValue(colour))));
  ASSERT_TRUE(SetControlText(GetDlgItem(chooser, ChooserGreen), std::to_wstring(GetGValue(colour))));
  ASSERT_TRUE(SetControlText(GetDlgItem(chooser, ChooserBlue), std::to_wstring(GetBValue(colour))));
}

struct ColourCase {
  const char* name;
  int button;
  int swatch;
  const wchar_t* key;
  COLORREF chosen;
  COLORREF other;  // the colour that stays
};
void PrintTo(const ColourCase& row, std::ostream* out) { *out << row.name; }

class ColourChoice : public SettingsDialog, public testing::WithParamInterface<ColourCase> {};

TEST_P(ColourChoice, ShowsFromTheNextFrameOutlivesCancelAndReachesTheFileAtTheClose) {
  const ColourCase& c = GetParam();
  // No frame edge: only the two colours are drawn.
  Launch([](const std::wstring& ini) {
    WriteIniTimeFormat(ini, L"QUENMO 12:34");
    WriteIniValue<std::uint8_t>(ini, L"B_FRAME", 0);
  });
  ASSERT_TRUE(ShowsText(clock_));
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(ClickControl(Item(dialog, c.button)));
  HWND chooser = WaitForOwnedDialog(dialog);
  ASSERT_NE(chooser, nullptr) << "no colour chooser owned by the dialog";
  SaveShotIfAsked(WindowRect(chooser), L"colour-chooser");
  SetChooserColour(chooser, c.chosen);
  ASSERT_TRUE(ClickControl(GetDlgItem(chooser, IDOK)));
  ASSERT_TRUE(WaitUntilClosed(chooser));

  EXPECT_TRUE(WaitUntil(
      [&] {
        return ShowsSolid(Item(dialog, c.swatch), c.chosen);
      },
      2000))
      << "the swatch";
  const RECT clock = WindowRect(clock_);
  const int area = (clock.right - clock.left) * (clock.bottom - clock.top);
  const auto clockShows = [&] {
    const int count = CountOnScreen(clock_, c.chosen);
    return c.button == BgColorButton ? count > area / 2 : count > 20;
  };
  // The text stays as it is, so only the full frame that a colour change
  // makes the next one draw can show the colour; a busy machine may be slow
  // to draw it and to bring it to the screen.
  EXPECT_TRUE(WaitUntil(clockShows, 2000)) << "the clock does not show the new colour";
  EXPECT_EQ(CountOnScreen(clock_, c.button == BgColorButton ? RGB(0, 0, 0) : RGB(0, 255, 0)), 0)
      << "the old colour is still drawn";

  PressCancel(dialog);
  ASSERT_TRUE(WaitUntilClosed(dialog));
  Sleep(1000);
  EXPECT_TRUE(clockShows()) << "the colour did not outlive Cancel";
  EXPECT_GT(CountOnScreen(clock_, c.other), 0);
  ASSERT_TRUE(CloseClock());
  EXPECT_EQ(TryReadIniValue<COLORREF>(install_.IniPath(), c.key), std::optional<COLORREF>(c.chosen));
}

INSTANTIATE_TEST_SUITE_P(Colours, ColourChoice,
                         testing::Values(ColourCase{"Background", BgColorButton, BgSwatch, L"BG_COLOR",
                                                    RGB(0x21, 0x43, 0x65), RGB(0, 255, 0)},
                                         ColourCase{"Text", TextColorButton, TextSwatch, L"TX_COLOR",
                                                    RGB(0xE0, 0x30, 0x90), RGB(0, 0, 0)}),
                         [](const testing::TestParamInfo<ColourCase>& row) {
                           return std::string(row.param.name);
                         });

// A colour added to the custom colours in one chooser is there in the other
// button's chooser, and in a dialog opened later.
TEST_F(SettingsDialog, CustomColoursAreSharedByBothButtonsForTheRun) {
  constexpr COLORREF custom = RGB(0x2B, 0x8C, 0x47);
  Launch();
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const auto openChooser = [&](int button) -> HWND {
    if (testing::AssertionResult clicked = ClickControl(Item(dialog, button)); !clicked) {
      ADD_FAILURE() << clicked.message();
      return nullptr;
    }
    return WaitForOwnedDialog(dialog);
  };
  const auto customShown = [](HWND chooser) {
    return CountOnScreen(GetDlgItem(chooser, ChooserCustomColours), custom);
  };

  HWND chooser = openChooser(BgColorButton);
  ASSERT_NE(chooser, nullptr);
  Sleep(200);
  EXPECT_EQ(customShown(chooser), 0) << "the colour is there before it was added";
  SetChooserColour(chooser, custom);
  ASSERT_TRUE(ClickControl(GetDlgItem(chooser, ChooserAddCustom)));
  EXPECT_TRUE(WaitUntil(
      [&] {
        return customShown(chooser) > 20;
      },
      2000))
      << "not added";
  ASSERT_TRUE(ClickControl(GetDlgItem(chooser, IDCANCEL)));
  ASSERT_TRUE(WaitUntilClosed(chooser));

  chooser = openChooser(TextColorButton);
  ASSERT_NE(chooser, nullptr);
  EXPECT_TRUE(WaitUntil(
      [&] {
        return customShown(chooser) > 20;
      },
      2000))
      << "not in the text colour's chooser";
  ASSERT_TRUE(ClickControl(GetDlgItem(chooser, IDCANCEL)));
  ASSERT_TRUE(WaitUntilClosed(chooser));
  PressCancel(dialog);
  ASSERT_TRUE(WaitUntilClosed(dialog));

  dialog = Open();
  ASSERT_NE(dialog, nullptr);
  chooser = openChooser(BgColorButton);
  ASSERT_NE(chooser, nullptr);
  EXPECT_TRUE(WaitUntil(
      [&] {
        return customShown(chooser) > 20;
      },
      2000))
      << "gone in a later dialog";
  ASSERT_TRUE(ClickControl(GetDlgItem(chooser, IDCANCEL)));
  ASSERT_TRUE(WaitUntilClosed(chooser));
  PressCancel(dialog);
}

// ---- Font ------------------------------------------------------------------------

// Wine differs from Windows here: Wine 8's font chooser takes a size only
// from its list (8 to 72 points for TrueType faces) and ignores a typed size
// that is not in it, so the 100 points a person could type on Windows cannot
// be chosen. The test chooses the list's largest, 72 points, which at 96 dots
// per inch is 96 pixels: the height a larger choice is limited to. That a
// 100-point answer (lfHeight -133) is stored as -96 is shown by the Win32
// test of the dialog with a chooser that answers it.
TEST_F(SettingsDialog, AFontOf96PixelsIsStoredDrawnAtThatHeightAndTheWindowRefits) {
  const std::wstring text = L"QUENMO";
  Launch([&](const std::wstring& ini) {
    WriteIniTimeFormat(ini, text);
    WriteIniValue<std::uint8_t>(ini, L"B_FRAME", 0);
  });
  ASSERT_TRUE(ShowsText(clock_));
  const SIZE small = TextSizeIn(FontNamed(L"ＭＳ ゴシック", -13), text);
  ASSERT_TRUE(WaitUntil(
      [&] {
        const RECT r = WindowRect(clock_);
        return r.right - r.left == small.cx + 6 && r.bottom - r.top == small.cy + 4;
      },
      2000));

  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(ClickControl(Item(dialog, FontButton)));
  HWND chooser = WaitForOwnedDialog(dialog);
  ASSERT_NE(chooser, nullptr) << "no font chooser owned by the dialog";
  SaveShotIfAsked(WindowRect(chooser), L"font-chooser");
  // The keyboard's way down the size list: each step selects the next size.
  HWND sizeEdit = FindWindowExW(GetDlgItem(chooser, FontSizeBox), nullptr, L"Edit", nullptr);
  ASSERT_NE(sizeEdit, nullptr);
  ASSERT_TRUE(ClickControl(sizeEdit));
  for (int step = 0; step < 40 && ControlText(sizeEdit) != L"72"; ++step) {
    PressKeys({VK_DOWN});
    Sleep(20);
  }
  ASSERT_EQ(ControlText(sizeEdit), L"72");
  ASSERT_TRUE(ClickControl(GetDlgItem(chooser, IDOK)));
  ASSERT_TRUE(WaitUntilClosed(chooser));
  EXPECT_EQ(ControlText(Item(dialog, FontFaceField)), L"ＭＳ ゴシック");
  PressOk(dialog);  // saves, so the file tells what was stored
  ASSERT_TRUE(WaitUntilClosed(dialog));

  std::optional<LOGFONTW> stored;
  ASSERT_TRUE(WaitUntil(
      [&] {
        return (stored = TryReadIniValue<LOGFONTW>(install_.IniPath(), L"LOGFONT")).has_value();
      },
      2000));
  EXPECT_EQ(stored->lfHeight, -96);
  // A character height of 96 pixels: the font's cell less its internal leading.
  {
    HDC screen = GetDC(nullptr);
    HFONT font = CreateFontIndirectW(&*stored);
    HGDIOBJ previous = SelectObject(screen, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    SelectObject(screen, previous);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 96);
  }
  // The window refits to the text in that font, and the text drawn in it is
  // as tall as the same text drawn here in the stored font.
  const SIZE large = TextSizeIn(*stored, text);
  EXPECT_TRUE(WaitUntil(
      [&] {
        const RECT r = WindowRect(clock_);
        return r.right - r.left == large.cx + 6 && r.bottom - r.top == large.cy + 4;
      },
      3000))
      << "window " << WindowRect(clock_).right - WindowRect(clock_).left << " x "
      << WindowRect(clock_).bottom - WindowRect(clock_).top << ", text " << large.cx << " x " << large.cy;
  const auto inkHeight = [](const PixelImage& image) {
    const std::optional<RECT> ink = image.BoundsOfAllBut(RGB(0, 0, 0));
    return ink ? ink->bottom - ink->top : 0;
  };
  const PixelImage reference = DrawLikeTheClock(*stored, text, large);
  const int expectedInk = inkHeight(reference);
  EXPECT_GT(expectedInk, 60) << "capitals of a 96-pixel font";
  EXPECT_TRUE(WaitUntil(
      [&] {
        return inkHeight(CaptureWindowOnScreen(clock_)) == expectedInk;
      },
      2000))
      << "drawn " << inkHeight(CaptureWindowOnScreen(clock_)) << " pixels high, expected " << expectedInk;
}

// ---- Text fields -------------------------------------------------------------------

struct LengthCase {
  const char* name;
  int field;
  int limit;            // characters the field takes
  const wchar_t* fill;  // one character repeated up to two below the limit
};
void PrintTo(const LengthCase& row, std::ostream* out) { *out << row.name; }

class TextFieldLength : public SettingsDialog, public testing::WithParamInterface<LengthCase> {};

// Two characters short of the limit, then three typed: the first two go in,
// the third does not. OK takes the text over whole; the next opening shows it.
TEST_P(TextFieldLength, TakesItsLimitWholeAndRefusesOneMore) {
  const LengthCase& c = GetParam();
  Launch([](const std::wstring& ini) {
    WriteIniValue<std::int32_t>(ini, L"N_SOUND", 0);
  });
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const HWND field = Item(dialog, c.field);
  const std::wstring start(static_cast<std::size_t>(c.limit - 2), c.fill[0]);
  ASSERT_TRUE(SetControlText(field, start));
  ASSERT_TRUE(FocusByClick(field));
  PressKeys({VK_END});
  TypeText(L"xyz");
  const std::wstring whole = start + L"xy";
  EXPECT_TRUE(WaitUntil(
      [&] {
        return ControlText(field).size() >= whole.size();
      },
      2000));
  Sleep(100);
  EXPECT_EQ(ControlText(field), whole) << "length " << ControlText(field).size();
  PressOk(dialog);
  ASSERT_TRUE(WaitUntilClosed(dialog));

  if (c.field == FormatField) {
    // The format has no field codes: the clock shows it as it stands, all of it.
    const SIZE size = TextSizeIn(FontNamed(L"ＭＳ ゴシック", -13), whole);
    EXPECT_TRUE(WaitUntil(
        [&] {
          return WindowRect(clock_).right - WindowRect(clock_).left == size.cx + 6;
        },
        3000))
        << "the clock does not show all " << whole.size() << " characters";
  }
  dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ControlText(Item(dialog, c.field)), whole);
  PressCancel(dialog);
  ASSERT_TRUE(WaitUntilClosed(dialog));
  if (c.field == SoundFileField) {
    EXPECT_EQ(ReadIniString(install_.IniPath(), L"SOUND_FILE"), whole);
  }
}

INSTANTIATE_TEST_SUITE_P(Fields, TextFieldLength,
                         testing::Values(LengthCase{"Format64", FormatField, 64, L"q"},
                                         LengthCase{"SoundFile259", SoundFileField, 259, L"s"}),
                         [](const testing::TestParamInfo<LengthCase>& row) {
                           return std::string(row.param.name);
                         });

// 88 characters put into the format field by replacing its selection, as
// pasting does: the field takes the first 64, the most the settings file
// keeps. OK takes them over, the clock shows them and the file holds them;
// after a restart on that file the clock shows the same text and the dialog
// the same format, so nothing confirmed is lost at the next start.
TEST_F(SettingsDialog, AFormatPastedPastTheLimitIsKeptAsTheFieldTookItAcrossARestart) {
  Launch([](const std::wstring& ini) {
    WriteIniValue<std::int32_t>(ini, L"N_SOUND", 0);
  });
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  // No field codes: the clock's text is the format itself. Every tenth
  // character tells its place, so a cut elsewhere shows.
  std::wstring pasted;
  for (int i = 0; i < 88; ++i)
    pasted += i % 10 == 9 ? static_cast<wchar_t>(L'0' + i / 10) : L"QUENMO時計-"[i % 10];
  const std::wstring kept = pasted.substr(0, 64);
  const HWND field = Item(dialog, FormatField);
  ASSERT_TRUE(ReplaceAllText(field, pasted)) << "the format field did not answer";
  EXPECT_EQ(ControlText(field), kept) << "the field took " << ControlText(field).size() << " characters";
  PressOk(dialog);
  ASSERT_TRUE(WaitUntilClosed(dialog));

  const SIZE size = TextSizeIn(FontNamed(L"ＭＳ ゴシック", -13), kept);
  const auto showsKept = [&] {
    return WindowRect(clock_).right - WindowRect(clock_).left == size.cx + 6;
  };
  EXPECT_TRUE(WaitUntil(showsKept, 3000)) << "the clock is not as wide as the 64 characters kept";
  std::vector<std::uint8_t> keptBytes(128, 0);
  std::memcpy(keptBytes.data(), kept.data(), kept.size() * sizeof(wchar_t));
  EXPECT_TRUE(WaitUntil(
      [&] {
        return ReadIniBytes(install_.IniPath(), L"TIME_FORMAT", 128) == keptBytes;
      },
      2000))
      << "the file does not hold the 64 characters at 128 bytes";

  ASSERT_TRUE(CloseClock());
  ASSERT_TRUE(StartClock());
  EXPECT_TRUE(WaitUntil(showsKept, 3000)) << "after the restart the clock shows another text";
  dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ControlText(Item(dialog, FormatField)), kept);
  PressCancel(dialog);
  EXPECT_TRUE(WaitUntilClosed(dialog));
}

// ---- The sound file's path ------------------------------------------------------------

// A path with characters outside the code page (932 in the tests' prefix)
// and an emoji, typed into the sound file's field as a person types it: OK
// stores it, and after a restart the dialog shows it as typed. The file the
// start found was an ANSI one, as an earlier build leaves it (the test wrote
// its keys with the profile functions); the save made it UTF-16, and it kept
// those keys. Then Ctrl+V of a path with a CR inside: the field drops the CR,
// and the file gains no key from what followed it.
TEST_F(SettingsDialog, APathTypedIntoTheSoundFieldIsThePathAfterARestart) {
  const std::wstring typed = L"C:\\Users\\Müller\\Música\\⏰ 한국 \U0001F514 chime.wav";
  const std::wstring& ini = install_.IniPath();
  Launch([](const std::wstring& file) {
    WriteIniValue<std::int32_t>(file, L"N_SOUND", 0);
  });
  ASSERT_FALSE(StartsWithUtf16ByteOrderMark(ReadWholeFile(ini)));
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NO_FATAL_FAILURE(TypeInto(dialog, SoundFileField, typed));
  EXPECT_TRUE(WaitUntil(
      [&] {
        return ControlText(Item(dialog, SoundFileField)) == typed;
      },
      2000))
      << "the field shows " << testing::PrintToString(ControlText(Item(dialog, SoundFileField)));
  PressOk(dialog);
  ASSERT_TRUE(WaitUntilClosed(dialog));
  EXPECT_TRUE(WaitUntil(
      [&] {
        return ReadIniString(ini, L"SOUND_FILE") == typed;
      },
      2000))
      << "the file holds " << testing::PrintToString(ReadIniString(ini, L"SOUND_FILE"));
  EXPECT_TRUE(StartsWithUtf16ByteOrderMark(ReadWholeFile(ini)));
  EXPECT_EQ(TryReadIniValue<std::uint8_t>(ini, L"B_HOLD"), std::optional<std::uint8_t>(0));

  ASSERT_TRUE(CloseClock());
  ASSERT_TRUE(StartClock());
  dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ControlText(Item(dialog, SoundFileField)), typed);

  ASSERT_TRUE(PutTextOnClipboard(L"C:\\c.wav\rX3=3"));
  ASSERT_TRUE(FocusByClick(Item(dialog, SoundFileField)));
  PressKeys({VK_HOME});
  PressKeys({VK_SHIFT, VK_END});
  PressKeys({VK_CONTROL, 'V'});
  EXPECT_TRUE(WaitUntil(
      [&] {
        return ControlText(Item(dialog, SoundFileField)) == L"C:\\c.wavX3=3";
      },
      2000))
      << "the field shows " << testing::PrintToString(ControlText(Item(dialog, SoundFileField)));
  PressOk(dialog);
  ASSERT_TRUE(WaitUntilClosed(dialog));
  EXPECT_TRUE(WaitUntil(
      [&] {
        return ReadIniString(ini, L"SOUND_FILE") == L"C:\\c.wavX3=3";
      },
      2000));
  EXPECT_EQ(ReadIniString(ini, L"X3"), L"<missing>");
}

// ---- Margins -------------------------------------------------------------------------

struct MarginCase {
  const char* name;
  std::optional<std::int32_t> storedBefore;  // in the file at the start
  const wchar_t* typed;                      // null: left as shown
  const wchar_t* shown;                      // what the field shows at the start
  // None: the largest margin that keeps the clock within the desktop.
  std::optional<std::int32_t> storedAfter;
};
void PrintTo(const MarginCase& row, std::ostream* out) { *out << row.name; }

class MarginField : public SettingsDialog, public testing::WithParamInterface<MarginCase> {};

// A margin typed too large for the desktop, even one above the largest
// signed 32-bit value, is stored as the largest that keeps the clock within
// the desktop (the desktop's width less the text's), never wrapped to a
// negative margin; a margin that fits is stored as typed; a margin from the
// file, a negative one or one too large for this desktop, is shown as stored
// and survives an OK unchanged when its field is left alone.
TEST_P(MarginField, StoresWhatKeepsTheClockWithinTheDesktopAndKeepsWhatItHeld) {
  const MarginCase& c = GetParam();
  Launch([&](const std::wstring& ini) {
    if (c.storedBefore) WriteIniValue<std::int32_t>(ini, L"N_OFFSET_X", *c.storedBefore);
  });
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ControlText(Item(dialog, OffsetXField)), c.shown);
  if (c.typed != nullptr) {
    ASSERT_NO_FATAL_FAILURE(TypeInto(dialog, OffsetXField, c.typed));
  }
  // The text's width changes when a field gains a digit: the limit is the
  // one before OK or the one after the save.
  const LONG largestBefore = LargestDefaultMarginsNow().cx;
  PressOk(dialog);
  ASSERT_TRUE(WaitUntilClosed(dialog));
  // SOUND_FILE is not in the file until the save after OK writes it, last.
  ASSERT_TRUE(WaitUntil(
      [&] {
        return ReadIniString(install_.IniPath(), L"SOUND_FILE") != L"<missing>";
      },
      2000));
  const LONG largestAfter = LargestDefaultMarginsNow().cx;
  const std::optional<std::int32_t> stored = TryReadIniValue<std::int32_t>(install_.IniPath(), L"N_OFFSET_X");
  if (c.storedAfter) {
    EXPECT_EQ(stored, c.storedAfter);
  } else {
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(*stored == largestBefore || *stored == largestAfter)
        << "stored " << *stored << ", the largest margin " << largestBefore << " before OK, " << largestAfter
        << " after the save";
  }
  EXPECT_TRUE(app_->Running());
}

INSTANTIATE_TEST_SUITE_P(
    Margins, MarginField,
    testing::Values(MarginCase{"TypedAboveInt32Max", std::nullopt, L"3000000000", L"6", std::nullopt},
                    MarginCase{"TypedWithinTheDesktop", std::nullopt, L"300", L"6", 300},
                    MarginCase{"StoredNegativeSurvives", -3, nullptr, L"-3", -3},
                    MarginCase{"StoredLargerThanTheDesktopSurvives", 5000, nullptr, L"5000", 5000}),
    [](const testing::TestParamInfo<MarginCase>& row) {
      return std::string(row.param.name);
    });

struct HugeMarginCase {
  const char* name;
  int field;
  const wchar_t* key;
  bool horizontal;
};
void PrintTo(const HugeMarginCase& row, std::ostream* out) { *out << row.name; }

class HugeMargin : public SettingsDialog, public testing::WithParamInterface<HugeMarginCase> {};

// 99999999999 typed into a margin field (the field holds it as 2147483647):
// after OK the clock is whole on the screen with its text, and it is again
// after a restart on the file its close wrote, which holds a margin no
// larger than the desktop.
TEST_P(HugeMargin, LeavesTheClockWholeOnTheScreenAfterOkAndAfterARestart) {
  const HugeMarginCase& c = GetParam();
  Launch();
  ASSERT_TRUE(ShowsWholeDefaultTextOnScreen(clock_)) << "before the dialog";
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NO_FATAL_FAILURE(TypeInto(dialog, c.field, L"99999999999"));
  const RECT before = WindowRect(clock_);
  PressOk(dialog);
  ASSERT_TRUE(WaitUntilClosed(dialog));
  // The render thread refits at its next frame: the window leaves its size.
  ASSERT_TRUE(WaitUntil(
      [&] {
        const RECT now = WindowRect(clock_);
        return now.right - now.left != before.right - before.left ||
               now.bottom - now.top != before.bottom - before.top;
      },
      2000))
      << "the clock kept its size after OK";
  EXPECT_TRUE(ShowsWholeDefaultTextOnScreen(clock_)) << "after OK";

  ASSERT_TRUE(CloseClock());
  const std::optional<std::int32_t> stored = TryReadIniValue<std::int32_t>(install_.IniPath(), c.key);
  ASSERT_TRUE(stored.has_value());
  const RECT desktop = DesktopRect();
  EXPECT_GT(*stored, 0);
  EXPECT_LE(*stored, c.horizontal ? desktop.right - desktop.left : desktop.bottom - desktop.top);
  ASSERT_TRUE(StartClock());
  EXPECT_TRUE(ShowsWholeDefaultTextOnScreen(clock_)) << "after a restart on that file";
}

INSTANTIATE_TEST_SUITE_P(Margins, HugeMargin,
                         testing::Values(HugeMarginCase{"OffsetX", OffsetXField, L"N_OFFSET_X", true},
                                         HugeMarginCase{"OffsetY", OffsetYField, L"N_OFFSET_Y", false}),
                         [](const testing::TestParamInfo<HugeMarginCase>& row) {
                           return std::string(row.param.name);
                         });

// ---- Rate label and play button ----------------------------------------------------

TEST_F(SettingsDialog, RateLabelShowsTheMeasuredRateWithinASecond) {
  Launch();
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  static const std::wregex pattern(L"現在\\[(\\d+\\.\\d\\d) fps\\]");
  std::wsmatch match;
  std::wstring label;
  EXPECT_TRUE(WaitUntil(
      [&] {
        label = ControlText(Item(dialog, RateLabel));
        return std::regex_match(label, match, pattern);
      },
      1500))
      << "label " << testing::PrintToString(label);
  if (!match.empty()) {
    const double rate = std::stod(match[1].str());
    EXPECT_GT(rate, 30.0) << "not about the target of 60";
    EXPECT_LT(rate, 90.0) << "not about the target of 60";
  }
  PressCancel(dialog);
}

// A file's last access time, read without reading the file.
ULONGLONG LastAccess(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  FILETIME access{};
  GetFileTime(file, nullptr, &access, nullptr);
  CloseHandle(file);
  return (static_cast<ULONGLONG>(access.dwHighDateTime) << 32) | access.dwLowDateTime;
}

// Puts the file's last access at the start of 2001, before its last change.
void AgeAccessTime(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  const SYSTEMTIME longAgo{2001, 1, 1, 1, 0, 0, 0, 0};
  FILETIME access{};
  SystemTimeToFileTime(&longAgo, &access);
  SetFileTime(file, nullptr, &access, nullptr);
  CloseHandle(file);
}

// Which file the play button plays shows in the files' access times: the
// sound player reads the file it is given (Wine's reads it even with no sound
// device, as here). The file system must record reads in the access time
// (Linux's relatime does when the access time is older than the last change).
TEST_F(SettingsDialog, PlayButtonPlaysTheFieldsTextNotSoundFile) {
  ASSERT_TRUE(install_.CopiedExe());
  const std::wstring folder = install_.ExePath().substr(0, install_.ExePath().rfind(L'\\'));
  const std::wstring stored = folder + L"\\stored.wav", typed = folder + L"\\typed.wav",
                     probe = folder + L"\\probe.wav";
  for (const std::wstring& path : {stored, typed, probe}) {
    ASSERT_TRUE(WriteWholeFile(path, SilentWav()));
    AgeAccessTime(path);
  }
  const ULONGLONG aged = LastAccess(probe);
  ReadWholeFile(probe);
  ASSERT_NE(LastAccess(probe), aged) << "this file system does not record reads in the access time";

  // No chime: the render thread would read SOUND_FILE at minute 0.
  Launch([&](const std::wstring& ini) {
    WriteIniValue<std::int32_t>(ini, L"N_SOUND", 0);
    WriteIniString(ini, L"SOUND_FILE", stored);
  });
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ControlText(Item(dialog, SoundFileField)), stored);
  ASSERT_TRUE(SetControlText(Item(dialog, SoundFileField), typed));
  const ULONGLONG typedBefore = LastAccess(typed), storedBefore = LastAccess(stored);
  ASSERT_TRUE(ClickControl(Item(dialog, PlayButton)));
  EXPECT_TRUE(WaitUntil(
      [&] {
        return LastAccess(typed) != typedBefore;
      },
      3000))
      << "the field's file was not read";
  EXPECT_EQ(LastAccess(stored), storedBefore) << "SOUND_FILE was read";
  EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog did not stay open";
  PressCancel(dialog);
}

// The ten-second refit pulls the clock onto the screen while a dialog of
// the clock is open (B_HOLD on). The keyboard focus must stay in the dialog:
// a pull that activated the clock (its owner) would send the keys typed into
// a field to the clock instead. Under Wine it did, every ten seconds.
TEST_F(SettingsDialog, FocusStaysInTheDialogAcrossTheTenSecondRefit) {
  Launch([](const std::wstring& ini) {
    WriteIniValue<std::uint8_t>(ini, L"B_HOLD", 1);
  });
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  HWND format = Item(dialog, 1008);
  ASSERT_TRUE(FocusByClick(format));
  ASSERT_EQ(FocusIn(dialog), format);
  // Past the next second divisible by ten (and its refit), at most 12 s.
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const DWORD untilMark = static_cast<DWORD>((10 - now.wSecond % 10) * 1000 + 1500);
  Sleep(untilMark);
  EXPECT_EQ(GetForegroundWindow(), dialog) << "the clock took the foreground";
  EXPECT_EQ(FocusIn(dialog), format) << "the field lost the keyboard focus";
  PressCancel(dialog);
  EXPECT_TRUE(WaitUntilClosed(dialog));
}

}  // namespace
