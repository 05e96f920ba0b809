// The three dialog templates as the platform builds them: each live dialog
// and control read back (class, text, styles through GetWindowLongW,
// rectangles against MapDialogRect, order, font) and compared with the
// templates' tables, written out here apart from the resource script. Where
// the platform changes a style on the way, the change is named.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <ios>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "about/about_dialog_win.h"
#include "app_driver.h"
#include "dialog_at_scale.h"
#include "dialog_driver.h"
#include "gdi_objects.h"
#include "modal_dialog.h"
#include "ntp/ntp_dialog_win.h"
#include "settings_dialog/settings_dialog_win.h"
#include "test_scale.h"

namespace {

constexpr DWORD Child = WS_CHILD | WS_VISIBLE;

struct ControlRow {
  int id;
  const wchar_t* className;
  const wchar_t* text;  // null: not compared (set by the dialog, or an icon)
  int x, y, width, height;
  DWORD style;
  DWORD exStyle;
};

// Dialog 132, in template (and tab) order.
const ControlRow SettingsControls[] = {
    {1009, L"Static", L"", 30, 12, 78, 12, Child | SS_LEFT, WS_EX_STATICEDGE},
    {1005, L"Button", L"背景色", 114, 12, 50, 14, Child | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {-1, L"Static", L"オフセット(X)", 176, 12, 37, 8, Child | WS_GROUP | SS_LEFT, 0},
    {1022, L"Edit", nullptr, 180, 24, 28, 14,
     Child | WS_TABSTOP | WS_BORDER | ES_LEFT | ES_NUMBER | ES_AUTOHSCROLL, 0},
    {1010, L"Static", L"", 30, 30, 78, 12, Child | SS_LEFT | SS_SUNKEN, 0},
    {1006, L"Button", L"文字色", 114, 30, 50, 14, Child | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {1011, L"Edit", nullptr, 30, 48, 78, 12,
     Child | WS_TABSTOP | WS_BORDER | ES_LEFT | ES_READONLY | ES_AUTOHSCROLL, 0},
    {1007, L"Button", L"フォント選択", 114, 48, 50, 14, Child | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {-1, L"Static", L"オフセット(Y)", 176, 44, 37, 8, Child | WS_GROUP | SS_LEFT, 0},
    {1023, L"Edit", nullptr, 180, 56, 28, 14,
     Child | WS_TABSTOP | WS_BORDER | ES_LEFT | ES_NUMBER | ES_AUTOHSCROLL, 0},
    {-1, L"Static", L"日付と時間の書式", 12, 76, 56, 8, Child | WS_GROUP | SS_LEFT, 0},
    {1008, L"Edit", nullptr, 16, 88, 180, 14, Child | WS_TABSTOP | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL, 0},
    {1014, L"Button", L"ウィンドウを一番上に表示する", 12, 116, 116, 10, Child | WS_TABSTOP | BS_AUTOCHECKBOX,
     0},
    {1019, L"Button", L"ウィンドウに枠を表示する", 12, 132, 116, 11, Child | WS_TABSTOP | BS_AUTOCHECKBOX, 0},
    {-1, L"Static", L"更新頻度(fps)", 160, 120, 42, 8, Child | WS_GROUP | SS_LEFT, 0},
    {1021, L"Edit", nullptr, 164, 132, 40, 14,
     Child | WS_TABSTOP | WS_BORDER | ES_LEFT | ES_NUMBER | ES_AUTOHSCROLL, 0},
    {1020, L"Button", L"ウィンドウを画面の外に出ないようにする", 12, 148, 132, 11,
     Child | WS_TABSTOP | BS_AUTOCHECKBOX, 0},
    {1028, L"Static", nullptr, 152, 152, 56, 12, Child | SS_LEFT, 0},
    {-1, L"Static", L"時報として使うサウンドファイル(WAV)", 12, 168, 108, 8, Child | WS_GROUP | SS_LEFT, 0},
    {1024, L"Edit", nullptr, 16, 180, 176, 14, Child | WS_TABSTOP | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL, 0},
    {1027, L"Button", L"|>", 196, 180, 12, 14, Child | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {1026, L"Button", L"時報を鳴らす", 12, 204, 72, 10, Child | WS_TABSTOP | BS_AUTOCHECKBOX, 0},
    {1, L"Button", L"OK", 104, 208, 50, 14, Child | WS_TABSTOP | BS_DEFPUSHBUTTON | BS_FLAT, 0},
    {2, L"Button", L"キャンセル", 160, 208, 50, 14, Child | WS_TABSTOP | BS_PUSHBUTTON | BS_FLAT, 0},
};

// Dialog 103.
const ControlRow AboutControls[] = {
    {1018, L"Static", nullptr, 8, 28, 20, 20, Child | SS_ICON | SS_NOTIFY,
     WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE},
    {1000, L"Static", nullptr, 36, 20, 146, 50, Child | WS_GROUP | SS_CENTER | SS_NOPREFIX, 0},
    {1, L"Button", L"OK", 84, 72, 50, 14, Child | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_FLAT, 0},
};

// Dialog 131, in template (and tab) order. The server field's text is
// NTP_SERVER, set by the dialog.
const ControlRow NtpControls[] = {
    {2, L"Button", L"閉じる", 256, 160, 50, 14, Child | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    {1002, L"Edit", L"", 144, 8, 162, 144,
     Child | WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0},
    {1004, L"Button", L"時刻を調べる", 16, 160, 60, 14, Child | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {1012, L"ComboBox", nullptr, 16, 24, 111, 128,
     Child | WS_TABSTOP | WS_VSCROLL | CBS_SIMPLE | CBS_AUTOHSCROLL | CBS_DISABLENOSCROLL, 0},
    {-1, L"Static", L"接続するNTPサーバー", 36, 12, 72, 8, Child | WS_GROUP | SS_LEFTNOWORDWRAP, 0},
    {1016, L"Button", L"時刻の修正", 84, 160, 60, 14, Child | WS_TABSTOP | BS_PUSHBUTTON, 0},
};

constexpr DWORD ModalDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

struct DialogRow {
  const char* name;
  int id;
  DLGPROC procedure;
  const wchar_t* caption;
  DWORD style;
  int width, height;    // dialog units
  const wchar_t* face;  // the font
  int points;
  BYTE charSet;
  const ControlRow* controls;
  std::size_t controlCount;
};
void PrintTo(const DialogRow& row, std::ostream* out) { *out << row.name; }

const DialogRow Dialogs[] = {
    {"settings_132", 132, SettingsDialogProc, L"設定ダイアログ", ModalDialogStyle, 218, 228,
     L"BIZ UDPゴシック", 10, SHIFTJIS_CHARSET, SettingsControls, std::size(SettingsControls)},
    {"about_103", 103, AboutDialogProc, L"バージョン情報", ModalDialogStyle, 193, 94, L"BIZ UDPゴシック", 9,
     SHIFTJIS_CHARSET, AboutControls, std::size(AboutControls)},
    {"ntp_131", 131, NtpDialogProc, L"NTPサーバーへ接続するダイアログ", ModalDialogStyle | DS_FIXEDSYS, 317,
     184, L"MS Shell Dlg", 8, DEFAULT_CHARSET, NtpControls, std::size(NtpControls)},
};

// What the platform makes of a control's template styles when it creates it.
struct LiveStyles {
  DWORD style;
  DWORD exStyle;
};
LiveStyles ExpectedLive(const ControlRow& row) {
  LiveStyles live{row.style, row.exStyle};
  // The dialog manager creates every control with WS_EX_NOPARENTNOTIFY.
  live.exStyle |= WS_EX_NOPARENTNOTIFY;
  // The three-dimensional look of dialogs: a WS_BORDER becomes a sunken
  // client edge (WS_EX_CLIENTEDGE).
  if (live.style & WS_BORDER) {
    live.style &= ~static_cast<DWORD>(WS_BORDER);
    live.exStyle |= WS_EX_CLIENTEDGE;
  }
  // A static control draws SS_SUNKEN as a static edge.
  if (std::wstring(row.className) == L"Static" && (live.style & SS_SUNKEN)) live.exStyle |= WS_EX_STATICEDGE;
  // A combo box hands WS_VSCROLL to its list (checked there).
  if (std::wstring(row.className) == L"ComboBox") live.style &= ~static_cast<DWORD>(WS_VSCROLL);
  // A modal frame comes with a window edge.
  if (live.exStyle & WS_EX_DLGMODALFRAME) live.exStyle |= WS_EX_WINDOWEDGE;
  return live;
}

std::vector<HWND> ChildrenInOrder(HWND dialog) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  return children;
}

LOGFONTW FontOf(HWND window) {
  LOGFONTW font{};
  const auto handle = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  GetObjectW(handle, sizeof font, &font);
  return font;
}

const WORD* CompiledTemplate(int id) {
  const HMODULE module = GetModuleHandleW(nullptr);
  const HRSRC resource =
      FindResourceExW(module, RT_DIALOG, MAKEINTRESOURCEW(id), MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT));
  if (resource == nullptr) return nullptr;
  return static_cast<const WORD*>(LockResource(LoadResource(module, resource)));
}

// The character set an extended template asks its font for: after the fixed
// header (13 words), the menu, class and caption strings (each an ordinal of
// two words or a terminated text), the point size, the weight and the italic
// byte.
BYTE TemplateCharSet(int id) {
  const WORD* at = CompiledTemplate(id);
  if (at == nullptr) return 0;
  at += 13;
  for (int text = 0; text < 3; ++text) {
    if (*at == 0xFFFF) {
      at += 2;
    } else {
      while (*at != 0) ++at;
      ++at;
    }
  }
  at += 2;  // point size, weight
  return reinterpret_cast<const BYTE*>(at)[1];
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR found) {
  reinterpret_cast<std::vector<WORD>*>(found)->push_back(language);
  return TRUE;
}

// The ids of the controls that Tab visits from the control first, first
// included: steps of them.
std::vector<int> TabWalk(HWND dialog, int first, std::size_t steps) {
  std::vector<int> visited;
  HWND at = GetDlgItem(dialog, first);
  for (std::size_t i = 0; i < steps && at != nullptr; ++i) {
    visited.push_back(GetWindowLongW(at, GWL_ID));
    at = GetNextDlgTabItem(dialog, at, FALSE);
  }
  return visited;
}

class DialogTemplate : public testing::TestWithParam<DialogRow> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenDialogAtTestScale(run_, objects_, GetParam().id, GetParam().procedure));
  }
  DialogObjects objects_;
  std::unique_ptr<ModalDialogRun> run_;
};

TEST_P(DialogTemplate, IsAJapaneseExtendedTemplate) {
  const HMODULE module = GetModuleHandleW(nullptr);
  std::vector<WORD> languages;
  EnumResourceLanguagesW(module, RT_DIALOG, MAKEINTRESOURCEW(GetParam().id), CollectLanguage,
                         reinterpret_cast<LONG_PTR>(&languages));
  EXPECT_EQ(languages, std::vector<WORD>{MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)});
  // Whether a template is extended does not show on the live dialog: its
  // first two words say it (version 1, signature 0xFFFF).
  const WORD* words = CompiledTemplate(GetParam().id);
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words[0], 1);
  EXPECT_EQ(words[1], 0xFFFF);
}

