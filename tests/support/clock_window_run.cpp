#include "clock_window_run.h"

#include <memory>
#include <optional>

#include "app/clock_render_thread_win.h"
#include "app/clock_startup_win.h"
#include "app/clock_window_win.h"
#include "app/shell_state_win.h"
#include "app_driver.h"
#include "settings/settings_ini_win.h"
#include "settings_file.h"

namespace {

constexpr wchar_t OwnerClass[] = L"QuenmoTestClockOwner";
constexpr UINT WM_TEST_RUN = WM_APP + 50;  // lParam: a heap-held std::shared_ptr<PostedWork>
constexpr DWORD AnswerTimeoutMs = 10000;

// Work for the window's thread. The thread and the test each hold it, so a
// test that stopped waiting leaves nothing dangling behind.
struct PostedWork {
  explicit PostedWork(std::function<void()> what)
      : work(std::move(what)), done(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~PostedWork() { CloseHandle(done); }
  PostedWork(const PostedWork&) = delete;
  PostedWork& operator=(const PostedWork&) = delete;
  std::function<void()> work;
  HANDLE done;
};

LRESULT CALLBACK OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TEST_RUN: {
      using Held = std::shared_ptr<PostedWork>;
      const std::unique_ptr<Held> held(reinterpret_cast<Held*>(lParam));
      (*held)->work();
      SetEvent((*held)->done);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// Each class once per process: several runs may follow one another.
bool RegisterClasses() {
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = OwnerProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = OwnerClass;
    return RegisterClassExW(&windowClass) != 0 && RegisterClockWindowClass();
  }();
  return registered;
}

// The clock's tray icon as the shell holds it: the window and the icon's id.
void RemoveTrayIconOf(HWND clock) {
  NOTIFYICONDATAW record{};
  record.cbSize = NOTIFYICONDATAW_V3_SIZE;
  record.hWnd = clock;
  record.uID = 600;
  Shell_NotifyIconW(NIM_DELETE, &record);
}

}  // namespace

ClockWindowRun::ClockWindowRun() : ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  thread_ = CreateThread(nullptr, 0, ThreadMain, this, 0, &threadId_);
  if (thread_ == nullptr) return;
  if (WaitForSingleObject(ready_, AnswerTimeoutMs) != WAIT_OBJECT_0)
    ADD_FAILURE() << "the clock window's thread did not make its windows within 10 s";
}

DWORD WINAPI ClockWindowRun::ThreadMain(LPVOID self) {
  static_cast<ClockWindowRun*>(self)->Run();
  return 0;
}

void ClockWindowRun::Run() {
  if (RegisterClasses()) {
    appInstance = GetModuleHandleW(nullptr);
    owner_ = CreateWindowExW(0, OwnerClass, L"", 0, 0, 0, 0, 0, nullptr, nullptr, appInstance, nullptr);
    ownerWindow = owner_;
    if (owner_ != nullptr) clock_ = CreateClockWindow(owner_);
    clockWindow = clock_;
  }
  SetEvent(ready_);
  if (clock_ == nullptr) {
    if (owner_ != nullptr) DestroyWindow(owner_);
    return;
  }
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

ClockWindowRun::~ClockWindowRun() {
  if (thread_ != nullptr) {
    // A few rounds: a dialog closed may give way to what it had opened.
    for (int round = 0; round < 5 && !Ended(0); ++round) {
      CloseWhatIsOpen();
      const HWND clock = clock_;
      const HWND owner = owner_;
      if (IsWindow(clock)) RemoveTrayIconOf(clock);
      const auto item = std::make_shared<PostedWork>([clock, owner] {
        StopClockRenderThread();  // one a test started, before its window goes
        if (IsWindow(clock)) DestroyWindow(clock);
        if (IsWindow(owner)) DestroyWindow(owner);
      });
      PostMessageW(owner_, WM_TEST_RUN, 0, reinterpret_cast<LPARAM>(new std::shared_ptr<PostedWork>(item)));
      Ended(2000);
    }
    if (!Ended(0)) ADD_FAILURE() << "the clock window's thread did not end within 10 s of the test's end";
    CloseHandle(thread_);
  }
  CloseHandle(ready_);
}

void ClockWindowRun::CloseWhatIsOpen() const {
  for (HWND menu : ShownMenus()) PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  for (HWND dialog : Dialogs()) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

testing::AssertionResult ClockWindowRun::RunOnWindowThread(const std::function<void()>& work) {
  if (owner_ == nullptr || Ended(0))
    return testing::AssertionFailure() << "the clock window's thread has ended";
  const auto item = std::make_shared<PostedWork>(work);
  if (!PostMessageW(owner_, WM_TEST_RUN, 0, reinterpret_cast<LPARAM>(new std::shared_ptr<PostedWork>(item))))
    return testing::AssertionFailure() << "nothing could be posted to the owner window";
  const HANDLE waits[] = {item->done, thread_};
  const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, AnswerTimeoutMs);
  if (woke == WAIT_OBJECT_0) return testing::AssertionSuccess();
  if (woke == WAIT_OBJECT_0 + 1)
    return testing::AssertionFailure() << "the clock window's thread ended before it took the posted work";
  return testing::AssertionFailure() << "the clock window's thread did not take the posted work within 10 s";
}

testing::AssertionResult ClockWindowRun::WaitForPostedMessages() {
  return RunOnWindowThread([] {});
}

testing::AssertionResult ClockWindowRun::CompleteStartup() {
  return RunOnWindowThread([] {
    ApplyClockSettingsFile(clockWindow);  // as wWinMain
    FinishClockStartup();
  });
}

HANDLE ClockWindowRun::StartRenderThread() {
  bool started = false;
  if (!RunOnWindowThread([&started] {
        started = StartClockRenderThread();
      }) ||
      !started) {
    ADD_FAILURE() << "the render thread could not be started";
    return nullptr;
  }
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), ClockRenderThread(), GetCurrentProcess(), &copy, SYNCHRONIZE,
                       FALSE, 0))
    ADD_FAILURE() << "the render thread's handle could not be duplicated: error " << GetLastError();
  return copy;
}

bool ClockWindowRun::Ended(DWORD timeoutMs) const {
  return thread_ == nullptr || WaitForSingleObject(thread_, timeoutMs) == WAIT_OBJECT_0;
}

std::vector<HWND> ClockWindowRun::Dialogs() const {
  return ThreadWindowsOfClass(threadId_, DialogClass, false);
}
std::vector<HWND> ClockWindowRun::ShownMenus() const {
  return ThreadWindowsOfClass(threadId_, PopupMenuClass, true);
}

std::wstring FreshRunSettingsFile(std::int32_t frameRate) {
  const std::optional<std::wstring> path = SettingsFilePath();
  if (!path) return {};
  DeleteFileW(path->c_str());
  WriteIniValue<std::int32_t>(*path, L"N_FRAMERATE", frameRate);
  return *path;
}
