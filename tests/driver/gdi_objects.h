#pragma once

// The GDI objects this process holds, for leak checks, and the size of an
// icon it holds.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "base/win32.h"

// "pen", "brush", "font", ... for an object type (OBJ_PEN and so on).
const char* GdiKindName(DWORD type);

struct GdiObjects {
  std::uint32_t total = 0;
  std::map<DWORD, std::uint32_t> byType;  // OBJ_BRUSH, OBJ_FONT, ...; filled by the handle scan only
  bool operator==(const GdiObjects&) const = default;
  std::string Describe() const;
};

// On Windows, GetGuiResources(GR_GDIOBJECTS). Wine 8 answers 0 there, so
// instead every slot of the process's GDI handle table is asked for its
// object type (Wine accepts a handle by its slot number alone). The scan
// leaves out the window manager's own objects: the window device contexts it
// caches (OBJ_DC), the regions it keeps for update and clip areas, which
// come and go with the windows' message handling, and under Wine 10 the
// windows' surfaces, DIB sections whose pixels the X server shares. The
// program makes none of them: its device contexts are memory DCs
// (OBJ_MEMDC), and its own bitmaps' pixels are its own memory.
GdiObjects CountGdiObjects();
// True when CountGdiObjects scans the handle table.
bool GdiCountIsHandleScan();

// The size of an icon's image, from the bitmaps GetIconInfo hands out (a
// monochrome icon's mask holds the image above its mask, twice as tall).
// Nothing when the handle is no icon of this process (under Wine another
// process's icon cannot be read).
std::optional<SIZE> IconImageSize(HICON icon);
