#include "gdi_objects.h"

namespace {

constexpr std::uintptr_t GdiHandleSlots = 0x10000;

}  // namespace

const char* GdiKindName(DWORD type) {
  switch (type) {
    case OBJ_PEN:
      return "pen";
    case OBJ_BRUSH:
      return "brush";
    case OBJ_DC:
      return "window DC";
    case OBJ_PAL:
      return "palette";
    case OBJ_FONT:
      return "font";
    case OBJ_BITMAP:
      return "bitmap";
    case OBJ_REGION:
      return "region";
    case OBJ_MEMDC:
      return "memory DC";
    case OBJ_EXTPEN:
      return "extended pen";
    default:
      return "other";
  }
}

namespace {

// Wine 10 keeps each window's pixels (its surface) in a DIB section of the
// process, in memory shared with the X server that the process's own memory
// map shows as reserved only. The window manager makes and frees them as
// windows show, change size and go, and one may outlive its window a while
// (a cached window DC holds it). A DIB section that a program makes has its
// pixels in committed memory of its own.
bool IsWindowSurface(HGDIOBJ bitmap) {
  DIBSECTION dib{};
  if (GetObjectW(bitmap, sizeof dib, &dib) != sizeof dib || dib.dsBm.bmBits == nullptr) return false;
  MEMORY_BASIC_INFORMATION memory{};
  return VirtualQuery(dib.dsBm.bmBits, &memory, sizeof memory) == sizeof memory && memory.State != MEM_COMMIT;
}

bool BelongsToWindowManager(HGDIOBJ object, DWORD type) {
  return type == OBJ_DC || type == OBJ_REGION || (type == OBJ_BITMAP && IsWindowSurface(object));
}

}  // namespace

bool GdiCountIsHandleScan() { return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS) == 0; }

GdiObjects CountGdiObjects() {
  GdiObjects objects;
  if (!GdiCountIsHandleScan()) {
    objects.total = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    return objects;
  }
  for (std::uintptr_t slot = 1; slot < GdiHandleSlots; ++slot) {
    const HGDIOBJ object = reinterpret_cast<HGDIOBJ>(slot);
    const DWORD type = GetObjectType(object);
    if (type == 0 || BelongsToWindowManager(object, type)) continue;
    ++objects.total;
    ++objects.byType[type];
  }
  return objects;
}

std::string GdiObjects::Describe() const {
  std::string text = std::to_string(total) + " GDI objects";
  const char* separator = ": ";
  for (const auto& [type, count] : byType) {
    text += separator + std::to_string(count) + " " + GdiKindName(type);
    separator = ", ";
  }
  return text;
}

std::optional<SIZE> IconImageSize(HICON icon) {
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return std::nullopt;
  BITMAP bitmap{};
  const bool read = GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap,
                               &bitmap) == sizeof bitmap;
  const bool monochrome = info.hbmColor == nullptr;
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  if (!read) return std::nullopt;
  return SIZE{bitmap.bmWidth, monochrome ? bitmap.bmHeight / 2 : bitmap.bmHeight};
}
