#pragma once

// Drives the real quenmo.exe the way a person would: starts it from a folder
// of its own (with or without a prepared INI beside it), finds its windows by
// class, reads titles and screen pixels, moves and clicks the real mouse and
// presses keys, and takes the exit code. Every process it starts is killed
// when its object goes away (closed the orderly way, killed if that fails),
// so a failed test leaves no clock behind.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/win32.h"
#include "screen_pixels.h"
#include "test_files.h"

inline constexpr wchar_t OwnerWindowClass[] = L"Quenmo_class";
inline constexpr wchar_t ClockWindowClass[] = L"Quenmo_window_class";
inline constexpr wchar_t PopupMenuClass[] = L"#32768";
inline constexpr wchar_t DialogClass[] = L"#32770";  // dialogs and message boxes
inline constexpr wchar_t AppTitleText[] = L"Quenmo - ver 2025.09 GDI";

// True under Wine (its ntdll exports wine_get_version), where a few checks
// expect what Wine does instead of what Windows does; each says so.
bool RunningUnderWine();

// Polls every 10 ms until condition() holds or timeoutMs have passed.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs);

// Every top-level window of the class, in Z order, shown or not (shownOnly:
// shown ones only): of the process (0 = any process), or of the thread.
std::vector<HWND> TopLevelWindowsOfClass(const wchar_t* className, DWORD processId, bool shownOnly);
std::vector<HWND> ThreadWindowsOfClass(DWORD threadId, const wchar_t* className, bool shownOnly);
// The first visible-or-not top-level window of the class owned by the process
// (0 = any process), or null.
HWND FindTopLevelWindow(const wchar_t* className, DWORD processId = 0);
// Every visible top-level window of the class, in Z order.
std::vector<HWND> FindVisibleTopLevelWindows(const wchar_t* className);
// The first visible popup menu ("#32768") once one shows, or null after timeoutMs.
HWND WaitForPopupMenu(DWORD timeoutMs = 3000);

std::wstring WindowTitle(HWND window);
RECT WindowRect(HWND window);
// The centre of a window on the screen.
POINT CentreOf(HWND window);
RECT DesktopRect();
bool IsTopmost(HWND window);

// Wine without a desktop shows the notification area as a small window of
// its own, visible while it holds an icon, with one child window per icon:
// Wine 8's "__winex11_standalone_tray" with "__winex11_tray_icon" children,
// Wine 10's "Shell_TrayWnd" with "__wine_tray_icon" children. The icons'
// windows shown there, in order (none: no icon shown, or not Wine; Windows
// draws its icons inside the taskbar's toolbar, with no window of their own).
std::vector<HWND> WineTrayIcons();
// The first of them, or null.
HWND WineTrayIcon();

// A click on the clock's tray icon. Under Wine a real one, on the icon in
// Wine's tray window once it shows (3 s at most); without one the click
// fails, naming the tray windows it looked for. On Windows, where the icon
// has no window to find, the callback messages the shell would send for it
// are posted to the clock. It prints which of the two it took, and where the
// cursor stood (the click's point under Wine) goes to *cursor.
enum class MouseButton { Left, Right };
// Use it as ASSERT_TRUE(ClickTrayIcon(...)); a click that did not land fails.
[[nodiscard]] testing::AssertionResult ClickTrayIcon(HWND clock, MouseButton button, POINT* cursor = nullptr);

// Whether the shell holds the tray icon that window added with that id,
// asked with a change of nothing (NIM_MODIFY without flags), which the shell
// refuses for an icon it does not hold. Under Wine an icon also goes when
// its window is destroyed; on Windows it stays on after its program has
// ended, until the mouse passes over it.
bool ShellHoldsTrayIcon(HWND window, UINT id);

// One process of quenmo.exe.
class ClockProcess {
 public:
  ClockProcess(HANDLE process, DWORD id) : process_(process), id_(id) {}
  ~ClockProcess();  // closes it, or kills it, if it still runs
  ClockProcess(const ClockProcess&) = delete;
  ClockProcess& operator=(const ClockProcess&) = delete;

  DWORD id() const { return id_; }
  bool Running() const;
  // The exit code, or nothing when the process still runs after timeoutMs.
  std::optional<DWORD> WaitForExit(DWORD timeoutMs);

