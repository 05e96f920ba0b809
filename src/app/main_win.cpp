// Process entry: refuses a second instance, creates the hidden owner window
// and the clock window, has the settings place and show the clock, starts the
// render thread, opens the clock to its commands and runs the UI thread's
// message loop.

#include "app/app_icon_win.h"
#include "app/clock_window_win.h"
#include "app/shell_state_win.h"
#include "display/clock_renderer_win.h"
#include "display/render_signals_win.h"
#include "display/render_thread_win.h"
#include "display/window_dpi_win.h"
#include "guarded_procedures_win.h"
#include "late_bound_win.h"
#include "res/app_title.h"
#include "res/resource.h"
#include "settings/settings_ini_win.h"
#include "settings/shared_settings_win.h"

namespace {

// A second instance recognises the first by this class.
constexpr wchar_t OwnerWindowClassName[] = L"Quenmo_class";

constexpr wchar_t AlreadyRunningText[] = L"もうすでに起動しています！";
constexpr wchar_t ClassRegistrationFailedText[] = L"ウィンドウクラスの登録に失敗しました！";
constexpr wchar_t WindowCreationFailedText[] = L"ウィンドウの作成に失敗しました！";
constexpr wchar_t ThreadCreationFailedText[] = L"マルチスレッドの作成に失敗しました！";

constexpr int ExitAlreadyRunning = 1;
constexpr int ExitNoWindowClass = 1;
constexpr int ExitNoWindow = 2;
constexpr int ExitNoRenderThread = 3;

// Start-up failures are shown without an owner: no window of ours is shown yet.
int FailStartup(const wchar_t* text, int exitCode) {
  MessageBoxW(nullptr, text, AsWide(AppTitle), MB_OK);
  return exitCode;
}

// The owner window is never shown; its destruction ends the message loop.
LRESULT HandleOwnerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK OwnerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return GuardedWindowProc<HandleOwnerMessage>(window, message, wParam, lParam);
}

bool RegisterOwnerWindowClass() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = OwnerWindowProc;
  windowClass.hInstance = appInstance;
  windowClass.hIcon = LoadAppIcon();
  windowClass.lpszClassName = OwnerWindowClassName;
  return RegisterClassExW(&windowClass) != 0;
}

HWND CreateOwnerWindow() {
  return CreateWindowExW(0, OwnerWindowClassName, AsWide(AppTitle), 0, 0, 0, 0, 0, nullptr, nullptr,
                         appInstance, nullptr);
}

// The clock's render thread works with the process's own instances. Static:
// the thread reads it until it ends.
RenderThreadContext clockRenderContext{};

// The thread runs at once; null when it could not be created.
HANDLE StartRenderThread() {
  clockRenderContext = {clockWindow, &clockRenderer, &renderSignals, &sharedSettings};
  return CreateThread(nullptr, 0, RenderThreadWithContext, &clockRenderContext, 0, nullptr);
}

// Longer than the longest frame (one second at 1 frame a second, plus the
// drawing), short enough that a stuck thread cannot keep the process alive.
constexpr DWORD RenderThreadEndWaitMs = 3000;

// The render thread uses objects with static lifetime (the settings, the
// renderer and its lock, the clock text). Returning from wWinMain runs their
// destructors while the thread may still be mid-frame, so the thread is
// allowed to finish the frame in progress first: it has seen stopRequested
// and never waits for this thread. Should it not end in time, the process
// ends here: ExitProcess stops the other threads before anything is torn
// down, and skips the run-time's destructors.
int EndAfterRenderThread(HANDLE renderThread, int exitCode) {
  renderSignals.stopRequested.store(true, std::memory_order_release);  // already set by an orderly close
  const DWORD waited = WaitForSingleObject(renderThread, RenderThreadEndWaitMs);
  CloseHandle(renderThread);
  if (waited != WAIT_OBJECT_0) ExitProcess(static_cast<UINT>(exitCode));
  return exitCode;
}

// An accelerator goes to the window of its message, so Alt+? and Alt+/ work
// while the clock window has the focus. Returns the quit message's code.
int RunMessageLoop(HACCEL accelerators) {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0)) {
    if (TranslateAcceleratorW(message.hwnd, accelerators, &message) == 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return static_cast<int>(message.wParam);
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
  // The manifest asks for Common Controls 6; registering its standard
  // classes makes the dialogs' buttons, edits and lists the themed ones.
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  LateInitCommonControlsEx(&controls);
  if (FindWindowW(OwnerWindowClassName, nullptr) != nullptr)
    return FailStartup(AlreadyRunningText, ExitAlreadyRunning);

  if (!RegisterOwnerWindowClass()) return FailStartup(ClassRegistrationFailedText, ExitNoWindowClass);
  ownerWindow = CreateOwnerWindow();
  if (ownerWindow == nullptr) return FailStartup(WindowCreationFailedText, ExitNoWindow);

  if (!RegisterClockWindowClass()) return FailStartup(ClassRegistrationFailedText, ExitNoWindowClass);
  clockWindow = CreateClockWindow(ownerWindow);
  if (clockWindow == nullptr) return FailStartup(WindowCreationFailedText, ExitNoWindow);

  LoadSettings(clockWindow);  // places, orders and shows the clock window
  // The render thread makes the font and scales the margins at the DPI of
  // the monitor the window has been placed on.
  renderSignals.windowDpi.store(WindowDpi(clockWindow), std::memory_order_release);
  const HANDLE renderThread = StartRenderThread();
  if (renderThread == nullptr) return FailStartup(ThreadCreationFailedText, ExitNoRenderThread);
  FinishClockStartup();

  const int exitCode = RunMessageLoop(LoadAcceleratorsW(appInstance, MAKEINTRESOURCEW(IDA_QUENMO)));
  return EndAfterRenderThread(renderThread, exitCode);
}
