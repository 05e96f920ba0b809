// Drives the real clock for a long run and watches its resources.
//
//   soak_driver MINUTES EXE NTP_SERVER AGENT_DLL WORK_FOLDER
//
// Starts EXE (a copy in WORK_FOLDER, at 240 frames a second) and, spread
// over MINUTES, opens and closes the About and the settings dialog 200 times
// each, runs 50 checks in the NTP dialog against NTP_SERVER, drags the clock
// 200 times and changes its colours and font 50 times, through the same
// commands and dialogs a person uses. Every 30 s it samples, inside the
// clock's process through the driver's agent (AGENT_DLL, the test agent),
// the GDI objects by kind and the open handles, and from outside the
// working set. It prints the first, the last and the largest sample, and
// exits 1 when a figure grew past its tolerance (see Tolerances), 2 when the
// clock could not be driven at all.
//
// Every loop is bounded in count and in time; the run ends by itself.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app_driver.h"
#include "base/win32.h"
#include "clock_commands.h"
#include "dialog_driver.h"
#include "gdi_objects.h"
#include "message_boxes.h"
#include "program_agent.h"
#include "settings_file.h"
// Process memory counters; only this tool reads them.
#include <psapi.h>

namespace {

enum class Action { About, Settings, Ntp, Drag, Look };

const char* ActionName(Action kind) {
  switch (kind) {
    case Action::About:
      return "about";
    case Action::Settings:
      return "settings";
    case Action::Ntp:
      return "ntp";
    case Action::Drag:
      return "drag";
    case Action::Look:
      return "colour or font";
  }
  return "?";
}

// How many of each action a run makes.
const std::map<Action, int> ActionCounts = {
    {Action::About, 200}, {Action::Settings, 200}, {Action::Ntp, 50}, {Action::Drag, 200}, {Action::Look, 50},
};

constexpr DWORD SampleEveryMs = 30'000;

// ---- Samples ------------------------------------------------------------------

struct Sample {
  double minute = 0;
  std::map<std::string, unsigned> gdi;  // by kind
  unsigned gdiTotal = 0;
  unsigned handles = 0;
  unsigned long workingSetKiB = 0;
};

// One sample: the GDI objects by kind and the open handles, counted inside
// the clock by the driver's agent, and the working set, read from outside.
std::optional<Sample> TakeSample(ProgramAgent& agent, HANDLE process, double minute) {
  const std::optional<GdiObjects> gdi = agent.CountGdiObjects();
  const std::optional<unsigned> handles = agent.CountOpenHandles();
  if (!gdi || !handles) return std::nullopt;
  Sample s;
  s.minute = minute;
  s.gdiTotal = gdi->total;
  for (const auto& [type, count] : gdi->byType) s.gdi[GdiKindName(type)] += count;
  s.handles = *handles;
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(process, &memory, sizeof memory))
    s.workingSetKiB = static_cast<unsigned long>(memory.WorkingSetSize / 1024);
  return s;
}

void Print(const char* label, const Sample& s) {
  std::printf("%-8s minute %5.1f: gdi %u (", label, s.minute, s.gdiTotal);
  const char* separator = "";
  for (const auto& [kind, count] : s.gdi) {
    std::printf("%s%s %u", separator, kind.c_str(), count);
    separator = ", ";
  }
  std::printf("), handles %u, working set %lu KiB\n", s.handles, s.workingSetKiB);
}

// ---- Actions --------------------------------------------------------------------

bool WaitGone(HWND window, DWORD timeoutMs = 5000) {
  return WaitUntil(
      [&] {
        return !IsWindow(window) || !IsWindowVisible(window);
      },
      timeoutMs);
}

// Four ways a person closes a dialog, in turn.
void CloseDialog(HWND dialog, int way) {
  switch (way % 4) {
    case 0:
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);  // its OK button
      break;
    case 1:
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);  // Esc
      break;
    case 2:
      PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);  // the close box
      break;
    default:
      SetForegroundWindow(dialog);
      PressKeys({VK_ESCAPE});
      break;
  }
}

class Run {
 public:
  Run(ClockProcess& app, HWND clock, std::wstring ntpServer)
      : app_(app), clock_(clock), ntpServer_(std::move(ntpServer)) {}

  bool Do(Action kind, int index) {
    switch (kind) {
      case Action::About:
        return About(index);
      case Action::Settings:
        return Settings(index);
      case Action::Ntp:
        return Ntp();
      case Action::Drag:
        return Drag(index);
      case Action::Look:
        return ChangeLook(index);
    }
    return false;
  }

