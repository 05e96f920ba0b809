// The settings dialog's font and play buttons in this process, with the
// real template and procedure and two of its platform calls answered here:
// the font chooser answers as Windows' chooser answers a choice that Wine's
// cannot make (a typed 100 points) or as it was handed the font, and the
// sound player tells what it was given. Also what OK takes over of a format
// that a program set past the field's limit. The rest of the dialog is driven
// end to end on the real program, and Wine's own font chooser at every
// display scale (tests/scaled/font_choice_test.cpp).

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app_driver.h"
#include "clipboard.h"
#include "dialog_objects.h"
#include "modal_dialog.h"
#include "settings/settings.h"
#include "settings_dialog/settings_dialog_win.h"
#include "settings_records.h"

namespace {

constexpr int FormatField = 1008, FontButton = 1007, FontFaceField = 1011, SoundFileField = 1024,
              PlayButton = 1027;

// What the stand-in font chooser saw and how it answers.
struct FontChooserCall {
  std::atomic<int> calls{0};
  CHOOSEFONTW seen{};
  LOGFONTW startedFrom{};
  BOOL confirm = TRUE;
  // The answer: the font as handed over, or one of this height and face; and
  // the size in tenths of a point, which a chooser always tells.
  bool answerAsHanded = false;
  LONG answerHeight = 0;
  const wchar_t* answerFace = L"";
  INT answerPointSize = 0;
};
FontChooserCall fontChooser;

BOOL WINAPI StandInChooseFont(LPCHOOSEFONTW chooser) {
  fontChooser.seen = *chooser;
  fontChooser.startedFrom = *chooser->lpLogFont;
  if (fontChooser.confirm) {
    chooser->iPointSize = fontChooser.answerPointSize;
    if (!fontChooser.answerAsHanded) {
      chooser->lpLogFont->lfHeight = fontChooser.answerHeight;
      wcscpy(chooser->lpLogFont->lfFaceName, fontChooser.answerFace);
    }
  }
  ++fontChooser.calls;
  return fontChooser.confirm;
}

struct PlaySoundCall {
  std::atomic<int> calls{0};
  std::wstring path;
  HMODULE module = nullptr;
  DWORD flags = 0;
};
PlaySoundCall playSound;

BOOL WINAPI StandInPlaySound(LPCWSTR path, HMODULE module, DWORD flags) {
  playSound.path = path;
  playSound.module = module;
  playSound.flags = flags;
  ++playSound.calls;
  return TRUE;
}

// The dialog works with the test's own settings and signals, and its two
// calls are the stand-ins above.
class SettingsDialogCallsTest : public testing::Test {
 protected:
  void SetUp() override {
    objects_.settingsCalls = {StandInChooseFont, StandInPlaySound};
    fontChooser.calls = 0;
    fontChooser.answerAsHanded = false;
    playSound.calls = 0;
    Settings settings;
    SetText(settings.LOGFONT.lfFaceName, u"ＭＳ ゴシック");
    settings.LOGFONT.lfHeight = -13;
    objects_.settings.Replace(settings);
  }

  // Clicks the button the way its own BM_CLICK does and waits for the call.
  static bool Press(HWND button, const std::atomic<int>& calls) {
    const int before = calls.load();
    PostMessageW(button, BM_CLICK, 0, 0);
    return WaitUntil(
        [&] {
          return calls.load() > before;
        },
        5000);
  }

