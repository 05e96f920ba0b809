#pragma once

#include "app/shell_state_win.h"
#include "res/resource.h"
#include "win32.h"

// Icon 135 at 16 x 16 in its own colours: a fresh load for each use (class
// icon, small icon, tray icon).
inline HICON LoadAppIcon() {
  return static_cast<HICON>(
      LoadImageW(appInstance, MAKEINTRESOURCEW(IDI_QUENMO), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
}