TEST_P(DialogTemplate, HasItsCaptionStylesSizeAndFont) {
  const DialogRow& row = GetParam();
  const HWND dialog = run_->dialog();
  wchar_t caption[64] = {};
  GetWindowTextW(dialog, caption, 64);
  EXPECT_STREQ(caption, row.caption);

  // Shown by DialogBoxParamW, clipping its siblings as every top-level
  // window does. Wine 8 also sets DS_3DLOOK in the live style, which the
  // template does not hold (the three-dimensional look is applied anyway).
  const DWORD style = static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE));
  EXPECT_EQ(style & ~static_cast<DWORD>(DS_3DLOOK), row.style | WS_VISIBLE | WS_CLIPSIBLINGS)
      << std::hex << style;
  // No extended style of its own: the modal frame brings WS_EX_DLGMODALFRAME
  // and a window edge, and the dialog manager marks a dialog as a parent of
  // controls that the tab key moves between.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE)),
            static_cast<DWORD>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT))
      << std::hex << GetWindowLongW(dialog, GWL_EXSTYLE);

  RECT client{};
  GetClientRect(dialog, &client);
  const RECT expected = DialogUnitsToPixels(dialog, 0, 0, row.width, row.height);
  EXPECT_EQ(client.right, expected.right);
  EXPECT_EQ(client.bottom, expected.bottom);

  // The font the template names, at its size (the live font is asked for by
  // that name; in the test prefix a replacement draws it).
  const LOGFONTW font = FontOf(dialog);
  EXPECT_STREQ(font.lfFaceName, row.face);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(font.lfHeight, -MulDiv(row.points, GetDeviceCaps(screen, LOGPIXELSY), 72));
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(font.lfWeight, 400);
  EXPECT_EQ(font.lfItalic, 0);
  // Wine differs from Windows here: Wine 8's dialog manager makes the font
  // with DEFAULT_CHARSET whatever the template holds, where Windows takes the
  // template's character set. The template's own byte is read instead there.
  if (RunningUnderWine()) {
    EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(TemplateCharSet(row.id), row.charSet);
  } else {
    EXPECT_EQ(font.lfCharSet, row.charSet);
  }
}

