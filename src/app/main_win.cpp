// Process entry: refuses a second instance, creates the hidden owner window
// and the clock window, has the settings place and show the clock, starts the
// render thread, opens the clock to its commands, runs the UI thread's
// message loop and, however the loop ended, sees the clock ended.

#include "app/app_icon_win.h"
#include "app/clock_render_thread_win.h"
#include "app/clock_startup_win.h"
#include "app/clock_window_win.h"
#include "app/shell_state_win.h"
#include "base/guarded_procedures_win.h"
#include "base/late_bound_win.h"
#include "frames/render_signals_win.h"
#include "res/resource.h"
#include "res/user_texts_win.h"
#include "screen/window_dpi_win.h"

namespace {

// A second instance recognises the first by this class.
constexpr wchar_t OwnerWindowClassName[] = L"Quenmo_class";

constexpr int ExitAlreadyRunning = 1;
constexpr int ExitNoWindowClass = 1;
constexpr int ExitNoWindow = 2;
constexpr int ExitNoRenderThread = 3;
constexpr int ExitOrderly = 0;

// Start-up failures are shown without an owner: no window of ours is shown yet.
int FailStartup(TextId text, int exitCode) {
  StartCommonControls();
  MessageBoxW(nullptr, UserTextW(text), UserTextW(TextId::AppTitle), MB_OK);
  return exitCode;
}

// The owner window is never shown; its destruction ends the message loop.
// It is a top-level window of its own, so what asks the process's windows
// to end reaches it too, maybe before the clock window (taskkill closes
// every one of them in an order of its own): the clock then ends as it does
// for the same request to the clock window, and its end destroys this one.
LRESULT HandleOwnerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      EndClock(ClockEnd::CloseRequest);
      return 0;
    case WM_ENDSESSION:
      if (wParam) EndClock(ClockEnd::SessionEnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK OwnerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return GuardedWindowProc<HandleOwnerMessage>(window, message, wParam, lParam);
}

// The owner class's icon, for the rest of the process; no small icon of its own.
ClassIcons ownerClassIcons;

bool RegisterOwnerWindowClass() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = OwnerWindowProc;
  windowClass.hInstance = appInstance;
  windowClass.lpszClassName = OwnerWindowClassName;
  return RegisterClassWithAppIcon(windowClass, ownerClassIcons, false);
}

HWND CreateOwnerWindow() {
  return CreateWindowExW(0, OwnerWindowClassName, UserTextW(TextId::AppTitle), 0, 0, 0, 0, 0, nullptr,
                         nullptr, appInstance, nullptr);
}

// An accelerator goes to the window of its message, so Alt+? and Alt+/ work
// while the clock window has the focus. Runs until a quit message comes: the
// one the owner window's destruction posts, or one posted from elsewhere.
void RunMessageLoop(HACCEL accelerators) {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0)) {
    if (TranslateAcceleratorW(message.hwnd, accelerators, &message) == 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

// The render thread uses objects with static lifetime (the settings, the
// renderer and its lock, the clock text), whose destructors run when
// wWinMain returns. The clock's end has waited for it; should it still run
// (it did not end in time), the process ends here instead: ExitProcess stops
// the other threads before anything is torn down, and skips the run-time's
// destructors.
int ExitAfterRenderThread() {
  if (ClockRenderThread() != nullptr) ExitProcess(static_cast<UINT>(ExitOrderly));
  return ExitOrderly;
}

}  // namespace

// The command line and the show command are not read: the settings alone
// decide where and how the clock appears. What a failed step has already made
// stays; the process ends with the return.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // First of all: every DLL loaded by name from here on, by this program or
  // by a system DLL on its behalf (uxtheme.dll, version.dll and the like),
  // comes from the system folder, never from the folder the exe was started
  // from, where whoever could put a file beside it (a downloads folder)
  // could plant one. What the exe imports was loaded before this line; it
  // imports only known DLLs, and reaches every other DLL through
  // late_bound_win.h.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  appInstance = instance;
  if (FindWindowW(OwnerWindowClassName, nullptr) != nullptr)
    return FailStartup(TextId::AlreadyRunning, ExitAlreadyRunning);

  if (!RegisterOwnerWindowClass()) return FailStartup(TextId::ClassRegistrationFailed, ExitNoWindowClass);
  ownerWindow = CreateOwnerWindow();
  if (ownerWindow == nullptr) return FailStartup(TextId::WindowCreationFailed, ExitNoWindow);

  if (!RegisterClockWindowClass()) return FailStartup(TextId::ClassRegistrationFailed, ExitNoWindowClass);
  clockWindow = CreateClockWindow(ownerWindow);
  if (clockWindow == nullptr) return FailStartup(TextId::WindowCreationFailed, ExitNoWindow);

  ApplyClockSettingsFile(clockWindow);
  // The render thread makes the font and scales the margins at the DPI of
  // the monitor the window has been placed on.
  renderSignals.windowDpi.store(WindowDpi(clockWindow), std::memory_order_release);
  if (!StartClockRenderThread()) return FailStartup(TextId::ThreadCreationFailed, ExitNoRenderThread);
  FinishClockStartup();

  RunMessageLoop(LoadAcceleratorsW(appInstance, MAKEINTRESOURCEW(IDA_QUENMO)));
  // Nothing when the clock has ended already; after a quit message from
  // elsewhere it ends now, as a close request would end it.
  EndClock(ClockEnd::CloseRequest);
  return ExitAfterRenderThread();
}
