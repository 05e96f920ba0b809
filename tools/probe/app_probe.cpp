// Looks at and controls a running clock from a second process of the same
// Wine prefix (or on Windows), and times its start. Prints figures; asserts
// nothing.
//
//   app_probe rect         the clock window's rectangle: left top right bottom
//   app_probe title        the clock window's title
//   app_probe close [CLASS]
//                          prints the rectangle of the clock window (or of
//                          the window of CLASS), posts WM_CLOSE to it (the
//                          orderly way) and waits up to 10 s for it to go away
//   app_probe stats [CLASS]
//                          Windows pid, CPU time (user + kernel, ms), working
//                          set and private bytes (KiB) of the clock's process
//                          (or of the process of the window of CLASS)
//   app_probe first-frame EXE [CLASS]
//                          starts EXE and prints the milliseconds from
//                          CreateProcessW to the first text pixel on screen
//                          in its window of CLASS (default: the clock's)
//   app_probe version EXE  the version resource of EXE as the file's
//                          properties show it: the fixed file and product
//                          versions, then FileVersion and ProductVersion of
//                          its first language
//   app_probe dialogs      for the About and the settings dialog of the
//                          running clock: the milliseconds from the clock's
//                          command to the dialog on screen (the first opening,
//                          then the spread of 20 more), and the clock's GDI
//                          objects by kind before and after 100 openings
//                          (counted inside the clock by the driver's agent,
//                          QUENMO_AGENT_DLL); first what one query of that
//                          agent costs

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "base/win32.h"
#include "clock_commands.h"
#include "dialog_driver.h"
#include "program_agent.h"
#include "screen_pixels.h"
// Process memory counters and version resources; only this tool reads them.
#include <psapi.h>
#include <winver.h>

