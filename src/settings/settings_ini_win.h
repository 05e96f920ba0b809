#pragma once

// Loading and saving the settings through the platform's profile (INI)
// functions, in section CONFIG of the INI file beside the executable.

#include <optional>
#include <string>

#include "base/win32.h"
#include "settings/settings.h"

// The executable's path with its last three characters replaced by "ini";
// nothing when the module path is shorter than three characters.
std::optional<std::wstring> SettingsFilePath();

// What the file holds: the settings and the clock window's rectangle.
struct StoredSettings {
  Settings settings;
  // DefaultWindowRect (no stored position) where the file holds none in
  // usable form.
  RECT windowRect;
};

// Reads the file: each key keeps its default where the file has nothing
// usable; every other value, a margin too large for this desktop included,
// is taken as stored, then a frame rate below 1 is raised to 1 and the texts
// are terminated (NormalizeLoadedSettings). Without a path, the defaults.
// Reads nothing else and changes nothing.
StoredSettings ReadSettingsFrom(const std::optional<std::wstring>& iniPath);

// What a save does when the platform refuses it: tell the user once per run,
// or say nothing (at the end of the Windows session, where a message box
// would hold up the log-off).
enum class SaveFailure { Tell, Ignore };

// Writes every key (and the window's rectangle unless it is minimised or
// maximised) into a copy of the file, which then replaces the file in one
// step: whenever the process ends, the file is the one before the save or
// the one after it, whole. Without a path nothing is written. A new file is a UTF-16 one,
// and an ANSI file is converted to UTF-16 when a string needs more than its
// code page (settings_file_encoding_win.h). A refused save keeps the settings
// in memory; so does a string that an ANSI file which cannot be converted
// could only hold as a look-alike: it is not written, and the save counts as
// refused.
void SaveSettingsTo(const std::optional<std::wstring>& iniPath, HWND window,
                    SaveFailure onFailure = SaveFailure::Tell);

// The program's own calls, with SettingsFilePath() and the clock window.
// ReadSettings also removes what a save cut short left beside the file
// (settings_file_io_win.h); only the one clock that runs calls it.
StoredSettings ReadSettings();
void SaveSettings(HWND clock);
// The save when the Windows session ends: as SaveSettings, with no message box.
void SaveSettingsAtSessionEnd(HWND clock);