  bool About(int index) {
    PostMessageW(clock_, WM_COMMAND, AboutCommand, 0);
    HWND dialog = WaitForDialog(app_.id(), L"バージョン情報");
    if (dialog == nullptr) return false;
    Sleep(50);  // a few frames of the hue
    CloseDialog(dialog, index);
    return WaitGone(dialog);
  }

  bool Settings(int index) {
    PostMessageW(clock_, WM_COMMAND, SettingsCommand, 0);
    HWND dialog = WaitForDialog(app_.id(), L"設定ダイアログ");
    if (dialog == nullptr) return false;
    Sleep(50);
    // Every other time OK: the settings are taken over and saved.
    PostMessageW(dialog, WM_COMMAND, index % 2 == 0 ? IDOK : IDCANCEL, 0);
    return WaitGone(dialog);
  }

  bool Ntp() {
    PostMessageW(clock_, WM_COMMAND, NtpCommand, 0);
    HWND dialog = WaitForDialog(app_.id(), L"NTPサーバーへ接続するダイアログ");
    if (dialog == nullptr) return false;
    SetDlgItemTextW(dialog, 1012, ntpServer_.c_str());
    SetDlgItemTextW(dialog, 1002, L"");
    // What the button sends its dialog when it is pressed.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(1004, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1004)));
    const bool reported = WaitUntil(
        [&] {
          return !ControlText(GetDlgItem(dialog, 1002)).empty();
        },
        8000);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return WaitGone(dialog) && reported;
  }

  // A move of the real mouse; one that did not stay is printed, and the
  // action fails.
  static bool Moved(const testing::AssertionResult& moved) {
    if (!moved) std::printf("mouse: %s\n", moved.message());
    return static_cast<bool>(moved);
  }

  bool Drag(int index) {
    const RECT start = WindowRect(clock_);
    const POINT grab{start.left + 20, start.top + 6};
    const int dx = index % 2 == 0 ? 60 : -60;
    const int dy = index % 3 == 0 ? 25 : -25;
    SetCursorPos(grab.x, grab.y);
    if (!Moved(MoveMouseTo(grab.x, grab.y))) return false;
    LeftButtonDown();
    const bool dragged =
        Moved(MoveMouseTo(grab.x + dx / 2, grab.y + dy / 2)) && Moved(MoveMouseTo(grab.x + dx, grab.y + dy));
    LeftButtonUp();
    if (!dragged) return false;
    // Back where it came from, so the clock stays on screen over the run.
    const bool moved = WaitUntil(
        [&] {
          return WindowRect(clock_).left != start.left;
        },
        2000);
    SetWindowPos(clock_, nullptr, start.left, start.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return moved;
  }

  // A colour (background or text, in turn) or the font, chosen in the
  // settings dialog through the platform's own choosers.
  bool ChangeLook(int index) {
    PostMessageW(clock_, WM_COMMAND, SettingsCommand, 0);
    HWND dialog = WaitForDialog(app_.id(), L"設定ダイアログ");
    if (dialog == nullptr) return false;
    bool chosen = false;
    if (index % 3 == 2) {
      chosen = ChooseFontOnce(dialog, index);
    } else {
      chosen = ChooseColourOnce(dialog, index % 3 == 0 ? 1005 : 1006, index);
    }
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return WaitGone(dialog) && chosen;
  }

 private:
  // The chooser a button of the settings dialog opened: the visible dialog
  // of the clock's process owned by the settings dialog.
  HWND WaitForChooser(HWND settings) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
          for (HWND dialog : FindVisibleTopLevelWindows(DialogClass))
            if (GetWindow(dialog, GW_OWNER) == settings) {
              found = dialog;
              return true;
            }
          return false;
        },
        5000);
    return found;
  }

  bool ChooseColourOnce(HWND settings, int button, int index) {
    PostMessageW(settings, WM_COMMAND, static_cast<WPARAM>(button), 0);
    HWND chooser = WaitForChooser(settings);
    if (chooser == nullptr) return false;
    // The chooser's red, green and blue fields (the platform's ids 706-708).
    const int level = (index * 37) % 256;
    SetDlgItemInt(chooser, 706, static_cast<UINT>(button == 1005 ? level / 4 : 255 - level / 4), FALSE);
    SetDlgItemInt(chooser, 707, static_cast<UINT>(level), FALSE);
    SetDlgItemInt(chooser, 708, static_cast<UINT>(255 - level), FALSE);
    PostMessageW(chooser, WM_COMMAND, IDOK, 0);
    return WaitGone(chooser);
  }

  bool ChooseFontOnce(HWND settings, int index) {
    PostMessageW(settings, WM_COMMAND, 1007, 0);
    HWND chooser = WaitForChooser(settings);
    if (chooser == nullptr) return false;
    // The size list (the platform's id 1138): another entry each time.
    HWND sizes = GetDlgItem(chooser, 1138);
    const LRESULT count = SendMessageW(sizes, CB_GETCOUNT, 0, 0);
    if (count > 0) {
      SendMessageW(sizes, CB_SETCURSEL, static_cast<WPARAM>(index % std::min<LRESULT>(count, 6)), 0);
      SendMessageW(chooser, WM_COMMAND, MAKEWPARAM(1138, CBN_SELCHANGE), reinterpret_cast<LPARAM>(sizes));
    }
    PostMessageW(chooser, WM_COMMAND, IDOK, 0);
    return WaitGone(chooser);
  }

  ClockProcess& app_;
  HWND clock_;
  std::wstring ntpServer_;
};

