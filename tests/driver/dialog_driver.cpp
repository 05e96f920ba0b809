#include "dialog_driver.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "app_driver.h"

namespace {

struct OwnedSearch {
  HWND owner;
  HWND found;
};

BOOL CALLBACK CheckOwned(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<OwnedSearch*>(parameter);
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
  if (GetWindow(window, GW_OWNER) != search->owner) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

HWND FindOwnedDialog(HWND owner) {
  OwnedSearch search{owner, nullptr};
  EnumWindows(CheckOwned, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForOwnedDialog(HWND owner, DWORD timeoutMs) {
  HWND dialog = nullptr;
  WaitUntil([&] { return (dialog = FindOwnedDialog(owner)) != nullptr; }, timeoutMs);
  return dialog;
}

bool WaitUntilClosed(HWND window, DWORD timeoutMs) {
  return WaitUntil([&] { return !IsWindow(window); }, timeoutMs);
}

void SetControlText(HWND control, const std::wstring& text) {
  SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool IsChecked(HWND checkBox) { return SendMessageW(checkBox, BM_GETCHECK, 0, 0) == BST_CHECKED; }

RECT ControlRectInDialog(HWND dialog, HWND control) {
  RECT rect = WindowRect(control);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

HWND OpenFromClockMenu(HWND clock, WORD mnemonicKey, DWORD timeoutMs) {
  const RECT rect = WindowRect(clock);
  RightClickAt(rect.left + 10, (rect.top + rect.bottom) / 2);
  if (!WaitUntil([] { return !FindVisibleTopLevelWindows(PopupMenuClass).empty(); }, timeoutMs))
    return nullptr;
  PressKeys({mnemonicKey});
  return WaitForOwnedDialog(clock, timeoutMs);
}

std::optional<POINT> CloseBoxPoint(HWND window) {
  const RECT rect = WindowRect(window);
  const int captionHeight = GetSystemMetrics(SM_CYCAPTION);
  RECT box{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
  for (int y = rect.top; y < rect.top + 2 * captionHeight; y += 2)
    for (int x = rect.right - 1; x > rect.right - 4 * captionHeight; x -= 2) {
      if (SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) != HTCLOSE) continue;
      box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x),
                 std::max<LONG>(box.bottom, y)};
    }
  if (box.left > box.right) return std::nullopt;
  return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

void SaveWindowShotIfAsked(HWND window, const wchar_t* name) {
  const char* folder = std::getenv("QUENMO_E2E_SHOTS");
  if (folder == nullptr) return;
  Sleep(200);  // painted
  ScreenShot(WindowRect(window)).SaveBmp(WindowsPathOf(folder) + L"\\" + name + L".bmp");
}

void ClickControl(HWND control) {
  const RECT rect = WindowRect(control);
  LeftClickAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

