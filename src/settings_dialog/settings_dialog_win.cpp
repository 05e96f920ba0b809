#include "settings_dialog/settings_dialog_win.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/guarded_procedures_win.h"
#include "base/late_bound_win.h"
#include "base/scoped_handles_win.h"
#include "frames/render_signals_win.h"
#include "render/desktop_fit_win.h"
#include "render/renderer_win.h"
#include "res/settings_dialog_ids.h"
#include "res/user_texts_win.h"
#include "screen/display_scale.h"
#include "screen/window_dpi_win.h"
#include "screen/window_placement_win.h"
#include "settings/settings.h"
#include "settings_dialog/settings_dialog.h"

SettingsDialogCalls SystemSettingsDialogCalls() { return {LateChooseFontW, LatePlaySoundW}; }

namespace {

// What the text fields take as typed: the format no more than the settings
// file keeps of it, the sound file what SOUND_FILE holds beside its terminator.
constexpr WPARAM FormatCharacters = TimeFormatStoredCharacters;  // 64
constexpr WPARAM SoundFileCharacters = PathUnits - 1;            // 259
// A number field is read from at most this many units; more digits than that
// are far beyond any 32-bit value anyway. The text is read by the portable
// ReadNumberField rather than GetDlgItemInt, so that every platform reads it
// alike: Wine 8's GetDlgItemInt, for one, takes "4294967295" as an overflow
// (0) and reads "-3" as unsigned 4294967293.
constexpr int NumberFieldUnits = 64;

// Screen fonts, TrueType only, no vertical fonts (names beginning with "@"),
// starting from the LOGFONT handed over; and the hook that places the chooser.
constexpr DWORD FontChooserShows = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_TTONLY | CF_NOVERTFONTS;
static_assert(FontChooserShows == 0x01040041);
constexpr DWORD FontChooserFlags = FontChooserShows | CF_ENABLEHOOK;
// The full colour chooser, custom colours open, starting from the colour
// handed over; and the hook.
constexpr DWORD ColourChooserFlags = CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK;

LOGFONTW AsLogFont(const LogFontRecord& record) {
  LOGFONTW font;
  static_assert(sizeof font == sizeof record);
  std::memcpy(&font, &record, sizeof font);
  return font;
}

LogFontRecord AsRecord(const LOGFONTW& font) {
  LogFontRecord record;
  std::memcpy(&record, &font, sizeof record);
  return record;
}

template <std::size_t N>
void CopyField(char16_t (&target)[N], const wchar_t* text) {
  std::size_t i = 0;
  for (; i + 1 < N && text[i] != L'\0'; ++i) target[i] = static_cast<char16_t>(text[i]);
  std::fill(target + i, target + N, u'\0');
}

std::u16string FieldText(HWND dialog, int id) {
  wchar_t text[NumberFieldUnits] = {};
  GetDlgItemTextW(dialog, id, text, NumberFieldUnits);
  return AsUtf16(text);
}

bool IsChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void CheckIf(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

// ---- Opening ------------------------------------------------------------------

// The dialog and its choosers open beside the clock (the dialog's owner), not
// over it: a colour or font chosen shows on the clock at once, and the user
// sees it there while choosing.
HWND ClockOf(HWND dialog) { return GetWindow(dialog, GW_OWNER); }

// The choosers' hook: the chooser (owned by the dialog) has laid itself out
// and is not shown yet. Every other message goes on to the chooser's own
// handling; TRUE from WM_INITDIALOG leaves the focus where the chooser puts it.
UINT_PTR OnChooserMessage(HWND chooser, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return 0;
  PlaceWindowBeside(chooser, ClockOf(GetWindow(chooser, GW_OWNER)));
  return TRUE;
}

// The font chooser's hook does the same, and first notes the font the chooser
// opened with (into the LOGFONTW its custom data points to): its own reading
// of the font handed over, with the weight, script and pitch of its list and
// the height of the whole points it shows, which is what its OK answers when
// the user changes nothing. Wine's chooser has already written that into the
// structure it was handed; WM_CHOOSEFONT_GETLOGFONT asks for it where a
// chooser keeps it to itself until OK (Wine 8 answers it as well).
UINT_PTR OnFontChooserMessage(HWND chooser, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto* opening = reinterpret_cast<const CHOOSEFONTW*>(lParam);
  if (message == WM_INITDIALOG && opening != nullptr && opening->lCustData != 0) {
    auto* opened = reinterpret_cast<LOGFONTW*>(opening->lCustData);
    *opened = *opening->lpLogFont;
    SendMessageW(chooser, WM_CHOOSEFONT_GETLOGFONT, 0, reinterpret_cast<LPARAM>(opened));
  }
  return OnChooserMessage(chooser, message, wParam, lParam);
}

// The face name as the dialog shows it: at most 31 characters, whether or not
// the stored record has a terminator within its 32 units.
void ShowFaceName(HWND dialog, const LogFontRecord& font) {
  wchar_t face[LF_FACESIZE];
  std::memcpy(face, font.lfFaceName, sizeof face);
  face[LF_FACESIZE - 1] = L'\0';
  SetDlgItemTextW(dialog, IDC_SETTINGS_FONT_FACE, face);
}

void FillFields(HWND dialog, const Settings& s) {
  ShowFaceName(dialog, s.LOGFONT);
  SetDlgItemTextW(dialog, IDC_SETTINGS_FORMAT, AsWide(s.TIME_FORMAT));
  SetDlgItemTextW(dialog, IDC_SETTINGS_SOUND_FILE, AsWide(s.SOUND_FILE));
  SetDlgItemInt(dialog, IDC_SETTINGS_FRAMERATE, static_cast<UINT>(s.N_FRAMERATE), FALSE);
  // The margins are shown signed: a negative margin from the file reads as
  // "-3", not as its unsigned image 4294967293, and comes back unchanged.
  SetDlgItemInt(dialog, IDC_SETTINGS_OFFSET_X, static_cast<UINT>(s.N_OFFSET_X), TRUE);
  SetDlgItemInt(dialog, IDC_SETTINGS_OFFSET_Y, static_cast<UINT>(s.N_OFFSET_Y), TRUE);
  for (const SettingsKey& key : CheckBoxKeys) CheckIf(dialog, key.checkBox, IsOn(s, key));
}

// The swatches' brushes are made here and go with the opening, once the
// dialog has ended.
void OnInitDialog(SettingsDialogOpening& opening, HWND dialog) {
  PlaceWindowBeside(dialog, ClockOf(dialog));
  const Settings settings = opening.context.settings.Copy();
  FillFields(dialog, settings);
  SendDlgItemMessageW(dialog, IDC_SETTINGS_FORMAT, EM_LIMITTEXT, FormatCharacters, 0);
  SendDlgItemMessageW(dialog, IDC_SETTINGS_SOUND_FILE, EM_LIMITTEXT, SoundFileCharacters, 0);
  opening.state.bgSwatchBrush.Replace(CreateSolidBrush(settings.BG_COLOR));
  opening.state.textSwatchBrush.Replace(CreateSolidBrush(settings.TX_COLOR));
  // From the render thread's next measurement on, the label shows the rate.
  opening.context.signals.rateLabel.store(GetDlgItem(dialog, IDC_SETTINGS_RATE), std::memory_order_release);
}

// ---- OK and Cancel ----------------------------------------------------------------

// Everything OK takes over, read from the controls before the settings are
// touched, so that the render thread sees all of it change at once.
struct ConfirmedFields {
  wchar_t format[TimeFormatUnits];
  wchar_t soundFile[PathUnits];
  std::int32_t frameRate;
  std::int32_t offsetX;
  std::int32_t offsetY;
  std::array<bool, CheckBoxCount> checked;  // each of CheckBoxKeys
};

// The margins typed, held to what keeps the clock within its monitor with the
// font in effect (one just chosen here included) and the format confirmed,
// which OnOk has read before; a field left at the stored margin keeps it
// (MarginToTakeOver). Only OK changes the margins, so the stored ones are
// those the dialog showed.
void ReadMargins(const SettingsDialogContext& context, HWND dialog, ConfirmedFields& fields) {
  const ClockMargins typed{MarginFromField(FieldText(dialog, IDC_SETTINGS_OFFSET_X)),
                           MarginFromField(FieldText(dialog, IDC_SETTINGS_OFFSET_Y))};
  struct FontAndMargins {
    LogFontRecord font;
    ClockMargins stored;
  };
  const FontAndMargins now = context.settings.Read([](const Settings& s) {
    return FontAndMargins{s.LOGFONT, {s.N_OFFSET_X, s.N_OFFSET_Y}};
  });
  const int clockDpi = context.signals.windowDpi.load(std::memory_order_acquire);
  const ClockMargins limited =
      MarginsWithinDesktop(typed, now.font, AsUtf16(fields.format), clockDpi, ClockOf(dialog));
  fields.offsetX = MarginToTakeOver(typed.x, now.stored.x, limited.x);
  fields.offsetY = MarginToTakeOver(typed.y, now.stored.y, limited.y);
}

// The sound file without control characters, however its text reached the
// field.
void ReadSoundFile(HWND dialog, wchar_t (&soundFile)[PathUnits]) {
  wchar_t typed[PathUnits] = {};
  GetDlgItemTextW(dialog, IDC_SETTINGS_SOUND_FILE, typed, PathUnits);
  const std::u16string kept = SoundFileToTakeOver(AsUtf16(typed));
  std::copy(kept.begin(), kept.end(), soundFile);
}

void ReadOtherFields(const SettingsDialogContext& context, HWND dialog, ConfirmedFields& fields) {
  ReadSoundFile(dialog, fields.soundFile);
  fields.frameRate = FrameRateFromField(FieldText(dialog, IDC_SETTINGS_FRAMERATE));
  ReadMargins(context, dialog, fields);
  for (std::size_t i = 0; i < CheckBoxCount; ++i)
    fields.checked[i] = IsChecked(dialog, CheckBoxKeys[i].checkBox);
}

void TakeOver(SharedSettings& settings, const ConfirmedFields& fields) {
  settings.Update([&fields](Settings& s) {
    CopyField(s.TIME_FORMAT, fields.format);
    CopyField(s.SOUND_FILE, fields.soundFile);
    s.N_FRAMERATE = fields.frameRate;
    s.N_OFFSET_X = fields.offsetX;
    s.N_OFFSET_Y = fields.offsetY;
    for (std::size_t i = 0; i < CheckBoxCount; ++i) SetOn(s, CheckBoxKeys[i], fields.checked[i]);
  });
}

// The format field's text as OK takes it over: no more than the file keeps,
// however the text reached the field (a text set whole passes the field's
// limit). The rest of the buffer stays zero.
void ReadFormat(HWND dialog, wchar_t (&format)[TimeFormatUnits]) {
  wchar_t typed[TimeFormatUnits] = {};
  GetDlgItemTextW(dialog, IDC_SETTINGS_FORMAT, typed, TimeFormatUnits);
  const std::u16string_view kept = FormatToTakeOver(AsUtf16(typed));
  std::copy(kept.begin(), kept.end(), format);
}

// An empty format is refused before anything is read: the dialog stays open
// and no field, not even a check box, is taken over.
void OnOk(const SettingsDialogContext& context, HWND dialog) {
  ConfirmedFields fields{};
  ReadFormat(dialog, fields.format);
  if (fields.format[0] == L'\0') {
    MessageBoxW(dialog, UserTextW(TextId::EmptyFormat), UserTextW(TextId::AppTitle), MB_ICONINFORMATION);
    return;
  }
  ReadOtherFields(context, dialog, fields);
  TakeOver(context.settings, fields);
  EndDialog(dialog, IDOK);
}

// ---- Colours, font, sound -------------------------------------------------------

void ChooseColour(SettingsDialogOpening& opening, HWND dialog, int button) {
  const SettingsDialogContext& context = opening.context;
  const bool background = button == IDC_SETTINGS_BG_COLOR;
  CHOOSECOLORW chooser{};
  chooser.lStructSize = sizeof chooser;
  chooser.hwndOwner = dialog;
  chooser.rgbResult = context.settings.Read([background](const Settings& s) {
    return background ? s.BG_COLOR : s.TX_COLOR;
  });
  chooser.lpCustColors = context.customColours.colours.data();
  chooser.Flags = ColourChooserFlags;
  chooser.lpfnHook = GuardedHookProc<OnChooserMessage>;
  if (LateChooseColorW(&chooser)) {
    SettingsDialogState& state = opening.state;
    (background ? state.bgSwatchBrush : state.textSwatchBrush).Replace(CreateSolidBrush(chooser.rgbResult));
    TakeChosenColour(context.renderer, context.settings,
                     background ? ChosenColour::Background : ChosenColour::Text, chooser.rgbResult);
  }
  // The swatches repaint either way.
  InvalidateRect(dialog, nullptr, FALSE);
}

// The chooser works on a copy of LOGFONT: the render thread may be reading
// the setting meanwhile, and a cancelled choice leaves it untouched. It is
// handed the font at the screen's DPI, the size the clock shows there, and
// answers in whole points at that DPI. What is stored is the record as it was
// when the user changed nothing, else the answer with the 96-DPI height of
// the points chosen (FontToStore): handed over and taken back, a size is
// rounded twice, and the font would grow a little at each confirm.
void ChooseClockFont(const SettingsDialogContext& context, HWND dialog) {
  const LogFontRecord stored = context.settings.Read([](const Settings& s) {
    return s.LOGFONT;
  });
  LOGFONTW font = AsLogFont(FontAtDpi(stored, ScreenDpi()));
  font.lfFaceName[LF_FACESIZE - 1] = L'\0';
  // What it was handed, unless its hook learns what it opened with.
  LOGFONTW opened = font;
  CHOOSEFONTW chooser{};
  chooser.lStructSize = sizeof chooser;
  chooser.hwndOwner = dialog;
  chooser.lpLogFont = &font;
  chooser.Flags = FontChooserFlags;
  chooser.lCustData = reinterpret_cast<LPARAM>(&opened);
  chooser.lpfnHook = GuardedHookProc<OnFontChooserMessage>;
  if (!context.calls.chooseFont(&chooser)) return;
  const LogFontRecord chosen = FontToStore(stored, AsRecord(opened), AsRecord(font), chooser.iPointSize);
  ShowFaceName(dialog, chosen);
  context.settings.Update([&chosen](Settings& s) {
    s.LOGFONT = chosen;
  });
  // After the font is stored: the render thread makes the font anew and
  // refits at its next frame.
  context.signals.fontChanged.store(true, std::memory_order_release);
  context.signals.settingsApplied.store(true, std::memory_order_release);
}

// The field's current text, not SOUND_FILE: the user tries a file before
// confirming it.
void PlayFieldSound(const SettingsDialogCalls& calls, HWND dialog) {
  wchar_t path[PathUnits] = {};
  GetDlgItemTextW(dialog, IDC_SETTINGS_SOUND_FILE, path, PathUnits);
  calls.playSound(path, nullptr, SND_FILENAME | SND_ASYNC);
}

// ---- The sound file's field -------------------------------------------------------

// The whole text of an edit field, however long (a text set whole passes the
// field's limit).
std::u16string EditText(HWND edit) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
  return std::u16string(AsUtf16(text.c_str()), text.size());
}

// After every change of the field (typing, pasting, a text set whole): the
// control characters that came in go, the caret and selection staying where
// they were among the rest. The field's own change notification comes back
// from setting the text, and then finds nothing to drop.
void DropControlCharactersFromSoundField(HWND dialog) {
  const HWND field = GetDlgItem(dialog, IDC_SETTINGS_SOUND_FILE);
  DWORD start = 0, end = 0;
  SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const std::optional<FieldWithoutControls> kept = DropControlCharacters(EditText(field), start, end);
  if (!kept) return;
  SetWindowTextW(field, AsWide(kept->text.c_str()));
  SendMessageW(field, EM_SETSEL, kept->selectionStart, static_cast<LPARAM>(kept->selectionEnd));
}

// ---- Messages -----------------------------------------------------------------

INT_PTR OnCommand(SettingsDialogOpening& opening, HWND dialog, WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case IDOK:
      OnOk(opening.context, dialog);
      return TRUE;
    case IDCANCEL:  // also the close box and Esc
      EndDialog(dialog, 0);
      return TRUE;
    case IDC_SETTINGS_BG_COLOR:
    case IDC_SETTINGS_TEXT_COLOR:
      ChooseColour(opening, dialog, LOWORD(wParam));
      return TRUE;
    case IDC_SETTINGS_FONT:
      ChooseClockFont(opening.context, dialog);
      return TRUE;
    case IDC_SETTINGS_PLAY:
      PlayFieldSound(opening.context.calls, dialog);
      return TRUE;
    case IDC_SETTINGS_SOUND_FILE:
      if (HIWORD(wParam) != EN_CHANGE) return FALSE;
      DropControlCharactersFromSoundField(dialog);
      return TRUE;
    default:
      return FALSE;
  }
}