  // The process's clock window once it is visible and has its size from the
  // first fit (non-empty), or null when it is not so after timeoutMs.
  HWND WaitForClockWindow(DWORD timeoutMs = 10000) const;
  HWND OwnerWindow() const { return FindTopLevelWindow(OwnerWindowClass, id_); }
  HWND ClockWindow() const { return FindTopLevelWindow(ClockWindowClass, id_); }

 private:
  HANDLE process_;
  DWORD id_;
};

// How a process is started: its command-line arguments after the program
// name, and the show command handed over in STARTUPINFO (none: the default).
// Under Wine also the debug channels it runs with (WINEDEBUG, for example
// "-all,fixme+msg"; empty: this process's). Wine writes their lines to the
// standard error of the Linux process, which a process started from here
// shares with this one (see WineStandardErrorLog).
struct StartOptions {
  std::wstring arguments = {};
  std::optional<WORD> showCommand = {};
  std::wstring wineDebug = {};
};

// The file that this test's standard error goes to, where tools/wine-exec-no-crash
// keeps it (QUENMO_STANDARD_ERROR_LOG), with the lines of every process started
// from here; empty when the test runs otherwise.
std::wstring WineStandardErrorLog();

// A fresh folder holding a copy of the exe named by QUENMO_EXE (a Linux path)
// as quenmo.exe; its INI is quenmo.ini beside it. With a subfolder (a
// relative path, levels separated by backslashes) the exe goes into that
// folder inside the fresh one, made level by level.
class ClockInstall {
 public:
  explicit ClockInstall(const std::wstring& subfolder = L"");
  const std::wstring& Folder() const { return exeFolder_; }
  const std::wstring& ExePath() const { return exePath_; }
  const std::wstring& IniPath() const { return iniPath_; }
  bool CopiedExe() const { return copied_; }

  std::unique_ptr<ClockProcess> Start(const StartOptions& options = {}) const;

 private:
  ScratchFolder folder_;
  std::wstring exeFolder_;
  std::wstring exePath_;
  std::wstring iniPath_;
  bool copied_ = false;
};

// A copy of part of the screen, read in one transfer (CaptureScreen), looked
// at in screen coordinates.
class ScreenShot {
 public:
  explicit ScreenShot(const RECT& area) : area_(area), image_(CaptureScreen(area)) {}
  // Screen coordinates; CLR_INVALID outside the area.
  COLORREF At(int x, int y) const;
  const RECT& area() const { return area_; }
  // How many pixels of the area (or of a sub-rectangle) have this colour.
  int Count(COLORREF colour) const;
  int Count(COLORREF colour, const RECT& part) const;
  // Writes a BMP, for a look when a test fails.
  bool SaveBmp(const std::wstring& path) const;

 private:
  RECT area_;
  PixelImage image_;
};

// When QUENMO_E2E_SHOTS names a folder (a Linux or a Windows path), saves a
// shot of the area there as <name>.bmp, a moment after the call so that what
// just opened is painted, for a person to look at its Japanese texts.
void SaveShotIfAsked(const RECT& area, const wchar_t* name);

// The real mouse and keyboard, through SendInput. The cursor is placed with
// SetCursorPos; moves while a button is held go through SendInput too, so
// the window under the cursor sees WM_MOUSEMOVE as from a person's hand.
// A move is sent again until the cursor stays where it was put; after 3 s
// the failure says where it is instead. A click is made only once the
// cursor is there, and fails when the cursor has left the spot afterwards
// (the click may have landed elsewhere). Use them as
// ASSERT_TRUE(LeftClickAt(x, y)).
[[nodiscard]] testing::AssertionResult MoveMouseTo(int x, int y);
void LeftButtonDown();
void LeftButtonUp();
// The right button is held for 100 ms between its press and its release,
// as a hand holds it (app_driver.cpp says why).
[[nodiscard]] testing::AssertionResult RightClickAt(int x, int y);
[[nodiscard]] testing::AssertionResult LeftClickAt(int x, int y);
// Presses and releases the keys in order (modifiers first), then releases
// them in reverse order.
void PressKeys(const std::vector<WORD>& virtualKeys);

// Waits until the window's position is the expected one (moves from another
// process arrive asynchronously).
bool WaitForWindowAt(HWND window, int left, int top, DWORD timeoutMs = 2000);
