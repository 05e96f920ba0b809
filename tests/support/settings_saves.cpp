#include "settings_saves.h"

#include "res/user_texts.h"
#include "settings/settings_ini_win.h"
#include "settings_records.h"

std::vector<SeenMessageBox> SaveAndCollectBoxes(const std::wstring& ini, HWND window) {
  MessageBoxWatcher watcher({WideOf(UserText(TextId::AppTitle)), GetCurrentProcessId()});
  SaveSettingsTo(ini, window);
  return watcher.Stop();
}
