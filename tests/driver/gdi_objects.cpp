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

bool BelongsToWindowManager(DWORD type) { return type == OBJ_DC || type == OBJ_REGION; }

}  // namespace

bool GdiCountIsHandleScan() { return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS) == 0; }

GdiObjects CountGdiObjects() {
  GdiObjects objects;
  if (!GdiCountIsHandleScan()) {
    objects.total = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    return objects;
  }
  for (std::uintptr_t slot = 1; slot < GdiHandleSlots; ++slot) {
    const DWORD type = GetObjectType(reinterpret_cast<HGDIOBJ>(slot));
    if (type == 0 || BelongsToWindowManager(type)) continue;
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