  DialogObjects objects_;
};

struct FontAnswerCase {
  const char* name;
  LONG answered;
  INT pointSize;  // tenths of a point
  LONG stored;
};
void PrintTo(const FontAnswerCase& row, std::ostream* out) { *out << row.name; }

class FontAnswer : public SettingsDialogCallsTest, public testing::WithParamInterface<FontAnswerCase> {};

// The height stored is that of the points answered, at 96 DPI, held at 96
// pixels.
TEST_P(FontAnswer, IsStoredWithTheHeightOfItsPointsLimitedThenAnnouncedToTheRenderThread) {
  fontChooser.confirm = TRUE;
  fontChooser.answerHeight = GetParam().answered;
  fontChooser.answerPointSize = GetParam().pointSize;
  fontChooser.answerFace = L"ＭＳ 明朝";
  ModalDialogRun run(132, SettingsDialogProc, objects_.Opening(132));
  ASSERT_NE(run.dialog(), nullptr);
  ASSERT_TRUE(Press(run.Control(FontButton), fontChooser.calls));

  // The chooser: owned by the dialog, no device context, starting from
  // LOGFONT, screen and TrueType fonts without vertical ones, no size limits,
  // and a hook (which places it beside the clock).
  EXPECT_EQ(fontChooser.seen.hwndOwner, run.dialog());
  EXPECT_EQ(fontChooser.seen.hDC, nullptr);
  EXPECT_EQ(fontChooser.seen.Flags, 0x01040041u | CF_ENABLEHOOK);
  EXPECT_EQ(fontChooser.seen.iPointSize, 0);
  EXPECT_EQ(fontChooser.seen.nSizeMin, 0);
  EXPECT_EQ(fontChooser.seen.nSizeMax, 0);
  EXPECT_NE(fontChooser.seen.lpfnHook, nullptr);
  EXPECT_EQ(fontChooser.startedFrom.lfHeight, -13);
  EXPECT_STREQ(fontChooser.startedFrom.lfFaceName, L"ＭＳ ゴシック");

  EXPECT_TRUE(WaitUntil(
      [this] {
        return objects_.signals.settingsApplied.load();
      },
      2000));
  EXPECT_TRUE(objects_.signals.fontChanged.load());
  const Settings stored = objects_.settings.Copy();
  EXPECT_EQ(stored.LOGFONT.lfHeight, GetParam().stored);
  EXPECT_EQ(TextOf(stored.LOGFONT.lfFaceName), u"ＭＳ 明朝");
  wchar_t shown[64] = {};
  GetWindowTextW(run.Control(FontFaceField), shown, 64);
  EXPECT_STREQ(shown, L"ＭＳ 明朝");
}

INSTANTIATE_TEST_SUITE_P(Heights, FontAnswer,
                         testing::Values(FontAnswerCase{"Points100At96Dpi", -133, 1000, -96},
                                         FontAnswerCase{"Points72", -96, 720, -96},
                                         FontAnswerCase{"Points15", -20, 150, -20},
                                         FontAnswerCase{"Points12", -16, 120, -16},
                                         // As a chooser at 192 DPI answers 15 points: its pixels
                                         // are not what is stored.
                                         FontAnswerCase{"Points15InPixelsOf192Dpi", -40, 150, -20}),
                         [](const testing::TestParamInfo<FontAnswerCase>& row) {
                           return std::string(row.param.name);
                         });

// A chooser that answers the font as it was handed over (this one calls no
// hook, so that is the font it opened with): the record stays whole, the
// fields the chooser has no say in included.
TEST_F(SettingsDialogCallsTest, AFontConfirmedAsHandedOverKeepsTheRecordWhole) {
  Settings settings = objects_.settings.Copy();
  settings.LOGFONT.lfHeight = -20;
  settings.LOGFONT.lfWeight = 0;
  settings.LOGFONT.lfUnderline = 1;
  settings.LOGFONT.lfQuality = 5;  // CLEARTYPE_QUALITY
  objects_.settings.Replace(settings);
  fontChooser.confirm = TRUE;
  fontChooser.answerAsHanded = true;
  fontChooser.answerPointSize = 150;
  ModalDialogRun run(132, SettingsDialogProc, objects_.Opening(132));
  ASSERT_NE(run.dialog(), nullptr);
  ASSERT_TRUE(Press(run.Control(FontButton), fontChooser.calls));
  EXPECT_EQ(fontChooser.startedFrom.lfHeight, -20) << "handed over at this test's 96 DPI";
  EXPECT_TRUE(WaitUntil(
      [this] {
        return objects_.signals.settingsApplied.load();
      },
      2000));
  const LogFontRecord stored = objects_.settings.Copy().LOGFONT;
  EXPECT_EQ(std::memcmp(&stored, &settings.LOGFONT, sizeof stored), 0)
      << "height " << stored.lfHeight << ", underline " << int{stored.lfUnderline} << ", quality "
      << int{stored.lfQuality};
}

TEST_F(SettingsDialogCallsTest, ACancelledFontChoiceChangesNothingAndAnnouncesNothing) {
  fontChooser.confirm = FALSE;
  ModalDialogRun run(132, SettingsDialogProc, objects_.Opening(132));
  ASSERT_NE(run.dialog(), nullptr);
  ASSERT_TRUE(Press(run.Control(FontButton), fontChooser.calls));
  Sleep(100);
  EXPECT_FALSE(objects_.signals.fontChanged.load());
  EXPECT_FALSE(objects_.signals.settingsApplied.load());
  EXPECT_EQ(objects_.settings.Copy().LOGFONT.lfHeight, -13);
  wchar_t shown[64] = {};
  GetWindowTextW(run.Control(FontFaceField), shown, 64);
  EXPECT_STREQ(shown, L"ＭＳ ゴシック");
}

// The field's text as it stands, by file name, without waiting for the sound.
TEST_F(SettingsDialogCallsTest, PlayHandsTheFieldsCurrentTextToTheSoundPlayerToPlayAsynchronously) {
  ModalDialogRun run(132, SettingsDialogProc, objects_.Opening(132));
  ASSERT_NE(run.dialog(), nullptr);
  SetWindowTextW(run.Control(SoundFileField), L"D:\\sounds\\typed but not confirmed.wav");
  ASSERT_TRUE(Press(run.Control(PlayButton), playSound.calls));
  EXPECT_EQ(playSound.path, L"D:\\sounds\\typed but not confirmed.wav");
  EXPECT_EQ(playSound.module, nullptr);
  EXPECT_EQ(playSound.flags, static_cast<DWORD>(SND_FILENAME | SND_ASYNC));
  EXPECT_EQ(TextOf(objects_.settings.Copy().SOUND_FILE), u"C:\\WINDOWS\\MEDIA\\TADA.WAV");
}

// A text set whole (WM_SETTEXT, the way a program sets a control's text)
// passes the field's limit, which holds only typing and replacing. OK takes
// over no more than the 64 characters the settings file keeps.
TEST_F(SettingsDialogCallsTest, OkTakesOverAFormatSetPastTheLimitCutToWhatTheFileKeeps) {
  ModalDialogRun run(132, SettingsDialogProc, objects_.Opening(132));
  ASSERT_NE(run.dialog(), nullptr);
  const HWND field = run.Control(FormatField);
  EXPECT_EQ(SendMessageW(field, EM_GETLIMITTEXT, 0, 0), 64);
  // 100 characters, each telling its place: "0123456789" ten times.
  std::wstring set;
  for (int i = 0; i < 100; ++i) set += static_cast<wchar_t>(L'0' + i % 10);
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(set.c_str()));
  ASSERT_EQ(GetWindowTextLengthW(field), 100) << "the limit held the text set whole: nothing to cut";
  PostMessageW(run.Control(IDOK), BM_CLICK, 0, 0);
  ASSERT_EQ(run.WaitForResult(5000), std::optional<INT_PTR>(IDOK));
  const std::u16string taken = TextOf(objects_.settings.Copy().TIME_FORMAT);
  EXPECT_EQ(taken, std::u16string(set.begin(), set.begin() + 64)) << "took over " << taken.size();
}

