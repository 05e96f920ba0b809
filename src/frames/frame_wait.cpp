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
      hasTimer_(hasTimer && wanted != FrameWait::Sleep),
      onTimer_(wanted == FrameWait::HighResolutionTimer),
      watching_(hasTimer_ && wanted == FrameWait::Best),
      scale_(scale) {}

void FrameWaiter::Wait(std::int64_t ticks) {
  if (OnHighResolutionTimer()) {
    if (platform_.WaitOnTimer(ticks)) return;
    hasTimer_ = false;
    watching_ = false;
  }
  SleepFor(SleepMillisecondsFor(ticks));
}

void FrameWaiter::SleepFor(std::uint32_t milliseconds) {
  if (!watching_) {
    platform_.Sleep(milliseconds);
    return;
  }
  const std::int64_t start = platform_.ReadCounter();
  platform_.Sleep(milliseconds);
  if (watch_.NoteSleep(milliseconds, scale_.SpanToPacerTicks(platform_.ReadCounter() - start))) {
    onTimer_ = true;
    watching_ = false;
  }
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
