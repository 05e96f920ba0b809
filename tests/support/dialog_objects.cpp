#include "dialog_objects.h"

#include "res/about_dialog_ids.h"
#include "res/ntp_dialog_ids.h"
#include "res/settings_dialog_ids.h"

LPARAM DialogObjects::Opening(int templateId) {
  switch (templateId) {
    case IDD_SETTINGS:
      return settingsOpening_
          .emplace(SettingsDialogContext{settings, signals, renderer, customColours, settingsCalls})
          .Parameter();
    case IDD_ABOUT:
      return aboutOpening_.emplace(AboutDialogContext{settings, signals}).Parameter();
    case IDD_NTP:
      return ntpOpening_.emplace(NtpDialogContext{settings, canSetTime}).Parameter();
    default:
      return 0;
  }
}