// ---- Check boxes ------------------------------------------------------------------

// Each check box of the file's keys shows its own key and OK takes it back
// into that key alone: on a record where that key alone is the other way
// round from the rest, only its box is so when the dialog opens, and a click
// on it and OK store it as the rest are (1 or 0) and change no other key. A
// key held as 2 shows as checked too.
TEST_F(SettingsDialogCallsTest, EachCheckBoxShowsItsOwnKeyAndOkTakesItBackIntoThatKeyAlone) {
  std::vector<FileKey> boxes;
  for (const FileKey& key : RecordKeys())
    if (key.checkBox != 0) boxes.push_back(key);
  ASSERT_FALSE(boxes.empty());
  const auto setTo = [](Settings& record, const FileKey& key, std::uint8_t value) {
    const std::span<std::uint8_t> field = FieldBytes(record, key);
    std::ranges::fill(field, std::uint8_t{0});
    field[0] = value;
  };
  for (const FileKey& alone : boxes) {
    for (const bool othersOn : {true, false}) {
      SCOPED_TRACE(KeyList({alone.name}) + (othersOn ? " off, the others on" : " on (2), the others off"));
      Settings before = DefaultsByTheFile();
      for (const FileKey& key : boxes) setTo(before, key, othersOn ? 1 : 0);
      setTo(before, alone, othersOn ? 0 : 2);
      objects_.settings.Replace(before);
      ModalDialogRun run(132, SettingsDialogProc, objects_.Opening(132));
      ASSERT_NE(run.dialog(), nullptr);
      for (const FileKey& key : boxes) {
        const bool checked = SendMessageW(run.Control(key.checkBox), BM_GETCHECK, 0, 0) == BST_CHECKED;
        EXPECT_EQ(checked, (key.name == alone.name) != othersOn) << KeyList({key.name}) << "'s box";
      }
      PostMessageW(run.Control(alone.checkBox), BM_CLICK, 0, 0);
      PostMessageW(run.Control(IDOK), BM_CLICK, 0, 0);
      ASSERT_EQ(run.WaitForResult(5000), std::optional<INT_PTR>(IDOK));
      const Settings after = objects_.settings.Copy();
      Settings expected = before;
      setTo(expected, alone, othersOn ? 1 : 0);
      EXPECT_TRUE(after == expected) << "keys that differ from those expected: "
                                     << KeyList(KeysThatDiffer(after, expected));
    }
  }
}

// ---- Control characters in the sound file's field ---------------------------------

