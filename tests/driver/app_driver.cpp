#include "app_driver.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "utf8_text.h"

namespace {

struct WindowSearch {
  const wchar_t* className;
  DWORD processId;  // 0: any
  bool shownOnly;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<WindowSearch*>(parameter);
  wchar_t className[256] = {};
  GetClassNameW(window, className, 256);
  if (wcscmp(className, search->className) != 0) return TRUE;
  if (search->shownOnly && !IsWindowVisible(window)) return TRUE;
  if (search->processId != 0) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId) return TRUE;
  }
  search->found.push_back(window);
  return TRUE;
}

std::wstring QuenmoExeFromEnvironment() {
  const char* linuxPath = std::getenv("QUENMO_EXE");
  return linuxPath == nullptr ? std::wstring() : WindowsPathOf(linuxPath);
}

void SendMouse(DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

// Absolute mouse coordinates run from 0 to 65535 over the virtual screen
// (every monitor; with MOUSEEVENTF_VIRTUALDESK), from its left or top edge.
// The value given is that of the pixel's centre, which every way of mapping
// it back (Wine's cuts it down from the 65536ths of the screen's size) takes
// to the same pixel, also on a screen 1824 pixels wide.
LONG AbsoluteCoordinate(int pixel, int screenStart, int screenSize) {
  return static_cast<LONG>((2LL * (pixel - screenStart) + 1) * 65536 / (2LL * screenSize));
}

void SendKey(WORD virtualKey, bool release) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof input);
}

}  // namespace

bool RunningUnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    if (condition()) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(10);
  }
}

