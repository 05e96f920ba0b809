#include "app/app_icon_win.h"

#include "app/shell_state_win.h"
#include "res/app_icon_image_win.h"
#include "screen/window_dpi_win.h"

namespace {

HICON LoadAtSystemDpi(int metric) { return LoadAppIcon(appInstance, IconPixelsAtDpi(metric, ScreenDpi())); }

}  // namespace

bool RegisterClassWithAppIcon(WNDCLASSEXW windowClass, ClassIcons& held, bool withSmallIcon) {
  OwnedObject<HICON> icon;
  icon.Replace(LoadAtSystemDpi(SM_CXICON));
  OwnedObject<HICON> smallIcon;
  if (withSmallIcon) smallIcon.Replace(LoadAtSystemDpi(SM_CXSMICON));
  windowClass.hIcon = icon.get();
  windowClass.hIconSm = smallIcon.get();
  if (RegisterClassExW(&windowClass) == 0) return false;
  held.icon.Replace(icon.Release());
  held.smallIcon.Replace(smallIcon.Release());
  return true;
}

HICON LoadTrayIcon() { return LoadAtSystemDpi(SM_CXSMICON); }
