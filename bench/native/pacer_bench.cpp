// Runs the frame pacer against a simulated platform whose Sleep wakes only on
// the ticks of a coarse timer (15.625 ms, the default Windows timer, which the
// clock does not change) and prints the achieved rate and the spread of the
// frame intervals; then against a high-resolution waitable timer, on which
// the render thread waits the exact ticks left and each wait ends within
// 0.5 ms after its due time. Figures only; nothing is asserted.
//
// The simulated counter runs at 10,000,000 ticks a second. A frame does some
// work (0.2 to 0.6 ms, varying), then sleeps as the pacer says: Sleep(n) with
// n > 0 wakes at the first timer tick at or after now + n ms; Sleep(0) returns
// at once, as it does when no other thread is ready to run. The interval of a
// frame is the time between the ends of two frames (the moment a frame's
// sleep ends is where the next frame's text is drawn).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "display/frame_pacer.h"

namespace {

constexpr std::int64_t TicksPerMs = PacerTicksPerMillisecond;

struct Platform {
  std::int64_t timerTick;  // wake-up granularity of Sleep, in counter ticks
  std::int64_t now = 3'000'000'017;  // an arbitrary counter value, off the tick grid
  std::uint32_t seed = 2025;

  void Work() {
    seed = seed * 1664525u + 1013904223u;
    now += 2'000 + (seed >> 8) % 4'000;
  }

  void Sleep(std::uint32_t milliseconds) {
    if (milliseconds == 0) return;
    const std::int64_t due = now + milliseconds * TicksPerMs;
    now = (due + timerTick - 1) / timerTick * timerTick;
  }

  // A high-resolution timer's wait: it ends from 0 to 0.5 ms after its due time.
  void WaitOnTimer(std::int64_t ticks) {
    seed = seed * 1664525u + 1013904223u;
    now += ticks + (seed >> 8) % (TicksPerMs / 2);
  }
};

double Percentile(const std::vector<std::int64_t>& sorted, double fraction) {
  const double rank = fraction * static_cast<double>(sorted.size() - 1);
  const std::size_t index = static_cast<std::size_t>(rank + 0.5);
  return static_cast<double>(sorted[index]) / TicksPerMs;
}

// timerTick 0: the high-resolution timer.
void Run(std::int32_t rate, std::int64_t timerTick, const char* timerName, int seconds) {
  Platform platform{timerTick};
  FramePacer pacer;
  pacer.frameStart = platform.now;

  const std::int64_t start = platform.now;
  const std::int64_t end = start + seconds * PacerTicksPerSecond;
  std::vector<std::int64_t> intervals;
  std::int64_t lastFrameEnd = platform.now;
  std::int64_t sleepZero = 0;
  std::int64_t noSleep = 0;
  while (platform.now < end) {
    platform.Work();
    if (timerTick == 0) {
      const std::optional<std::int64_t> ticks = pacer.TicksBeforeNextFrame(platform.now, rate);
      if (!ticks) ++noSleep;
      else platform.WaitOnTimer(*ticks);
    } else if (const std::optional<std::uint32_t> sleep = pacer.SleepBeforeNextFrame(platform.now, rate); !sleep) {
      ++noSleep;
    } else {
      if (*sleep == 0) ++sleepZero;
      platform.Sleep(*sleep);
    }
    pacer.EndFrame(platform.now, rate);
    intervals.push_back(platform.now - lastFrameEnd);
    lastFrameEnd = platform.now;
  }

  const double elapsedSeconds =
      static_cast<double>(lastFrameEnd - start) / static_cast<double>(PacerTicksPerSecond);
  const double meanFps = static_cast<double>(intervals.size()) / elapsedSeconds;
  std::sort(intervals.begin(), intervals.end());
  std::printf(
      "pacer %d fps on a %s timer: mean %.2f fps, interval p50 %.2f ms p99 %.2f ms "
      "min %.2f ms max %.2f ms (%zu frames in %d s simulated, %lld without sleep, %lld Sleep(0))\n",
      rate, timerName, meanFps, Percentile(intervals, 0.50), Percentile(intervals, 0.99),
      static_cast<double>(intervals.front()) / TicksPerMs,
      static_cast<double>(intervals.back()) / TicksPerMs, intervals.size(), seconds,
      static_cast<long long>(noSleep), static_cast<long long>(sleepZero));
}

}  // namespace

int main() {
  constexpr std::int64_t defaultTimer = 156'250;  // 15.625 ms
  constexpr int seconds = 300;                    // five simulated minutes
  for (std::int32_t rate : {30, 60, 120}) Run(rate, defaultTimer, "15.625 ms", seconds);
  // For comparison: the same loop where the timer runs at 1 ms.
  Run(60, TicksPerMs, "1 ms", seconds);
  // Where the system offers one: a high-resolution waitable timer.
  Run(60, 0, "high-resolution", seconds);
  return 0;
}
