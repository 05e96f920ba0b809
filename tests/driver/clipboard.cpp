#include "clipboard.h"

#include <cstddef>
#include <cstring>

#include "app_driver.h"

namespace {

// The text with its terminator in movable global memory, as the clipboard
// takes it; null when none could be had.
HGLOBAL GlobalCopy(const std::wstring& text) {
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) return nullptr;
  void* target = GlobalLock(memory);
  if (target == nullptr) {
    GlobalFree(memory);
    return nullptr;
  }
  std::memcpy(target, text.c_str(), bytes);
  GlobalUnlock(memory);
  return memory;
}

}  // namespace

bool PutTextOnClipboard(const std::wstring& text) {
  // Another window may hold the clipboard open for a moment.
  if (!WaitUntil(
          [] {
            return OpenClipboard(nullptr) != FALSE;
          },
          2000))
    return false;
  HGLOBAL memory = GlobalCopy(text);
  const bool put =
      memory != nullptr && EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  // The clipboard owns the memory once it has taken it.
  if (!put && memory != nullptr) GlobalFree(memory);
  CloseClipboard();
  return put;
}
