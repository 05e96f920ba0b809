#pragma once

// Icon 135, the program's icon, at the size a place shows it.

#include "base/win32.h"
#include "res/resource.h"

// Icon 135 of the module at pixels x pixels in its own colours: the
// resource's image of that size (it holds 16, 20, 24, 32, 40, 48, 64 and 256),
// or the nearest one scaled. A load of its own, not shared: the caller
// destroys it (OwnedObject<HICON>). Null when it cannot be loaded.
inline HICON LoadAppIcon(HINSTANCE module, int pixels) {
  return static_cast<HICON>(
      LoadImageW(module, MAKEINTRESOURCEW(IDI_QUENMO), IMAGE_ICON, pixels, pixels, LR_DEFAULTCOLOR));
}
