#pragma once

#include "base/dialog_opening_win.h"
#include "base/scoped_handles_win.h"
#include "base/win32.h"

struct RenderSignals;
class SharedSettings;

// What the About dialog works with: the settings whose font it shows, and the
// signals through which the render thread steps the hue and repaints its text.
struct AboutDialogContext {
  const SharedSettings& settings;
  RenderSignals& signals;
};

// What the dialog holds while it is open: the fonts of its text and of its
// OK button, and its icon, each at the dialog's DPI.
struct AboutDialogState {
  OwnedObject<HFONT> textFont;
  OwnedObject<HFONT> buttonFont;
  OwnedObject<HICON> icon;
};

using AboutDialogOpening = DialogOpening<AboutDialogContext, AboutDialogState>;

// Dialog procedure of the About dialog (resource 103), whose parameter is its
// AboutDialogOpening: the title and a notice line in the clock's font, in a
// colour that the render thread moves through the hues while the dialog is
// open.
INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
