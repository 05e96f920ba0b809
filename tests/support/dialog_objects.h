#pragma once

// The objects that the program's dialogs work with, a test's own in place of
// the clock's: settings at their defaults, render signals that no render
// thread reads, a renderer that is never set up (a colour chosen goes to it as
// to the clock's), the colour chooser's custom colours, the settings dialog's
// platform calls (the system's, unless the test puts its own in) and whether
// the NTP dialog is told that the system time may be set. Opening() makes a
// dialog's opening on them, which lasts until the next opening of the same
// dialog or until these objects go: declare them before the ModalDialogRun
// that is handed the opening.

#include <optional>

#include "about/about_dialog_win.h"
#include "base/win32.h"
#include "frames/render_signals_win.h"
#include "ntp/ntp_dialog_win.h"
#include "render/renderer_win.h"
#include "settings/settings.h"
#include "settings_dialog/settings_dialog_win.h"

struct DialogObjects {
  SharedSettings settings;
  RenderSignals signals;
  Renderer renderer;
  ChooserCustomColours customColours;
  SettingsDialogCalls settingsCalls = SystemSettingsDialogCalls();
  bool canSetTime = false;

  // DialogBoxParamW's parameter for the dialog of templateId (132, 103 or
  // 131): a new opening on the objects above. 0 for any other template.
  LPARAM Opening(int templateId);

 private:
  std::optional<SettingsDialogOpening> settingsOpening_;
  std::optional<AboutDialogOpening> aboutOpening_;
  std::optional<NtpDialogOpening> ntpOpening_;
};