TEST_P(DialogTemplate, HoldsEachControlAsTabledInTemplateOrder) {
  const DialogRow& row = GetParam();
  const HWND dialog = run_->dialog();
  const std::vector<HWND> children = ChildrenInOrder(dialog);
  ASSERT_EQ(children.size(), row.controlCount);
  for (std::size_t i = 0; i < row.controlCount; ++i) {
    const ControlRow& c = row.controls[i];
    const HWND control = children[i];
    SCOPED_TRACE("control " + std::to_string(i) + " (id " + std::to_string(c.id) + ")");
    EXPECT_EQ(GetWindowLongW(control, GWL_ID), c.id);
    EXPECT_EQ(ClassOf(control), c.className);
    if (c.text != nullptr) {
      EXPECT_EQ(ControlText(control), c.text);
    }
    const LiveStyles live = ExpectedLive(c);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)), live.style)
        << std::hex << GetWindowLongW(control, GWL_STYLE);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(control, GWL_EXSTYLE)), live.exStyle)
        << std::hex << GetWindowLongW(control, GWL_EXSTYLE);

    if (std::wstring(c.className) == L"ComboBox") {
      const HWND list = FindWindowExW(control, nullptr, L"ComboLBox", nullptr);
      ASSERT_NE(list, nullptr) << "the combo box has no list";
      EXPECT_NE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL, 0) << "the list has the scroll bar";
    }

    const RECT placed = RectInParent(control);
    const RECT expected = DialogUnitsToPixels(dialog, c.x, c.y, c.width, c.height);
    EXPECT_EQ(placed.left, expected.left);
    EXPECT_EQ(placed.top, expected.top);
    if ((c.style & SS_TYPEMASK) == SS_ICON && std::wstring(c.className) == L"Static") {
      // An icon control takes the size of its icon instead of the
      // template's: the dialog gives it icon 135 at the large icon size of
      // its scale, 32 pixels at 96 DPI, and fits the control's client area
      // to it, inside the control's frame.
      const int pixels = MulDiv(32, TestDpi(), 96);
      const std::optional<SIZE> shown =
          IconImageSize(reinterpret_cast<HICON>(SendMessageW(control, STM_GETICON, 0, 0)));
      ASSERT_TRUE(shown.has_value()) << "no icon shown";
      EXPECT_EQ(shown->cx, pixels);
      EXPECT_EQ(shown->cy, pixels);
      RECT client{};
      GetClientRect(control, &client);
      EXPECT_EQ(client.right, pixels);
      EXPECT_EQ(client.bottom, pixels);
    } else if (std::wstring(c.className) == L"ComboBox" && (c.style & CBS_DROPDOWNLIST) == CBS_SIMPLE) {
      // A simple combo box trims its height to whole list lines.
      EXPECT_EQ(placed.right, expected.right);
      EXPECT_LE(placed.bottom, expected.bottom);
      EXPECT_GT(placed.bottom, expected.bottom - 20);
    } else {
      EXPECT_EQ(placed.right, expected.right);
      EXPECT_EQ(placed.bottom, expected.bottom);
    }
  }
}

