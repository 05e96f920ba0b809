#include "frames/frame_wait.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// The longest Sleep asked for: one short of INFINITE.
constexpr std::int64_t LongestSleepMs = std::numeric_limits<std::uint32_t>::max() - 1;

}  // namespace

std::uint32_t SleepMillisecondsFor(std::int64_t ticks) {
  if (ticks <= 0) return 0;
  // Divided first, so that no count of ticks overflows on the way.
  const std::int64_t milliseconds =
      ticks / PacerTicksPerMillisecond + (ticks % PacerTicksPerMillisecond != 0 ? 1 : 0);
  return static_cast<std::uint32_t>(std::min(milliseconds, LongestSleepMs));
}

FrameWaiter::FrameWaiter(FramePlatform& platform, FrameWait wanted, bool hasTimer, CounterScale scale)
    : platform_(platform),
      wanted_(wanted),
      hasTimer_(hasTimer && wanted != FrameWait::Sleep),
      choice_(hasTimer_ && wanted == FrameWait::Best),
      scale_(scale) {}

bool FrameWaiter::OnHighResolutionTimer() const {
  if (!hasTimer_) return false;
  return wanted_ == FrameWait::HighResolutionTimer || choice_.Current() == WaitKind::Timer;
}

// Best times every wait by the counter and hands it to the choice, which at
// the end of each turn of its trial reads the thread's time.
void FrameWaiter::Wait(std::int64_t ticks) {
  const bool onTimer = OnHighResolutionTimer();
  const bool watched = wanted_ == FrameWait::Best && hasTimer_;
  const std::int64_t start = watched ? platform_.ReadCounter() : 0;
  if (onTimer && !platform_.WaitOnTimer(ticks)) {
    hasTimer_ = false;
    choice_.TimerFailed();
    platform_.Sleep(SleepMillisecondsFor(ticks));
    return;
  }
  if (!onTimer) platform_.Sleep(SleepMillisecondsFor(ticks));
  if (!watched) return;
  const std::int64_t end = platform_.ReadCounter();
  if (choice_.NoteWait(ticks, scale_.SpanToPacerTicks(end - start), scale_.ToPacerTicks(end)))
    choice_.EndTurn(platform_.ReadThreadTime());
}

std::int64_t FirstPartOfWait(std::int64_t ticks) {
  if (ticks <= LongWait) return ticks;
  return ticks - FinalWait - ticks / 1'000;
}

PaceReading ReadPace(FramePlatform& platform, const CounterScale& scale) {
  const std::int64_t counter = scale.ToPacerTicks(platform.ReadCounter());
  return PaceReading{counter, platform.ReadClock()};
}

PaceReading WaitForNextFrame(FramePacer& pacer, FrameWaiter& waiter, FramePlatform& platform,
                             const CounterScale& scale, std::int32_t rate) {
  PaceReading now = ReadPace(platform, scale);
  pacer.EndFrame(now, rate);
  // One more wait than a split one needs, for a wait that ends early.
  for (int wait = 0; wait < WaitsPerFrame; ++wait) {
    const std::optional<std::int64_t> ticks = pacer.TicksBeforeNextFrame(now);
    if (!ticks) break;
    waiter.Wait(FirstPartOfWait(*ticks));
    now = ReadPace(platform, scale);
  }
  pacer.EndWait(now);
  return now;
}

bool MeasureFrameRate(RateMeter& meter, const FramePacer& pacer, FramePlatform& platform,
                      const CounterScale& scale, std::int32_t rate) {
  if (!meter.CountFrame(rate)) return false;
  const std::int64_t counter = platform.ReadCounter();
  if (pacer.WasPausedDuringFrame(PaceReading{scale.ToPacerTicks(counter), platform.ReadClock()}))
    meter.StartAnew();
  meter.Measure(counter, scale.Frequency());
  return true;
}