namespace {

constexpr wchar_t ClockClass[] = L"Quenmo_window_class";
constexpr COLORREF DefaultTextColor = RGB(0, 255, 0);

HWND FindClock() { return FindWindowW(ClockClass, nullptr); }

int Fail(const char* what) {
  std::fprintf(stderr, "app_probe: %s\n", what);
  return 1;
}

double Milliseconds(LONGLONG ticks) {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(ticks) / static_cast<double>(frequency.QuadPart);
}

LONGLONG Now() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

std::uint64_t FileTimeUnits(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// True when any pixel of the rectangle on screen has the colour. One copy of
// the screen area, then a scan: reading pixels one by one from the screen
// costs a round trip each under Wine.
bool ScreenAreaHasColour(const RECT& area, COLORREF colour) { return CaptureScreen(area).Count(colour) > 0; }

// The window's rectangle as "left top right bottom".
void PrintWindowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
}

int PrintRect() {
  HWND clock = FindClock();
  if (clock == nullptr) return Fail("no clock window");
  PrintWindowRect(clock);
  return 0;
}

int PrintTitle() {
  HWND clock = FindClock();
  if (clock == nullptr) return Fail("no clock window");
  wchar_t title[256] = {};
  GetWindowTextW(clock, title, 256);
  char utf8[1024] = {};
  WideCharToMultiByte(CP_UTF8, 0, title, -1, utf8, sizeof utf8, nullptr, nullptr);
  std::printf("%s\n", utf8);
  return 0;
}

int Close(const wchar_t* windowClass) {
  HWND clock = FindWindowW(windowClass, nullptr);
  if (clock == nullptr) return Fail("no window of that class");
  PrintWindowRect(clock);
  std::fflush(stdout);
  PostMessageW(clock, WM_CLOSE, 0, 0);
  for (int i = 0; i < 1000 && IsWindow(clock); ++i) Sleep(10);
  return IsWindow(clock) ? Fail("the window is still there after 10 s") : 0;
}

int PrintStats(const wchar_t* windowClass) {
  HWND window = FindWindowW(windowClass, nullptr);
  if (window == nullptr) return Fail("no window of that class");
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (process == nullptr) return Fail("cannot open the clock's process");
  FILETIME created{}, exited{}, kernel{}, user{};
  GetProcessTimes(process, &created, &exited, &kernel, &user);
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
  CloseHandle(process);
  const double cpuMs = static_cast<double>(FileTimeUnits(kernel) + FileTimeUnits(user)) / 10000.0;
  std::printf("pid %lu cpu_ms %.1f working_set_kib %lu private_kib %lu\n", pid, cpuMs,
              static_cast<unsigned long>(memory.WorkingSetSize / 1024),
              static_cast<unsigned long>(memory.PrivateUsage / 1024));
  return 0;
}

// From just before CreateProcessW to the first frame: a pixel of the default
// text colour inside the rectangle of the started program's window of
// windowClass.
int TimeFirstFrame(const wchar_t* exe, const wchar_t* windowClass) {
  if (FindWindowW(windowClass, nullptr) != nullptr) return Fail("a window of that class is already there");
  std::vector<wchar_t> commandLine(exe, exe + wcslen(exe) + 1);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const LONGLONG start = Now();
  if (!CreateProcessW(exe, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return Fail("CreateProcessW failed");
  CloseHandle(process.hThread);
  double windowMs = -1;
  double frameMs = -1;
  while (Milliseconds(Now() - start) < 20000 && frameMs < 0) {
    HWND clock = FindWindowW(windowClass, nullptr);
    RECT rect{};
    if (clock != nullptr && IsWindowVisible(clock) && GetWindowRect(clock, &rect)) {
      if (windowMs < 0) windowMs = Milliseconds(Now() - start);
      if (ScreenAreaHasColour(rect, DefaultTextColor)) frameMs = Milliseconds(Now() - start);
    }
    if (frameMs < 0) Sleep(2);
  }
  CloseHandle(process.hProcess);
  if (frameMs < 0) return Fail("no frame within 20 s");
  std::printf("window_visible_ms %.1f first_frame_ms %.1f\n", windowMs, frameMs);
  return 0;
}

// The version resource through the platform's own reader (what Explorer's
// properties dialog uses).
int PrintVersion(const wchar_t* exe) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(exe, &ignored);
  if (size == 0) return Fail("no version resource");
  std::vector<std::uint8_t> data(size);
  if (!GetFileVersionInfoW(exe, 0, size, data.data())) return Fail("GetFileVersionInfoW failed");
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || fixed == nullptr)
    return Fail("no fixed file information");
  std::printf("file_version %lu.%lu.%lu.%lu product_version %lu.%lu.%lu.%lu\n", fixed->dwFileVersionMS >> 16,
              fixed->dwFileVersionMS & 0xFFFF, fixed->dwFileVersionLS >> 16, fixed->dwFileVersionLS & 0xFFFF,
              fixed->dwProductVersionMS >> 16, fixed->dwProductVersionMS & 0xFFFF,
              fixed->dwProductVersionLS >> 16, fixed->dwProductVersionLS & 0xFFFF);
  struct Translation {
    WORD language;
    WORD codePage;
  }* translation = nullptr;
  if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                      &length) ||
      length < sizeof(Translation))
    return Fail("no translation");
  for (const wchar_t* name : {L"FileVersion", L"ProductVersion"}) {
    wchar_t path[80] = {};
    swprintf(path, 80, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->codePage,
             name);
    wchar_t* value = nullptr;
    if (!VerQueryValueW(data.data(), path, reinterpret_cast<void**>(&value), &length) || value == nullptr)
      return Fail("a version string is missing");
    std::printf("%ls %ls\n", name, value);
  }
  return 0;
}

struct DialogCommand {
  const char* name;
  WPARAM command;
};

// Ends the dialog with IDCANCEL and waits until it is gone; false (and said
// on standard error) when it is still there after 5 s.
bool CancelDialog(HWND dialog) {
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  if (WaitUntilClosed(dialog)) return true;
  Fail("a dialog was still there 5 s after its IDCANCEL");
  return false;
}

// From posting the clock's command to the dialog shown; the dialog is then
// cancelled and waited for until it is gone. Nothing (said on standard
// error) when it did not open within 5 s or did not close.
std::optional<double> OpenAndClose(HWND clock, WPARAM command) {
  const LONGLONG start = Now();
  PostMessageW(clock, WM_COMMAND, command, 0);
  HWND dialog = nullptr;
  while (Milliseconds(Now() - start) < 5000 && (dialog = FindOwnedDialog(clock)) == nullptr) Sleep(0);
  if (dialog == nullptr) {
    Fail("a dialog did not open within 5 s of its command");
    return std::nullopt;
  }
  const double opened = Milliseconds(Now() - start);
  if (!CancelDialog(dialog)) return std::nullopt;
  return opened;
}