std::vector<HWND> TopLevelWindowsOfClass(const wchar_t* className, DWORD processId, bool shownOnly) {
  WindowSearch search{className, processId, shownOnly, {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<HWND> ThreadWindowsOfClass(DWORD threadId, const wchar_t* className, bool shownOnly) {
  WindowSearch search{className, 0, shownOnly, {}};
  EnumThreadWindows(threadId, CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindTopLevelWindow(const wchar_t* className, DWORD processId) {
  const std::vector<HWND> found = TopLevelWindowsOfClass(className, processId, false);
  return found.empty() ? nullptr : found.front();
}

std::vector<HWND> FindVisibleTopLevelWindows(const wchar_t* className) {
  return TopLevelWindowsOfClass(className, 0, true);
}

HWND WaitForPopupMenu(DWORD timeoutMs) {
  HWND menu = nullptr;
  const bool shown = WaitUntil(
      [&] {
        const std::vector<HWND> menus = FindVisibleTopLevelWindows(PopupMenuClass);
        menu = menus.empty() ? nullptr : menus.front();
        return menu != nullptr;
      },
      timeoutMs);
  return shown ? menu : nullptr;
}

std::wstring WindowTitle(HWND window) {
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  return title;
}

RECT WindowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

POINT CentreOf(HWND window) {
  const RECT rect = WindowRect(window);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

RECT DesktopRect() { return WindowRect(GetDesktopWindow()); }

bool IsTopmost(HWND window) { return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

namespace {

struct WineTray {
  const wchar_t* window;
  const wchar_t* icon;
};
// Wine 8's stand-alone tray, then Wine 10's.
constexpr WineTray WineTrays[] = {
    {L"__winex11_standalone_tray", L"__winex11_tray_icon"},
    {L"Shell_TrayWnd", L"__wine_tray_icon"},
};

}  // namespace

std::vector<HWND> WineTrayIcons() {
  std::vector<HWND> icons;
  for (const WineTray& tray : WineTrays) {
    for (HWND window : FindVisibleTopLevelWindows(tray.window)) {
      for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
           child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        if (IsWindowVisible(child) && std::wstring(name) == tray.icon) icons.push_back(child);
      }
    }
  }
  return icons;
}

HWND WineTrayIcon() {
  const std::vector<HWND> icons = WineTrayIcons();
  return icons.empty() ? nullptr : icons.front();
}

testing::AssertionResult ClickTrayIcon(HWND clock, MouseButton button, POINT* cursor) {
  constexpr UINT TrayCallbackMessage = WM_USER + 10;
  constexpr WPARAM ClockTrayIconId = 600;
  const bool left = button == MouseButton::Left;
  if (RunningUnderWine()) {
    HWND icon = nullptr;
    if (!WaitUntil(
            [&] {
              return (icon = WineTrayIcon()) != nullptr;
            },
            3000)) {
      std::string looked;
      for (const WineTray& tray : WineTrays)
        looked += std::string(looked.empty() ? "" : ", ") + Utf8(tray.icon) + " in " + Utf8(tray.window);
      return testing::AssertionFailure() << "no tray icon to click: no visible window " << looked;
    }
    std::printf("tray: a real click on the icon in Wine's tray window\n");
    const POINT centre = CentreOf(icon);
    if (cursor != nullptr) *cursor = centre;
    return left ? LeftClickAt(centre.x, centre.y) : RightClickAt(centre.x, centre.y);
  }
  std::printf("tray: the icon has no window to click on Windows; the callback messages are posted\n");
  if (cursor != nullptr) GetCursorPos(cursor);
  PostMessageW(clock, TrayCallbackMessage, ClockTrayIconId, left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN);
  PostMessageW(clock, TrayCallbackMessage, ClockTrayIconId, left ? WM_LBUTTONUP : WM_RBUTTONUP);
  return testing::AssertionSuccess();
}

std::wstring WineStandardErrorLog() {
  const char* linuxPath = std::getenv("QUENMO_STANDARD_ERROR_LOG");
  return linuxPath == nullptr ? std::wstring() : WindowsPathOf(linuxPath);
}

bool ShellHoldsTrayIcon(HWND window, UINT id) {
  NOTIFYICONDATAW record{};
  record.cbSize = NOTIFYICONDATAW_V3_SIZE;
  record.hWnd = window;
  record.uID = id;
  return Shell_NotifyIconW(NIM_MODIFY, &record) != FALSE;
}

// ---- ClockProcess -----------------------------------------------------------

// The orderly way first: a killed clock leaves its tray icon behind for the
// next test to find.
ClockProcess::~ClockProcess() {
  if (Running()) {
    if (HWND clock = ClockWindow()) PostMessageW(clock, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_, 5000) != WAIT_OBJECT_0) {
      TerminateProcess(process_, 99);
      WaitForSingleObject(process_, 5000);
    }
  }
  CloseHandle(process_);
}

bool ClockProcess::Running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

std::optional<DWORD> ClockProcess::WaitForExit(DWORD timeoutMs) {
  if (WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return code;
}

HWND ClockProcess::WaitForClockWindow(DWORD timeoutMs) const {
  HWND clock = nullptr;
  const bool shown = WaitUntil(
      [&] {
        clock = ClockWindow();
        if (clock == nullptr || !IsWindowVisible(clock)) return false;
        const RECT rect = WindowRect(clock);
        return rect.right > rect.left && rect.bottom > rect.top;
      },
      timeoutMs);
  return shown ? clock : nullptr;
}

// ---- ClockInstall -----------------------------------------------------------

ClockInstall::ClockInstall(const std::wstring& subfolder)
    : folder_(L"quenmo-e2e"), exeFolder_(folder_.path()) {
  for (std::size_t from = 0; from < subfolder.size();) {
    const std::size_t end = std::min(subfolder.find(L'\\', from), subfolder.size());
    exeFolder_ += L"\\" + subfolder.substr(from, end - from);
    CreateDirectoryW(exeFolder_.c_str(), nullptr);
    from = end + 1;
  }
  exePath_ = exeFolder_ + L"\\quenmo.exe";
  iniPath_ = exeFolder_ + L"\\quenmo.ini";
  const std::wstring source = QuenmoExeFromEnvironment();
  copied_ = !source.empty() && CopyFileW(source.c_str(), exePath_.c_str(), FALSE) != 0;
}

namespace {

// This process's environment with WINEDEBUG replaced, as a block for
// CreateProcessW (CREATE_UNICODE_ENVIRONMENT).
std::wstring EnvironmentWithWineDebug(const std::wstring& channels) {
  std::wstring block;
  wchar_t* const strings = GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1)
    if (_wcsnicmp(entry, L"WINEDEBUG=", 10) != 0) block.append(entry).push_back(L'\0');
  FreeEnvironmentStringsW(strings);
  block.append(L"WINEDEBUG=" + channels).push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

}  // namespace

std::unique_ptr<ClockProcess> ClockInstall::Start(const StartOptions& options) const {
  std::wstring commandLine = L"\"" + exePath_ + L"\"";
  if (!options.arguments.empty()) commandLine += L" " + options.arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (options.showCommand) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = *options.showCommand;
  }
  std::wstring environment =
      options.wineDebug.empty() ? std::wstring() : EnvironmentWithWineDebug(options.wineDebug);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(exePath_.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                      environment.empty() ? 0 : CREATE_UNICODE_ENVIRONMENT,
                      environment.empty() ? nullptr : environment.data(), exeFolder_.c_str(), &startup,
                      &process))
    return nullptr;
  CloseHandle(process.hThread);
  return std::make_unique<ClockProcess>(process.hProcess, process.dwProcessId);
}

// ---- ScreenShot -------------------------------------------------------------

COLORREF ScreenShot::At(int x, int y) const {
  const int column = x - area_.left;
  const int row = y - area_.top;
  if (column < 0 || row < 0 || column >= image_.width() || row >= image_.height()) return CLR_INVALID;
  return image_.at(column, row);
}

int ScreenShot::Count(COLORREF colour) const { return Count(colour, area_); }

int ScreenShot::Count(COLORREF colour, const RECT& part) const {
  int count = 0;
  for (int y = part.top; y < part.bottom; ++y)
    for (int x = part.left; x < part.right; ++x)
      if (At(x, y) == colour) ++count;
  return count;
}

bool ScreenShot::SaveBmp(const std::wstring& path) const {
  return image_.width() > 0 && image_.height() > 0 && image_.SaveBmp(path.c_str());
}

void SaveShotIfAsked(const RECT& area, const wchar_t* name) {
  const char* folder = std::getenv("QUENMO_E2E_SHOTS");
  if (folder == nullptr) return;
  Sleep(200);  // painted
  ScreenShot(area).SaveBmp(WindowsPathOf(folder) + L"\\" + name + L".bmp");
}

// ---- Mouse and keyboard -----------------------------------------------------

namespace {

void SendMoveTo(int x, int y) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx =
      AbsoluteCoordinate(x, GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN));
  input.mi.dy =
      AbsoluteCoordinate(y, GetSystemMetrics(SM_YVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  SendInput(1, &input, sizeof input);
}

bool CursorIsAt(int x, int y) {
  POINT cursor{};
  GetCursorPos(&cursor);
  return cursor.x == x && cursor.y == y;
}

// The point the cursor can reach nearest to x, y: the virtual screen's (with
// one monitor, the primary screen's).
POINT OnScreen(int x, int y) {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return {std::clamp(x, left, left + GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1),
          std::clamp(y, top, top + GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1)};
}

std::string DescribeCursor() {
  POINT cursor{};
  GetCursorPos(&cursor);
  return std::to_string(cursor.x) + ", " + std::to_string(cursor.y);
}

}  // namespace

// Wine on Xvfb now and then takes an injected move back: a late pointer event
// from the X server puts the cursor where the previous move had left it. The
// move is sent again until the cursor stays where it was put, as a hand
// would move on until it is there, for MoveTimeoutMs at most. The cursor
// counts as staying once it has been there for MoveSettleMs: on a machine
// busy on every core the late event came more than 40 ms after the move,
// and took a click that followed back to the previous spot.
constexpr DWORD MoveTimeoutMs = 3000;
constexpr DWORD MoveSettleMs = 150;

testing::AssertionResult MoveMouseTo(int x, int y) {
  const POINT wanted = OnScreen(x, y);
  const ULONGLONG deadline = GetTickCount64() + MoveTimeoutMs;
  int moves = 0;
  do {
    ++moves;
    SendMoveTo(wanted.x, wanted.y);
    if (!WaitUntil(
            [&] {
              return CursorIsAt(wanted.x, wanted.y);
            },
            200))
      continue;
    Sleep(MoveSettleMs);
    if (CursorIsAt(wanted.x, wanted.y)) return testing::AssertionSuccess();
  } while (GetTickCount64() < deadline);
  return testing::AssertionFailure() << "the cursor did not stay at " << wanted.x << ", " << wanted.y
                                     << " after " << moves << " moves in " << MoveTimeoutMs / 1000
                                     << " s: it is at " << DescribeCursor();
}

void LeftButtonDown() { SendMouse(MOUSEEVENTF_LEFTDOWN); }
void LeftButtonUp() { SendMouse(MOUSEEVENTF_LEFTUP); }

namespace {

// Moves the cursor to x, y and presses and releases a button there. The
// click lands where the cursor is when the button goes down; a cursor taken
// away meanwhile may have taken the click elsewhere, and the failure says so.
testing::AssertionResult ClickAt(int x, int y, DWORD down, DWORD up, const char* button, DWORD heldMs) {
  SetCursorPos(x, y);
  if (testing::AssertionResult moved = MoveMouseTo(x, y); !moved)
    return testing::AssertionFailure()
           << "no " << button << " click at " << x << ", " << y << ": " << moved.message();
  SendMouse(down);
  if (heldMs > 0) Sleep(heldMs);
  SendMouse(up);
  const POINT spot = OnScreen(x, y);
  if (!CursorIsAt(spot.x, spot.y))
    return testing::AssertionFailure() << "the " << button << " click at " << x << ", " << y
                                       << " may have landed elsewhere: the cursor is at " << DescribeCursor();
  return testing::AssertionSuccess();
}

}  // namespace

testing::AssertionResult LeftClickAt(int x, int y) {
  return ClickAt(x, y, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, "left", 0);
}

// The right button is held for 100 ms, as a hand holds it. On Wine's tray
// window the press gives the tray the foreground and the clock takes it
// back for the menu it opens at the release; when the X server's news of
// the first change reaches the clock after the second, Wine ends the menu
// (WM_CANCELMODE) just after it opened. A release right after the press
// made that happen in about one click of fifteen.
constexpr DWORD RightButtonHeldMs = 100;

testing::AssertionResult RightClickAt(int x, int y) {
  return ClickAt(x, y, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, "right", RightButtonHeldMs);
}

void PressKeys(const std::vector<WORD>& virtualKeys) {
  for (WORD key : virtualKeys) SendKey(key, false);
  for (auto key = virtualKeys.rbegin(); key != virtualKeys.rend(); ++key) SendKey(*key, true);
}

bool WaitForWindowAt(HWND window, int left, int top, DWORD timeoutMs) {
  return WaitUntil(
      [&] {
        const RECT rect = WindowRect(window);
        return rect.left == left && rect.top == top;
      },
      timeoutMs);
}
