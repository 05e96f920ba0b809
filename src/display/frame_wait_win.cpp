#include "display/frame_wait_win.h"

#include <algorithm>
#include <limits>

#include "display/time_source_win.h"

namespace {

// Not in every SDK's headers. Before Windows 10 1803 CreateWaitableTimerExW
// refuses the flag (ERROR_INVALID_PARAMETER).
constexpr DWORD CreateWaitableTimerHighResolution = 0x00000002;

// Only a counter that ran backwards could ask for more; never wait INFINITE.
constexpr std::int64_t LongestWaitMs = std::numeric_limits<std::uint32_t>::max() - 1;

// How much longer than its due time the timer may take before the wait stops
// looking at it: a timer that never fires must not stop the clock.
constexpr DWORD TimerGraceMs = 100;

HANDLE CreateHighResolutionTimer() {
  return CreateWaitableTimerExW(nullptr, nullptr, CreateWaitableTimerHighResolution,
                                TIMER_MODIFY_STATE | SYNCHRONIZE);
}

}  // namespace

FrameWaiter::FrameWaiter(FrameWait wanted) {
  if (wanted == FrameWait::Sleep) return;
  timer_ = CreateHighResolutionTimer();
  if (timer_ == nullptr) return;
  onTimer_ = wanted == FrameWait::HighResolutionTimer;
  watching_ = wanted == FrameWait::Best;
  counterFrequency_ = ReadCounterFrequency();
}

FrameWaiter::~FrameWaiter() {
  if (timer_ != nullptr) CloseHandle(timer_);
}

void FrameWaiter::Wait(std::int64_t ticks) {
  const auto milliseconds = static_cast<std::uint32_t>(std::min(ticks / PacerTicksPerMillisecond, LongestWaitMs));
  if (OnHighResolutionTimer()) {
    LARGE_INTEGER due;
    due.QuadPart = -std::min(ticks, LongestWaitMs * PacerTicksPerMillisecond);  // negative: relative
    const auto grace = static_cast<DWORD>(std::min<std::int64_t>(std::int64_t{milliseconds} + TimerGraceMs,
                                                                 LongestWaitMs));
    if (SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE) &&
        WaitForSingleObject(timer_, grace) != WAIT_FAILED)
      return;
    CloseHandle(timer_);
    timer_ = nullptr;
  }
  SleepFor(milliseconds);
}

void FrameWaiter::SleepFor(std::uint32_t milliseconds) {
  if (!watching_ || counterFrequency_ <= 0) {
    Sleep(milliseconds);
    return;
  }
  const std::int64_t start = ReadCounter();
  Sleep(milliseconds);
  // In 100 ns units whatever the counter's own frequency.
  const double took = static_cast<double>(ReadCounter() - start) * static_cast<double>(PacerTicksPerSecond) /
                      static_cast<double>(counterFrequency_);
  if (watch_.NoteSleep(milliseconds, static_cast<std::int64_t>(took))) {
    onTimer_ = true;
    watching_ = false;
  }
}
