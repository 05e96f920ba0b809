// A clock that is paused and goes on again: the process stopped and
// continued (a debugger, a frozen virtual machine; under Wine SIGSTOP and
// SIGCONT) or its threads suspended and resumed (NtSuspendProcess). The
// frame that fell due during the pause is drawn as soon as the clock goes
// on, showing the time of that moment; no burst of frames follows, and the
// rate in the title never shows a figure that no second had.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app_driver.h"
#include "base/win32.h"
#include "fresh_install.h"
#include "screen_pixels.h"
#include "settings_file.h"

namespace {

// ---- Pausing the clock's process ------------------------------------------------------

// The Linux process that runs the Windows process whose command line starts
// with exePath (in quotes or not), found through Wine's view of /proc; 0
// when there is none.
int LinuxProcessRunning(const std::wstring& exePath) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(L"Z:\\proc\\*", &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int pid = 0;
  do {
    const std::wstring name = found.cFileName;
    if (name.empty() || name.find_first_not_of(L"0123456789") != std::wstring::npos) continue;
    const std::string bytes = ReadWholeFile(L"Z:\\proc\\" + name + L"\\cmdline");
    const std::string first = bytes.substr(0, bytes.find('\0'));
    std::wstring command(first.begin(), first.end());  // the paths here are ASCII
    if (!command.empty() && command.front() == L'"') command.erase(0, 1);
    if (_wcsnicmp(command.c_str(), exePath.c_str(), exePath.size()) == 0) pid = std::stoi(name);
  } while (pid == 0 && FindNextFileW(search, &found));
  FindClose(search);
  return pid;
}

// kill(2) on the Linux process, through the i386 system call (number 37):
// a Wine program is a Linux process, and Wine offers no call of its own for
// this. Under Wine only.
int LinuxKill(int pid, int signal) {
  int result = 0;
  asm volatile("int $0x80" : "=a"(result) : "a"(37), "b"(pid), "c"(signal) : "memory");
  return result;
}
constexpr int LinuxSigStop = 19;
constexpr int LinuxSigCont = 18;

using NtProcessCall = LONG(NTAPI*)(HANDLE);

NtProcessCall NtCall(const char* name) {
  return reinterpret_cast<NtProcessCall>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

enum class PauseWay { StopSignal, SuspendThreads };

// Pauses the clock's process and lets it go on again.
class Pauser {
 public:
  Pauser(PauseWay way, DWORD processId, const std::wstring& exePath) : way_(way) {
    if (way == PauseWay::StopSignal) {
      linuxPid_ = LinuxProcessRunning(exePath);
    } else {
      process_ = OpenProcess(PROCESS_SUSPEND_RESUME, FALSE, processId);
    }
  }
  ~Pauser() {
    Resume();
    if (process_ != nullptr) CloseHandle(process_);
  }
  Pauser(const Pauser&) = delete;
  Pauser& operator=(const Pauser&) = delete;

  testing::AssertionResult Usable() const {
    if (way_ == PauseWay::StopSignal && linuxPid_ == 0)
      return testing::AssertionFailure() << "no Linux process runs the clock's exe";
    if (way_ == PauseWay::SuspendThreads && process_ == nullptr)
      return testing::AssertionFailure() << "the clock's process cannot be opened to suspend it";
    return testing::AssertionSuccess();
  }
  bool Pause() {
    paused_ = way_ == PauseWay::StopSignal ? LinuxKill(linuxPid_, LinuxSigStop) == 0
                                           : NtCall("NtSuspendProcess")(process_) == 0;
    return paused_;
  }
  bool Resume() {
    if (!paused_) return true;
    paused_ = false;
    return way_ == PauseWay::StopSignal ? LinuxKill(linuxPid_, LinuxSigCont) == 0
                                        : NtCall("NtResumeProcess")(process_) == 0;
  }

 private:
  PauseWay way_;
  int linuxPid_ = 0;
  HANDLE process_ = nullptr;
  bool paused_ = false;
};

// ---- What the clock shows ----------------------------------------------------------------

// The rate in the title ("... - 59.98 fps"), or nothing.
std::optional<double> TitleRate(HWND clock) {
  const std::wstring title = WindowTitle(clock);
  const std::size_t unit = title.rfind(L" fps");
  const std::size_t dash = title.rfind(L"- ", unit);
  if (unit == std::wstring::npos || dash == std::wstring::npos) return std::nullopt;
  return std::wcstod(title.substr(dash + 2, unit - dash - 2).c_str(), nullptr);
}

// Milliseconds on the performance counter.
double NowMs() {
  LARGE_INTEGER counter{}, frequency{};
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Polls the clock's pixels every 5 ms until they differ from before, for at
// most timeoutMs; the milliseconds it took, or nothing.
std::optional<double> MsUntilTheImageChanges(HWND clock, const PixelImage& before, double timeoutMs) {
  const double start = NowMs();
  for (int poll = 0; poll < 2000; ++poll) {
    if (!(CaptureWindowOnScreen(clock) == before)) return NowMs() - start;
    if (NowMs() - start > timeoutMs) break;
    Sleep(5);
  }
  return std::nullopt;
}

struct PauseCase {
  const char* name;
  PauseWay way;
  std::int32_t rate;
};

std::ostream& operator<<(std::ostream& out, const PauseCase& c) { return out << c.name; }

const PauseCase Cases[] = {
    {"SIGSTOP at 1 fps", PauseWay::StopSignal, 1},
    {"SIGSTOP at 60 fps", PauseWay::StopSignal, 60},
    {"NtSuspendProcess at 1 fps", PauseWay::SuspendThreads, 1},
    {"NtSuspendProcess at 60 fps", PauseWay::SuspendThreads, 60},
};

class Paused : public FreshInstall, public testing::WithParamInterface<PauseCase> {};

TEST_P(Paused, ShowsTheTimeAtOnceAfterwardsWithNoBurstAndNoFigureFromThePause) {
  const PauseCase& c = GetParam();
  if (c.way == PauseWay::StopSignal && !RunningUnderWine()) GTEST_SKIP() << "SIGSTOP stops a Linux process";
  WriteIniValue<std::int32_t>(install_.IniPath(), L"N_FRAMERATE", c.rate);
  ASSERT_TRUE(StartShownClock());
  Pauser pauser(c.way, app_->id(), install_.ExePath());
  ASSERT_TRUE(pauser.Usable());
  // The title starts with a rate of 60 before the first measurement.
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::optional<double> rate = TitleRate(clock_);
        return rate && *rate > 0.9 * c.rate && *rate < 1.1 * c.rate;
      },
      5000))
      << "the title never showed the rate";

