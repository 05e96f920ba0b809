#include "about/about_dialog_win.h"

#include <atomic>
#include <cstddef>
#include <cstring>

#include "about/hsv_color.h"
#include "base/guarded_procedures_win.h"
#include "base/scoped_handles_win.h"
#include "frames/render_signals_win.h"
#include "res/about_dialog_ids.h"
#include "res/app_icon_image_win.h"
#include "res/user_texts_win.h"
#include "screen/display_scale.h"
#include "screen/window_dpi_win.h"
#include "screen/window_placement_win.h"
#include "settings/settings.h"

namespace {

constexpr std::size_t AboutTextUnits = 128;  // terminator included
// The title, the line feed and the notice (the program's authors, by no
// one's name) fit the text buffer: the notice may take at most 102 units.
static_assert(UserTextLength(TextId::AppTitle) + 1 + UserTextLength(TextId::AboutNotice) < AboutTextUnits);
static_assert(UserTextLength(TextId::AboutNotice) <= 102);

// The text's font is the clock's at a cell height of 20; the OK button's is
// 14 high, bold, italic and underlined. Both in 96-DPI pixels: they are made
// at the dialog's DPI.
constexpr LONG TextFontHeight = 20;
constexpr LONG ButtonFontHeight = 14;

// The cursor over each part of the dialog; the text control lets the mouse
// through to the dialog, whose own id reads 0.
constexpr WORD CursorOverOk = 32649;     // IDC_HAND
constexpr WORD CursorOverIcon = 32631;   // the system's pen cursor
constexpr WORD CursorElsewhere = 32651;  // IDC_HELP

// Creates the font, gives it to the control and holds it in held; a font
// that cannot be made is not applied and the control keeps the font it has.
void ApplyFont(HWND dialog, int control, const LOGFONTW& font, OwnedObject<HFONT>& held) {
  const HFONT made = CreateFontIndirectW(&font);
  if (made == nullptr) return;
  SendDlgItemMessageW(dialog, control, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
  // Only now is the font held before (from an earlier DPI) out of use.
  held.Replace(made);
}

// The clock's font at dpi, with the text's height, copied (the setting
// itself is not changed).
LOGFONTW ClockFontAtDpi(const SharedSettings& settings, int dpi) {
  LogFontRecord record = settings.Read([](const Settings& s) {
    return s.LOGFONT;
  });
  record.lfHeight = TextFontHeight;
  record = FontAtDpi(record, dpi);
  LOGFONTW font;
  static_assert(sizeof font == sizeof record);
  std::memcpy(&font, &record, sizeof font);
  return font;
}

// Both fonts made anew at dpi; the ones they replace go once the controls
// hold the new ones.
void ApplyAboutFonts(AboutDialogOpening& opening, HWND dialog, int dpi) {
  LOGFONTW font = ClockFontAtDpi(opening.context.settings, dpi);
  ApplyFont(dialog, IDC_ABOUT_TEXT, font, opening.state.textFont);
  font.lfHeight = ScaleToDpi(ButtonFontHeight, dpi);
  font.lfWeight = FW_BOLD;
  font.lfItalic = 1;
  font.lfUnderline = 1;
  ApplyFont(dialog, IDOK, font, opening.state.buttonFont);
}

// The icon control shows icon 135 at the large icon size of dpi, the
// resource's own image of that size. The icon that the template has it load
// is at the system's default size, which is not the dialog's where the
// dialog stands on a monitor of another scale. The control takes an icon's
// size as its window's size and draws the icon into its client area, inside
// its frame; the frame is added around the icon, so that the icon is drawn
// at its own size, not shrunk.
void ApplyAboutIcon(AboutDialogState& state, HWND dialog, int dpi) {
  const int pixels = IconPixelsAtDpi(SM_CXICON, dpi);
  const auto module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
  const HICON made = LoadAppIcon(module, pixels);
  if (made == nullptr) return;  // the control keeps the icon it has
  const HWND control = GetDlgItem(dialog, IDC_ABOUT_ICON);
  SendMessageW(control, STM_SETICON, reinterpret_cast<WPARAM>(made), 0);
  // Only now is the icon held before (from an earlier DPI) out of use.
  state.icon.Replace(made);
  RECT window{};
  RECT client{};
  GetWindowRect(control, &window);
  GetClientRect(control, &client);
  const int frameWidth = (window.right - window.left) - client.right;
  const int frameHeight = (window.bottom - window.top) - client.bottom;
  SetWindowPos(control, nullptr, 0, 0, pixels + frameWidth, pixels + frameHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Where the dialog manager rescales a dialog that moves to another DPI
// (Windows 10 1703 and later), it would also hand every control the
// dialog's own font again. The two controls with fonts of their own are
// kept out of that: WM_DPICHANGED makes theirs at the window's new DPI instead.
void KeepOwnFontsOnDpiChange(HWND dialog) {
  using ControlBehaviorFunction = BOOL(WINAPI*)(HWND, int, int);
  constexpr int DisableFontUpdate = 1;  // DCDC_DISABLE_FONT_UPDATE
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return;
  const auto setBehavior = reinterpret_cast<ControlBehaviorFunction>(
      reinterpret_cast<void*>(GetProcAddress(user32, "SetDialogControlDpiChangeBehavior")));
  if (setBehavior == nullptr) return;  // no automatic rescaling either
  for (const int control : {IDC_ABOUT_TEXT, IDOK})
    setBehavior(GetDlgItem(dialog, control), DisableFontUpdate, DisableFontUpdate);
}

// The fonts and the icon are made here and go with the opening, once the
// dialog has ended.
void OnInitDialog(AboutDialogOpening& opening, HWND dialog) {
  wchar_t text[AboutTextUnits];
  wsprintfW(text, L"%s\n%s", UserTextW(TextId::AppTitle), UserTextW(TextId::AboutNotice));
  SetDlgItemTextW(dialog, IDC_ABOUT_TEXT, text);

  ApplyAboutFonts(opening, dialog, WindowDpi(dialog));
  KeepOwnFontsOnDpiChange(dialog);
  ApplyAboutIcon(opening.state, dialog, WindowDpi(dialog));

  // Beside the clock (the dialog's owner), which stays in sight.
  PlaceWindowBeside(dialog, GetWindow(dialog, GW_OWNER));
  SetFocus(GetDlgItem(dialog, IDOK));
  // From now on the render thread steps the hue and repaints the text.
  opening.context.signals.aboutHueText.store(GetDlgItem(dialog, IDC_ABOUT_TEXT), std::memory_order_release);
}

// The control id of a window handed over in a message parameter.
int ControlId(WPARAM window) { return GetWindowLongW(reinterpret_cast<HWND>(window), GWL_ID); }

WORD CursorOver(int controlId) {
  switch (controlId) {
    case IDOK:
      return CursorOverOk;
    case IDC_ABOUT_ICON:
      return CursorOverIcon;
    default:
      return CursorElsewhere;
  }
}

// wParam is the window under the cursor; the hit-test code is not looked at.
INT_PTR OnSetCursor(HWND dialog, WPARAM window) {
  SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(CursorOver(ControlId(window)))));
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
  return TRUE;
}

// The text is drawn in the current hue on no background of its own.
INT_PTR OnCtlColorStatic(const RenderSignals& signals, WPARAM deviceContext, LPARAM control) {
  if (ControlId(static_cast<WPARAM>(control)) != IDC_ABOUT_TEXT) return COLOR_BTNFACE + 1;
  const HDC dc = reinterpret_cast<HDC>(deviceContext);
  const auto hue = static_cast<float>(signals.aboutHue.load(std::memory_order_acquire));
  SetTextColor(dc, HsvToColor(hue, 1.0f, 1.0f));
  SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
}

// Enter, Esc, the close box and the OK button all arrive as IDOK or IDCANCEL.
INT_PTR OnCommand(HWND dialog, WPARAM wParam) {
  const WORD command = LOWORD(wParam);
  if (command != IDOK && command != IDCANCEL) return FALSE;
  EndDialog(dialog, 0);
  return TRUE;
}

INT_PTR HandleAboutMessage(AboutDialogOpening& opening, HWND dialog, UINT message, WPARAM wParam,
                           LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog(opening, dialog);
      return TRUE;
    case WM_SETCURSOR:
      return OnSetCursor(dialog, wParam);
    case WM_CTLCOLORSTATIC:
      return OnCtlColorStatic(opening.context.signals, wParam, lParam);
    case WM_COMMAND:
      return OnCommand(dialog, wParam);
    case WM_DPICHANGED:
      // The fonts and the icon follow the dialog's new DPI, as the system
      // answers for its window: the DPI the message carries is not taken,
      // since any program can send the message. FALSE leaves the dialog's
      // own resizing to the dialog manager.
      ApplyAboutFonts(opening, dialog, WindowDpi(dialog));
      ApplyAboutIcon(opening.state, dialog, WindowDpi(dialog));
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return GuardedDialogProc<HandleWithOpening<AboutDialogOpening, HandleAboutMessage>>(dialog, message, wParam,
                                                                                      lParam);
}