// The swatches are solid patches of their colours. Every other static text,
// check box and the read-only field is drawn on the dialog face: the face
// fills the control, and the text's own background is the face colour too,
// not the white a device context starts with.
INT_PTR OnCtlColorStatic(const SettingsDialogState& state, WPARAM dc, LPARAM control) {
  const int id = GetWindowLongW(reinterpret_cast<HWND>(control), GWL_ID);
  const HBRUSH swatch = id == IDC_SETTINGS_BG_SWATCH     ? state.bgSwatchBrush.get()
                        : id == IDC_SETTINGS_TEXT_SWATCH ? state.textSwatchBrush.get()
                                                         : nullptr;
  if (swatch != nullptr) return reinterpret_cast<INT_PTR>(swatch);
  SetBkColor(reinterpret_cast<HDC>(dc), GetSysColor(COLOR_BTNFACE));
  return COLOR_BTNFACE + 1;
}

INT_PTR HandleSettingsMessage(SettingsDialogOpening& opening, HWND dialog, UINT message, WPARAM wParam,
                              LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog(opening, dialog);
      // OK is the last tab stop, after the fields: the focus is put on it
      // here, and FALSE keeps the dialog manager from moving it to the first.
      SetFocus(GetDlgItem(dialog, IDOK));
      return FALSE;
    case WM_CTLCOLORSTATIC:
      return OnCtlColorStatic(opening.state, wParam, lParam);
    case WM_COMMAND:
      return OnCommand(opening, dialog, wParam);
    default:
      return FALSE;
  }
}

}  // namespace

void TakeChosenColour(Renderer& renderer, SharedSettings& settings, ChosenColour which, COLORREF colour) {
  // The setting first: a renderer made later starts from it, and what OK or
  // the close writes to the file is the colour shown.
  const bool background = which == ChosenColour::Background;
  settings.Update([background, colour](Settings& s) {
    (background ? s.BG_COLOR : s.TX_COLOR) = colour;
  });
  if (background)
    SetBackgroundBrush(renderer, colour);
  else
    SetRendererTextColor(renderer, colour);
}

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return GuardedDialogProc<HandleWithOpening<SettingsDialogOpening, HandleSettingsMessage>>(dialog, message,
                                                                                            wParam, lParam);
}
