#include "dialog_controls.h"

#include <cstring>

#include "app_driver.h"

namespace {

struct DialogSearch {
  DWORD processId;
  const std::wstring* caption;
  HWND found;
};

BOOL CALLBACK MatchDialog(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<DialogSearch*>(lParam);
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->processId && IsWindowVisible(window) && std::wcscmp(className, L"#32770") == 0 &&
      WindowTitle(window) == *search->caption) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND WaitForDialog(DWORD processId, const std::wstring& caption, DWORD timeoutMs) {
  DialogSearch search{processId, &caption, nullptr};
  WaitUntil(
      [&] {
        EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      },
      timeoutMs);
  return search.found;
}

std::wstring ControlText(HWND control) {
  // One message with a buffer larger than any text here: asking for the
  // length first would race with a text that changes in between.
  std::wstring text(1 << 16, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_NORMAL, 2000, &copied))
    return {};
  text.resize(copied);
  return text;
}

std::vector<std::wstring> ComboBoxEntries(HWND comboBox) {
  std::vector<std::wstring> entries;
  const LRESULT count = SendMessageW(comboBox, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendMessageW(comboBox, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (length < 0) break;
    std::wstring entry(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied =
        SendMessageW(comboBox, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry.data()));
    entry.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    entries.push_back(entry);
  }
  return entries;
}

HWND FocusIn(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

void TypeText(const std::wstring& text) {
  for (const wchar_t c : text) {
    INPUT input[2] = {};
    for (INPUT& one : input) {
      one.type = INPUT_KEYBOARD;
      one.ki.wScan = c;
      one.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    input[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
  }
}

POINT CentreOf(HWND window) {
  const RECT rect = WindowRect(window);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

std::optional<POINT> CloseBoxOf(HWND window) {
  const RECT rect = WindowRect(window);
  const int y0 = rect.top + 2;
  for (int y = y0; y < y0 + 40 && y < rect.bottom; y += 2) {
    for (int x = rect.right - 3; x > rect.right - 80 && x > rect.left; x -= 2) {
      DWORD_PTR hit = 0;
      if (SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_NORMAL, 2000, &hit) &&
          hit == HTCLOSE)
        return POINT{x, y};
    }
  }
  return std::nullopt;
}

RECT RectInParent(HWND window) {
  RECT rect = WindowRect(window);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

namespace {

// An empty DLGTEMPLATEEX with a font: WORD-aligned fields as the dialog
// manager reads them.
std::vector<WORD> FontOnlyTemplate(const std::wstring& face, WORD points) {
  std::vector<WORD> t;
  auto dword = [&](DWORD value) {
    t.push_back(LOWORD(value));
    t.push_back(HIWORD(value));
  };
  t.push_back(1);       // dlgVer
  t.push_back(0xFFFF);  // signature
  dword(0);             // helpID
  dword(0);             // exStyle
  dword(WS_POPUP | DS_SETFONT | DS_FIXEDSYS);
  t.push_back(0);                              // no controls
  for (int i = 0; i < 4; ++i) t.push_back(0);  // x, y, cx, cy
  t.push_back(0);                              // no menu
  t.push_back(0);                              // standard class
  t.push_back(0);                              // no title
  t.push_back(points);
  t.push_back(FW_NORMAL);
  t.push_back(MAKEWORD(FALSE, DEFAULT_CHARSET));  // italic, charset
  for (const wchar_t c : face) t.push_back(c);
  t.push_back(0);
  return t;
}

INT_PTR CALLBACK NoDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

RECT DialogUnitsToPixels(const RECT& units, const std::wstring& face, WORD points) {
  const std::vector<WORD> dialogTemplate = FontOnlyTemplate(face, points);
  HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                           reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate.data()), nullptr,
                                           NoDialogProc, 0);
  RECT pixels = units;
  if (dialog == nullptr || !MapDialogRect(dialog, &pixels)) pixels = RECT{-1, -1, -1, -1};
  if (dialog != nullptr) DestroyWindow(dialog);
  return pixels;
}