  // Just after a frame: at 1 fps the next is almost a second away, and a
  // wait that outlasts the pause would show the old time for most of it.
  ASSERT_TRUE(MsUntilTheImageChanges(clock_, CaptureWindowOnScreen(clock_), 3000).has_value())
      << "the clock draws no new frames";
  Sleep(100);
  ASSERT_TRUE(pauser.Pause());
  Sleep(3000);
  const PixelImage frozen = CaptureWindowOnScreen(clock_);
  ASSERT_TRUE(pauser.Resume());
  const std::optional<double> stale = MsUntilTheImageChanges(clock_, frozen, 3000);
  ASSERT_TRUE(stale.has_value()) << "no new frame within 3 s after the pause";
  std::printf("[          ] the first frame after the pause came %.0f ms after it\n", *stale);
  if (c.rate == 1) {
    // The wait that the pause cut into had about 850 ms left; the frame due
    // during the pause comes at once instead, with time to spare for a
    // loaded machine.
    EXPECT_LT(*stale, 400.0) << "the frame after the pause waited for the rest of an old wait";
  }

  // Every rate shown from now on is one that the seconds had: neither the
  // pause's (0.3 fps for 3 s at 1 fps) nor a burst's (hundreds at 60 fps).
  const DWORD watchMs = c.rate == 1 ? 4500 : 3500;
  std::vector<double> shown;
  const double start = NowMs();
  for (int poll = 0; poll < 1000 && NowMs() - start < watchMs; ++poll) {
    if (const std::optional<double> rate = TitleRate(clock_);
        rate && (shown.empty() || shown.back() != *rate))
      shown.push_back(*rate);
    Sleep(20);
  }
  ASSERT_FALSE(shown.empty()) << "no rate in the title";
  std::string all;
  for (const double rate : shown) all += std::to_string(rate) + " ";
  for (const double rate : shown)
    EXPECT_NEAR(rate, c.rate, 0.1 * c.rate) << "the title showed " << rate << " fps; in turn: " << all;
}

INSTANTIATE_TEST_SUITE_P(Pauses, Paused, testing::ValuesIn(Cases));

}  // namespace