// Tab goes from each tab stop to the next in template order and from the
// last back to the first.
TEST_P(DialogTemplate, TabMovesThroughTheTabStopsInTemplateOrder) {
  const DialogRow& row = GetParam();
  std::vector<int> stops;
  for (std::size_t i = 0; i < row.controlCount; ++i)
    if (row.controls[i].style & WS_TABSTOP) stops.push_back(row.controls[i].id);
  ASSERT_FALSE(stops.empty());
  const std::vector<int> visited = TabWalk(run_->dialog(), stops.front(), stops.size() + 1);
  std::vector<int> round = stops;
  round.push_back(stops.front());
  EXPECT_EQ(visited, round);
}

// The settings dialog's Tab runs down its layout: its tab stops sorted by
// where they stand (by top edge, then by left edge in a row) are the order
// in which Tab visits them, from the top-left one round to it again.
TEST(SettingsDialogTabOrder, FollowsTheLayoutRowByRowLeftToRight) {
  DialogObjects objects;
  std::unique_ptr<ModalDialogRun> run;
  ASSERT_TRUE(OpenDialogAtTestScale(run, objects, 132, SettingsDialogProc));
  const HWND dialog = run->dialog();
  struct Stop {
    int id;
    RECT placed;
  };
  std::vector<Stop> byLayout;
  for (const HWND child : ChildrenInOrder(dialog))
    if (GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP)
      byLayout.push_back({GetWindowLongW(child, GWL_ID), RectInParent(child)});
  ASSERT_GT(byLayout.size(), 1u);
  std::stable_sort(byLayout.begin(), byLayout.end(), [](const Stop& a, const Stop& b) {
    return a.placed.top != b.placed.top ? a.placed.top < b.placed.top : a.placed.left < b.placed.left;
  });
  std::vector<int> expected;
  for (const Stop& stop : byLayout) expected.push_back(stop.id);

  std::vector<int> round = expected;
  round.push_back(expected.front());  // Tab from the last stop
  EXPECT_EQ(TabWalk(dialog, expected.front(), round.size()), round);
}

INSTANTIATE_TEST_SUITE_P(Templates, DialogTemplate, testing::ValuesIn(Dialogs),
                         [](const testing::TestParamInfo<DialogRow>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
