#pragma once

#include "win32.h"

// Dialog procedure of the settings dialog (resource 132); the dialog ends
// with IDOK when the user confirms it. The colour and font choices take effect
// at once, whether the dialog is confirmed afterwards or not. The dialog and
// the colour and font choosers it opens are placed beside its owner, the
// clock, so that the clock stays in sight while they are open.
INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Two of the platform calls the dialog makes for the user: the font chooser
// and the sound player. The program uses ChooseFontW and PlaySoundW; a test
// puts its own in to see what they are given, or to answer as another
// platform's chooser would.
struct SettingsDialogCalls {
  BOOL(WINAPI* chooseFont)(LPCHOOSEFONTW);
  BOOL(WINAPI* playSound)(LPCWSTR, HMODULE, DWORD);
};
extern SettingsDialogCalls settingsDialogCalls;

struct Renderer;
class SharedSettings;

// What the dialog does with a colour from the chooser: stores it in settings
// first, then has renderer show it from the next frame. The dialog passes the
// clock's renderer and sharedSettings.
enum class ChosenColour { Background, Text };
void TakeChosenColour(Renderer& renderer, SharedSettings& settings, ChosenColour which, COLORREF colour);
