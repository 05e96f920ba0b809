// The least a program can do to show what the clock shows at its start: the
// yardstick of tools/measure-app's start-to-first-frame ratio.
//
//   bare_window
//
// It adds a tray icon (the clock's icon 135, with the clock's resources and
// manifest linked in) and shows one borderless topmost popup in the middle of
// the screen with the clock's default text at its start, in the clock's
// default font, colours and margins with a raised edge, painted once on
// WM_PAINT. No settings file, no second window, no thread, no redrawing. It
// runs until it is closed.

#include <cstring>
#include <string>

#include "base/win32.h"
#include "render/clock_format.h"
#include "res/resource.h"
#include "settings/settings.h"
#include "time/local_time.h"

namespace {

constexpr UINT TrayCallback = WM_APP + 10;

const Settings defaults;
std::u16string text;
HFONT font = nullptr;
NOTIFYICONDATAW trayIcon{};

HICON LoadIcon16() {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_QUENMO), IMAGE_ICON,
                                       16, 16, LR_DEFAULTCOLOR));
}

void Paint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT area{};
  GetClientRect(window, &area);
  HBRUSH brush = CreateSolidBrush(defaults.BG_COLOR);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
  HGDIOBJ firstFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, defaults.TX_COLOR);
  TextOutW(dc, defaults.N_OFFSET_X / 2, defaults.N_OFFSET_Y / 2, AsWide(text.c_str()),
           static_cast<int>(text.size()));
  DrawEdge(dc, &area, EDGE_RAISED, BF_RECT);
  SelectObject(dc, firstFont);
  EndPaint(window, &paint);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      trayIcon.cbSize = sizeof trayIcon;
      trayIcon.hWnd = window;
      trayIcon.uID = 600;
      trayIcon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
      trayIcon.uCallbackMessage = TrayCallback;
      trayIcon.hIcon = LoadIcon16();
      wcscpy(trayIcon.szTip, L"bare window");
      Shell_NotifyIconW(NIM_ADD, &trayIcon);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_CLOSE:
      Shell_NotifyIconW(NIM_DELETE, &trayIcon);
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int main() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  FormatClockText(text, defaults.TIME_FORMAT,
                  LocalTime{now.wYear, now.wMonth, now.wDayOfWeek, now.wDay, now.wHour, now.wMinute,
                            now.wSecond, now.wMilliseconds});
  LOGFONTW logFont;
  static_assert(sizeof logFont == sizeof defaults.LOGFONT);
  std::memcpy(&logFont, &defaults.LOGFONT, sizeof logFont);
  font = CreateFontIndirectW(&logFont);

  HDC screen = GetDC(nullptr);
  HGDIOBJ firstFont = SelectObject(screen, font);
  SIZE extent{};
  GetTextExtentPoint32W(screen, AsWide(text.c_str()), static_cast<int>(text.size()), &extent);
  SelectObject(screen, firstFont);
  ReleaseDC(nullptr, screen);
  const int width = extent.cx + defaults.N_OFFSET_X;
  const int height = extent.cy + defaults.N_OFFSET_Y;

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hIcon = LoadIcon16();
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = L"QuenmoBareWindow";
  if (RegisterClassExW(&windowClass) == 0) return 1;
  HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, windowClass.lpszClassName, L"bare window",
                                WS_POPUP, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, nullptr, nullptr,
                                windowClass.hInstance, nullptr);
  if (window == nullptr) return 1;
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DeleteObject(font);
  return 0;
}
