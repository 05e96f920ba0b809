#pragma once

// Icon 135 where the shell shows it: the window classes' icons (Alt+Tab, a
// window's taskbar button) and the notification-area icon. The shell draws
// them at the system's DPI (the primary monitor's scale when the session
// began), so they are loaded at the icon sizes of that DPI.

#include "base/scoped_handles_win.h"
#include "base/win32.h"

// The icons a window class was registered with. The class uses them for as
// long as it is registered, for the program's classes the rest of the
// process, so the holders live as long.
struct ClassIcons {
  OwnedObject<HICON> icon;
  OwnedObject<HICON> smallIcon;
};

// Registers the class with icon 135 as its icon at the large icon size and,
// with withSmallIcon, as its small icon at the small size (without, the
// class has none and the system makes one from the icon where it needs it).
// held takes the icons once the class is registered; when the platform
// refuses the class they are destroyed and held keeps what it had. False
// when the platform refuses.
bool RegisterClassWithAppIcon(WNDCLASSEXW windowClass, ClassIcons& held, bool withSmallIcon);

// Icon 135 at the small icon size, for the notification area. The caller
// destroys it (OwnedObject<HICON>).
HICON LoadTrayIcon();
