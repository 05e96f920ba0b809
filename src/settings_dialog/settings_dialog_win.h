#pragma once

#include <array>

#include "base/dialog_opening_win.h"
#include "base/scoped_handles_win.h"
#include "base/win32.h"

struct Renderer;
struct RenderSignals;
class SharedSettings;

// Two of the platform calls the dialog makes for the user: the font chooser
// and the sound player. The program uses ChooseFontW and PlaySoundW; a test
// puts its own in to see what they are given, or to answer as another
// platform's chooser would.
struct SettingsDialogCalls {
  BOOL(WINAPI* chooseFont)(LPCHOOSEFONTW);
  BOOL(WINAPI* playSound)(LPCWSTR, HMODULE, DWORD);
};
// The program's own: ChooseFontW and PlaySoundW, loaded at their first call.
SettingsDialogCalls SystemSettingsDialogCalls();

// The colour chooser's 16 custom colours, white at first, shared by both
// colour buttons. They last as long as whoever keeps them (the clock: until it
// ends) and are never stored.
struct ChooserCustomColours {
  ChooserCustomColours() { colours.fill(RGB(255, 255, 255)); }
  std::array<COLORREF, 16> colours;
};

// What the settings dialog works with: the settings it shows and changes,
// the signals that tell the render thread of a change (and give the clock
// window's DPI), the renderer that shows a chosen colour at once, the colour
// chooser's custom colours and its platform calls.
struct SettingsDialogContext {
  SharedSettings& settings;
  RenderSignals& signals;
  Renderer& renderer;
  ChooserCustomColours& customColours;
  SettingsDialogCalls calls;
};

// What the dialog holds while it is open: the swatches' brushes.
struct SettingsDialogState {
  OwnedObject<HBRUSH> bgSwatchBrush;
  OwnedObject<HBRUSH> textSwatchBrush;
};

using SettingsDialogOpening = DialogOpening<SettingsDialogContext, SettingsDialogState>;

// Dialog procedure of the settings dialog (resource 132), whose parameter is
// its SettingsDialogOpening; the dialog ends with IDOK when the user confirms
// it. The colour and font choices take effect at once, whether the dialog is
// confirmed afterwards or not. The dialog and the colour and font choosers it
// opens are placed beside its owner, the clock, so that the clock stays in
// sight while they are open.
INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// What the dialog does with a colour from the chooser: stores it in settings
// first, then has renderer show it from the next frame. The dialog passes the
// renderer and the settings of its context.
enum class ChosenColour { Background, Text };
void TakeChosenColour(Renderer& renderer, SharedSettings& settings, ChosenColour which, COLORREF colour);