// Prints min / median / max of the times of 50 queries of one kind through
// the agent, in milliseconds from posting the query to reading its answer;
// false (and said on standard error) when one was not answered.
bool PrintQueryTimes(const char* what, const std::function<bool()>& query) {
  std::vector<double> times;
  for (int i = 0; i < 50; ++i) {
    const LONGLONG start = Now();
    if (!query()) {
      std::fprintf(stderr, "app_probe: the agent did not answer (%s)\n", what);
      return false;
    }
    times.push_back(Milliseconds(Now() - start));
  }
  std::sort(times.begin(), times.end());
  std::printf("agent: %s in %.2f / %.2f / %.2f ms (min / median / max of 50)\n", what, times.front(),
              times[times.size() / 2], times.back());
  return true;
}

// What one query of the agent costs: a ping (the round trip alone) and a
// count of the GDI objects, while the clock is idle and while its About
// dialog's modal loop runs.
bool PrintAgentFigures(HWND clock, ProgramAgent& agent) {
  if (!PrintQueryTimes("a ping answered",
                       [&] {
                         return agent.AnsweringThread().has_value();
                       }) ||
      !PrintQueryTimes("the GDI objects counted", [&] {
        return agent.CountGdiObjects().has_value();
      }))
    return false;
  PostMessageW(clock, WM_COMMAND, AboutCommand, 0);
  HWND dialog = WaitForOwnedDialog(clock);
  if (dialog == nullptr) {
    Fail("the About dialog did not open");
    return false;
  }
  const bool answered = PrintQueryTimes("a ping answered in the About dialog's loop", [&] {
    return agent.AnsweringThread().has_value();
  });
  std::fflush(stdout);
  return CancelDialog(dialog) && answered;
}

int PrintDialogFigures() {
  HWND clock = FindClock();
  if (clock == nullptr) return Fail("no clock window");
  DWORD pid = 0;
  GetWindowThreadProcessId(clock, &pid);
  ProgramAgent agent(pid);
  if (!agent.Loaded()) return Fail("the agent could not be loaded into the clock (QUENMO_AGENT_DLL)");
  if (!PrintAgentFigures(clock, agent)) return 1;
  for (const DialogCommand& dialog :
       {DialogCommand{"about", AboutCommand}, DialogCommand{"settings", SettingsCommand}}) {
    const std::optional<double> first = OpenAndClose(clock, dialog.command);
    if (!first) return 1;
    std::vector<double> times;
    for (int i = 0; i < 20; ++i) {
      const std::optional<double> time = OpenAndClose(clock, dialog.command);
      if (!time) return 1;
      times.push_back(*time);
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "%s dialog: opens in %.1f ms the first time, then %.1f / %.1f / %.1f ms (min / median / max of 20)\n",
        dialog.name, *first, times.front(), times[times.size() / 2], times.back());
    const auto before = agent.CountGdiObjects();
    for (int i = 0; i < 100; ++i)
      if (!OpenAndClose(clock, dialog.command)) return 1;
    const auto after = agent.CountGdiObjects();
    if (!before || !after) return Fail("the agent did not count");
    std::printf("%s dialog: GDI objects of the clock before 100 openings %s; after %s\n", dialog.name,
                before->Describe().c_str(), after->Describe().c_str());
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc >= 2 && wcscmp(argv[1], L"rect") == 0) return PrintRect();
  if (argc >= 2 && wcscmp(argv[1], L"title") == 0) return PrintTitle();
  if (argc >= 2 && wcscmp(argv[1], L"close") == 0) return Close(argc >= 3 ? argv[2] : ClockClass);
  if (argc >= 2 && wcscmp(argv[1], L"stats") == 0) return PrintStats(argc >= 3 ? argv[2] : ClockClass);
  if (argc >= 3 && wcscmp(argv[1], L"first-frame") == 0)
    return TimeFirstFrame(argv[2], argc >= 4 ? argv[3] : ClockClass);
  if (argc >= 3 && wcscmp(argv[1], L"version") == 0) return PrintVersion(argv[2]);
  if (argc >= 2 && wcscmp(argv[1], L"dialogs") == 0) return PrintDialogFigures();
  std::fprintf(
      stderr,
      "usage: app_probe rect | title | close [CLASS] | stats [CLASS] | first-frame EXE [CLASS] | version "
      "EXE | dialogs\n");
  return 2;
}
