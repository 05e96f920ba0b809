#include "settings_saves.h"

#include "res/app_title.h"
#include "settings/settings_ini_win.h"
#include "settings_records.h"

std::vector<SeenMessageBox> SaveAndCollectBoxes(const std::wstring& ini, HWND window) {
  MessageBoxWatcher watcher({WideOf(AppTitle), GetCurrentProcessId()});
  SaveSettingsTo(ini, window);
  return watcher.Stop();
}