struct ControlInputCase {
  const char* name;
  const wchar_t* before;  // the field's text, "|" where the caret is
  // How the text comes in: set whole (WM_SETTEXT), pasted from the
  // clipboard (WM_PASTE, as Ctrl+V does), put in place of the selection
  // (EM_REPLACESEL), or typed (WM_CHAR: Ctrl+Backspace gives DEL in an edit
  // field that does not take it as a command).
  enum { SetWhole, Pasted, Replaced, Typed } how;
  const wchar_t* input;
  // The field's text afterwards, "|" where the caret is: after what came
  // in. A text set whole has none: the platform puts the caret where it likes.
  const wchar_t* shown;
};
void PrintTo(const ControlInputCase& row, std::ostream* out) { *out << row.name; }

// The text without its caret mark, and where the mark was.
std::pair<std::wstring, std::optional<DWORD>> WithoutCaret(const std::wstring& marked) {
  const std::size_t at = marked.find(L'|');
  if (at == std::wstring::npos) return {marked, std::nullopt};
  return {marked.substr(0, at) + marked.substr(at + 1), static_cast<DWORD>(at)};
}

class ControlInput : public SettingsDialogCallsTest, public testing::WithParamInterface<ControlInputCase> {};

// However they come in, control characters do not stay in the field, the
// caret stays after what came in, and OK takes over the text without them:
// a CR would end the value's line in the settings file and start a key of
// its own.
TEST_P(ControlInput, LeaveNothingInTheSoundFieldAndOkTakesOverTheRest) {
  const ControlInputCase& c = GetParam();
  ModalDialogRun run(132, SettingsDialogProc, objects_.Opening(132));
  ASSERT_NE(run.dialog(), nullptr);
  const HWND field = run.Control(SoundFileField);
  const auto [before, caret] = WithoutCaret(c.before);
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(before.c_str()));
  SendMessageW(field, EM_SETSEL, caret.value_or(0), static_cast<LPARAM>(caret.value_or(0)));
  switch (c.how) {
    case ControlInputCase::SetWhole:
      SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.input));
      break;
    case ControlInputCase::Pasted:
      ASSERT_TRUE(PutTextOnClipboard(c.input));
      SendMessageW(field, WM_PASTE, 0, 0);
      break;
    case ControlInputCase::Replaced:
      SendMessageW(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(c.input));
      break;
    case ControlInputCase::Typed:
      for (const wchar_t* unit = c.input; *unit != L'\0'; ++unit) SendMessageW(field, WM_CHAR, *unit, 0);
      break;
  }
  const auto [shown, caretAfter] = WithoutCaret(c.shown);
  wchar_t text[PathUnits] = {};
  GetWindowTextW(field, text, PathUnits);
  EXPECT_EQ(std::wstring(text), shown);
  if (caretAfter) {
    DWORD start = 0, stop = 0;
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&stop));
    EXPECT_EQ(start, *caretAfter);
    EXPECT_EQ(stop, *caretAfter);
  }
  PostMessageW(run.Control(IDOK), BM_CLICK, 0, 0);
  ASSERT_EQ(run.WaitForResult(5000), std::optional<INT_PTR>(IDOK));
  EXPECT_EQ(WideOf(TextOf(objects_.settings.Copy().SOUND_FILE)), shown);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ControlInput,
    testing::Values(
        ControlInputCase{"SetWholeWithACr", L"", ControlInputCase::SetWhole, L"C:\\c.wav\rX3=3",
                         L"C:\\c.wavX3=3"},
        // Wine 8's single-line field takes a pasted lone CR in, with what
        // follows it; it stops a paste at a CR LF (Windows' field may stop
        // at the lone CR too).
        ControlInputCase{"PastedCrAfterAPath", L"|", ControlInputCase::Pasted, L"C:\\c.wav\rX3=3",
                         L"C:\\c.wavX3=3|"},
        ControlInputCase{"PastedTabAndCrInTheMiddle", L"D:\\|.wav", ControlInputCase::Pasted, L"a\t\rb",
                         L"D:\\ab|.wav"},
        ControlInputCase{"ReplacedLfAndC1", L"D:\\|", ControlInputCase::Replaced, L"x\ny\x85z.wav",
                         L"D:\\xyz.wav|"},
        ControlInputCase{"TypedDel", L"D:\\a|.wav", ControlInputCase::Typed, L"\x7F", L"D:\\a|.wav"},
        ControlInputCase{"NoControlsLeftAlone", L"D:\\|", ControlInputCase::Pasted,
                         L"Müller\\⏰ 한국 \U0001F514.wav", L"D:\\Müller\\⏰ 한국 \U0001F514.wav|"}),
    [](const testing::TestParamInfo<ControlInputCase>& row) {
      return std::string(row.param.name);
    });

}  // namespace
