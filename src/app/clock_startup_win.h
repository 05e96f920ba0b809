#pragma once

// The clock's settings at start: what the settings file holds becomes the
// process's settings, and the clock window, created hidden, is placed,
// ordered and shown as they say.

#include "base/win32.h"
#include "settings/settings_ini_win.h"

// Places window at the stored rectangle, topmost or not as B_TOPMOST says,
// and shows it, then makes stored.settings the process's settings
// (sharedSettings). With no stored position the window is centred over the
// desktop at the size it has now.
void ApplyStoredSettings(const StoredSettings& stored, HWND window);

// The program's own start: the file beside the executable (ReadSettings),
// applied to the clock window.
void ApplyClockSettingsFile(HWND clock);