// ---- Tolerances -----------------------------------------------------------------

// Growth from the first sample, which is taken after one round of every
// action (the first opening of each dialog and chooser loads what the
// platform then keeps for the run). A leak of one object or handle per action
// would add 50 to 200 over a run; these bounds sit far below that and above
// the steps the platform takes by itself.
constexpr unsigned GdiKindGrowth = 2;  // per kind
constexpr unsigned GdiTotalGrowth = 4;
constexpr unsigned HandleGrowth = 8;  // a remote sampling thread, Wine's own helpers
// The first hourly chime loads Wine's sound machinery once (about 1.4 MB), and
// the heap settles in steps; 4 MB still catches a leak of 20 KB per action.
constexpr unsigned long WorkingSetGrowthKiB = 4096;

bool WithinTolerance(const Sample& first, const Sample& last) {
  bool ok = true;
  for (const auto& [kind, count] : last.gdi) {
    const auto before = first.gdi.find(kind);
    const unsigned start = before == first.gdi.end() ? 0 : before->second;
    if (count > start + GdiKindGrowth) {
      std::printf("FAIL: %s objects grew from %u to %u\n", kind.c_str(), start, count);
      ok = false;
    }
  }
  if (last.gdiTotal > first.gdiTotal + GdiTotalGrowth) {
    std::printf("FAIL: GDI objects grew from %u to %u\n", first.gdiTotal, last.gdiTotal);
    ok = false;
  }
  if (last.handles > first.handles + HandleGrowth) {
    std::printf("FAIL: handles grew from %u to %u\n", first.handles, last.handles);
    ok = false;
  }
  if (last.workingSetKiB > first.workingSetKiB + WorkingSetGrowthKiB) {
    std::printf("FAIL: working set grew from %lu to %lu KiB\n", first.workingSetKiB, last.workingSetKiB);
    ok = false;
  }
  return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: soak_driver MINUTES EXE NTP_SERVER AGENT_DLL WORK_FOLDER\n");
    return 2;
  }
  const double minutes = std::max(1.0, std::wcstod(argv[1], nullptr));
  const std::wstring exe = argv[2], ntpServer = argv[3], agentDll = argv[4], work = argv[5];
  const std::wstring install = work + L"\\quenmo.exe";
  const std::wstring ini = work + L"\\quenmo.ini";
  if (!CopyFileW(exe.c_str(), install.c_str(), FALSE)) {
    std::fprintf(stderr, "soak: cannot copy the exe\n");
    return 2;
  }
  DeleteFileW(ini.c_str());
  const std::int32_t rate = 240;
  WriteIniStruct(ini, L"N_FRAMERATE", &rate, 4);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  std::wstring commandLine = L"\"" + install + L"\"";
  if (!CreateProcessW(install.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, work.c_str(),
                      &startup, &started)) {
    std::fprintf(stderr, "soak: cannot start the clock\n");
    return 2;
  }
  CloseHandle(started.hThread);
  ClockProcess app(started.hProcess, started.dwProcessId);
  HWND clock = app.WaitForClockWindow();
  if (clock == nullptr) {
    std::fprintf(stderr, "soak: no clock window\n");
    return 2;
  }
  // Anything the run opens that should not be there (a box of the clock's)
  // is answered, so no loop waits on it.
  MessageBoxWatcher boxes({AppTitleText, app.id()});

  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, app.id());
  ProgramAgent agent(app.id(), agentDll);
  if (process == nullptr || !agent.Loaded()) {
    std::fprintf(stderr, "soak: cannot load the agent into the clock: %s\n", agent.Error().c_str());
    return 2;
  }

  Run run(app, clock, ntpServer);
  const ULONGLONG started_at = GetTickCount64();
  const ULONGLONG deadline = started_at + static_cast<ULONGLONG>(minutes * 60'000.0);
  auto minute = [&] {
    return static_cast<double>(GetTickCount64() - started_at) / 60'000.0;
  };

  // One round of every action first; the baseline follows it.
  run.About(0), run.Settings(1), run.Ntp(), run.Drag(0), run.ChangeLook(0), run.ChangeLook(1),
      run.ChangeLook(2);
  const std::optional<Sample> first = TakeSample(agent, process, minute());
  if (!first) {
    std::fprintf(stderr, "soak: the first sample failed\n");
    return 2;
  }
  std::vector<Sample> samples{*first};
  Print("start", *first);
  std::fflush(stdout);

  // The actions after the baseline, every kind spread evenly over the run:
  // the j-th of n actions of a kind falls at (j + 0.5) / n of the way.
  struct Planned {
    double at;
    Action kind;
    int index;
  };
  std::vector<Planned> plan;
  for (const auto& [kind, count] : ActionCounts)
    for (int j = 0; j < count; ++j) plan.push_back({(j + 0.5) / count, kind, j});
  std::sort(plan.begin(), plan.end(), [](const Planned& a, const Planned& b) {
    return a.at < b.at;
  });

  std::map<Action, int> done;
  int failed = 0;
  const ULONGLONG planStart = GetTickCount64();
  // The last half minute is kept for the final samples.
  const ULONGLONG planSpan =
      deadline > planStart + 60'000 ? deadline - planStart - 30'000 : deadline - planStart;
  ULONGLONG nextSample = planStart + SampleEveryMs;
  auto sampleIfDue = [&] {
    if (GetTickCount64() < nextSample) return;
    if (const auto s = TakeSample(agent, process, minute())) {
      samples.push_back(*s);
      std::printf("sample   minute %5.1f: gdi %u, handles %u, working set %lu KiB\n", s->minute, s->gdiTotal,
                  s->handles, s->workingSetKiB);
      std::fflush(stdout);
    }
    nextSample += SampleEveryMs;
  };
  for (const Planned& step : plan) {
    if (GetTickCount64() >= deadline) break;
    // Wait for this action's moment, sampling meanwhile.
    const ULONGLONG due = planStart + static_cast<ULONGLONG>(step.at * static_cast<double>(planSpan));
    while (GetTickCount64() < due && GetTickCount64() < deadline) {
      sampleIfDue();
      Sleep(20);
    }
    if (!run.Do(step.kind, step.index)) {
      ++failed;
      std::printf("failed: %s %d at minute %.1f\n", ActionName(step.kind), step.index, minute());
    }
    ++done[step.kind];
    sampleIfDue();
  }
  while (GetTickCount64() < deadline) {
    sampleIfDue();
    Sleep(100);
  }
  if (const auto s = TakeSample(agent, process, minute())) samples.push_back(*s);
  const std::vector<SeenMessageBox> seen = boxes.Stop();

  Sample largest = samples.front();
  for (const Sample& s : samples) {
    largest.gdiTotal = std::max(largest.gdiTotal, s.gdiTotal);
    largest.handles = std::max(largest.handles, s.handles);
    largest.workingSetKiB = std::max(largest.workingSetKiB, s.workingSetKiB);
    for (const auto& [kind, count] : s.gdi) largest.gdi[kind] = std::max(largest.gdi[kind], count);
  }
  largest.minute = samples.back().minute;
  Print("start", samples.front());
  Print("end", samples.back());
  Print("maximum", largest);
  std::printf(
      "actions: about %d, settings %d, ntp %d, drags %d, colour and font %d; %d failed; %zu message boxes\n",
      done[Action::About], done[Action::Settings], done[Action::Ntp], done[Action::Drag], done[Action::Look],
      failed, seen.size());

  PostMessageW(clock, WM_CLOSE, 0, 0);
  const std::optional<DWORD> code = app.WaitForExit(15000);
  std::printf("clock exit code %ld\n", code ? static_cast<long>(*code) : -1L);
  CloseHandle(process);

  bool ok = WithinTolerance(samples.front(), largest);
  int attempted = 0;
  for (const auto& [kind, count] : done) attempted += count;
  // A few actions may meet a busy moment (a dialog slow to open); more than
  // one in twenty means the clock was not really driven.
  if (failed > std::max(2, attempted / 20)) {
    std::printf("FAIL: %d actions failed\n", failed);
    ok = false;
  }
  if (!seen.empty()) {
    std::printf("FAIL: the clock showed a message box\n");
    ok = false;
  }
  if (code != std::optional<DWORD>(0)) ok = false;
  std::printf("%s\n", ok ? "soak passed" : "soak FAILED");
  return ok ? 0 : 1;
}
