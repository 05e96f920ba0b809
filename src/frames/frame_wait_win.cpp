#include "frames/frame_wait_win.h"

#include <algorithm>
#include <limits>

#include "time/time_source_win.h"

namespace {

// Not in every SDK's headers. Before Windows 10 1803 CreateWaitableTimerExW
// refuses the flag (ERROR_INVALID_PARAMETER).
constexpr DWORD CreateWaitableTimerHighResolution = 0x00000002;

// How much longer than its due time the timer may take before the wait stops
// looking at it: a timer that never fires must not stop the clock.
constexpr DWORD TimerGraceMs = 100;

HANDLE CreateHighResolutionTimer() {
  return CreateWaitableTimerExW(nullptr, nullptr, CreateWaitableTimerHighResolution,
                                TIMER_MODIFY_STATE | SYNCHRONIZE);
}

}  // namespace

Win32FramePlatform::Win32FramePlatform(FrameWait wanted)
    : neverSet_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  if (wanted != FrameWait::Sleep) timer_ = CreateHighResolutionTimer();
}

Win32FramePlatform::~Win32FramePlatform() {
  if (timer_ != nullptr) CloseHandle(timer_);
  if (neverSet_ != nullptr) CloseHandle(neverSet_);
}

std::int64_t Win32FramePlatform::ReadCounter() { return ::ReadCounter(); }

std::int64_t Win32FramePlatform::ReadClock() { return ReadUtcClock(); }

// Under Wine, Sleep is a wait of the process's own that a stopped process
// (SIGSTOP and SIGCONT: a debugger, a frozen virtual machine) resumes for
// all of its remaining time after the pause, where a wait on an object ends
// at once, as its time-out has passed. A long wait therefore waits on an
// event that nothing sets, so that the frame due during a pause is drawn as
// soon as the process goes on; the waits of the fast frames keep Sleep,
// which costs less and is never longer than LongWait.
void Win32FramePlatform::Sleep(std::uint32_t milliseconds) {
  if (milliseconds * PacerTicksPerMillisecond > LongWait && neverSet_ != nullptr) {
    WaitForSingleObject(neverSet_, milliseconds);
    return;
  }
  ::Sleep(milliseconds);
}

bool Win32FramePlatform::WaitOnTimer(std::int64_t ticks) {
  if (timer_ == nullptr) return false;
  // The longest wait the grace below can still add to.
  constexpr std::int64_t longestMs = std::numeric_limits<DWORD>::max() - 1 - TimerGraceMs;
  const std::int64_t bounded = std::clamp<std::int64_t>(ticks, 1, longestMs * PacerTicksPerMillisecond);
  LARGE_INTEGER due;
  due.QuadPart = -bounded;  // negative: relative to now
  const auto grace = static_cast<DWORD>(bounded / PacerTicksPerMillisecond + TimerGraceMs);
  if (SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE) &&
      WaitForSingleObject(timer_, grace) != WAIT_FAILED)
    return true;
  CloseHandle(timer_);
  timer_ = nullptr;
  return false;
}

// GetThreadTimes counts in ticks of the system's timer (15.625 ms on
// Windows; under Wine 10 ms, and each reading is a request to the server).
std::int64_t Win32FramePlatform::ReadThreadTime() {
  FILETIME created, exited, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return -1;
  const auto ticks = [](const FILETIME& time) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                     time.dwLowDateTime);
  };
  return ticks(kernel) + ticks(user);
}

SystemFrameWaits::SystemFrameWaits(FrameWait wanted)
    : platform_(wanted),
      scale_(::ReadCounter(), ReadCounterFrequency()),
      waiter_(platform_, wanted, platform_.HasHighResolutionTimer(), scale_),
      best_(wanted == FrameWait::Best) {}

PaceReading SystemFrameWaits::WaitForNextFrame(FramePacer& pacer, std::int32_t rate) {
  const PaceReading end = ::WaitForNextFrame(pacer, waiter_, platform_, scale_, rate);
  if (best_) ReportChoice();
  return end;
}

void SystemFrameWaits::ReportChoice() {
  const WaitChoice& choice = waiter_.Choice();
  if (!choice.Decided() || (reported_ && choice.Current() == reportedKind_)) return;
  reported_ = true;
  reportedKind_ = choice.Current();
  char line[256];
  DescribeWaitChoice(choice, line, sizeof line);
  OutputDebugStringA(line);
}

bool SystemFrameWaits::MeasureRate(RateMeter& meter, const FramePacer& pacer, std::int32_t rate) {
  return ::MeasureFrameRate(meter, pacer, platform_, scale_, rate);
}
