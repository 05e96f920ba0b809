// Runs the frame pacing (the program's pacer and waiter) on a simulated
// machine and prints, for each timer, the achieved rate, the spread of the
// frame intervals and how late each second's first frame is drawn after the
// second begins. The timers: Windows' default 15.625 ms timer, which the
// clock does not change, found out by the waits and replaced by the
// high-resolution timer (each wait ends 0.5 ms after its due time); the same
// coarse timer where there is no high-resolution one; a 1 ms timer; Sleep as
// it wakes under Wine (0.1 ms late). Figures only; nothing is asserted.
//
// A frame does 0.2 to 1.0 ms of work, varying; the interval of a frame is the
// time on the clock between the starts of two frames (where each draws).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "../../tests/shared/simulated_frames.h"

namespace {

constexpr double TicksPerMs = static_cast<double>(PacerTicksPerMillisecond);

double Percentile(const std::vector<std::int64_t>& sorted, double fraction) {
  if (sorted.empty()) return 0.0;
  const double rank = fraction * static_cast<double>(sorted.size() - 1);
  return static_cast<double>(sorted[static_cast<std::size_t>(rank + 0.5)]) / TicksPerMs;
}

void Run(std::int32_t rate, const SimulatedMachineOptions& options, const char* timerName, int seconds) {
  SimulatedFrameLoop loop(options);
  const bool ranWarmUp = loop.RunSeconds(rate, 2);
  loop.ForgetFrames();
  if (!ranWarmUp || !loop.RunSeconds(rate, seconds)) {
    std::printf("pacer %d fps on %s: far more frames than the rate, stopped\n", rate, timerName);
    return;
  }

  const std::vector<std::int64_t>& starts = loop.FrameStarts();
  std::vector<std::int64_t> intervals;
  for (std::size_t i = 1; i < starts.size(); ++i) intervals.push_back(starts[i] - starts[i - 1]);
  std::sort(intervals.begin(), intervals.end());
  // Every second but the one the run began in, part-way through.
  std::vector<std::int64_t> lateness;
  for (const auto& [second, late] : loop.FirstFrameLateness())
    if (second != starts.front() / PacerTicksPerSecond) lateness.push_back(late);
  std::sort(lateness.begin(), lateness.end());
  const double span = static_cast<double>(starts.back() - starts.front()) / PacerTicksPerSecond;
  std::printf(
      "pacer %d fps on %s: mean %.3f fps, interval p50 %.2f ms p99 %.2f ms min %.2f ms max %.2f ms, "
      "first frame of a second late by p50 %.2f ms max %.2f ms (%zu frames in %d s simulated)\n",
      rate, timerName, static_cast<double>(intervals.size()) / span, Percentile(intervals, 0.50),
      Percentile(intervals, 0.99), Percentile(intervals, 0.0), Percentile(intervals, 1.0),
      Percentile(lateness, 0.50), Percentile(lateness, 1.0), starts.size(), seconds);
}

}  // namespace

int main() {
  constexpr int seconds = 300;  // five simulated minutes
  const SimulatedMachineOptions coarseWithTimer{
      .sleepTickNs = 15'625'000, .hasTimer = true, .timerLatencyNs = 500'000};
  const SimulatedMachineOptions coarseOnly{.sleepTickNs = 15'625'000};
  for (std::int32_t rate : {1, 30, 60, 120})
    Run(rate, coarseWithTimer, "a coarse timer, then the high-resolution one", seconds);
  for (std::int32_t rate : {1, 60}) Run(rate, coarseOnly, "the 15.625 ms timer alone", seconds);
  Run(60, {.sleepTickNs = 1'000'000}, "a 1 ms timer", seconds);
  for (std::int32_t rate : {1, 7, 60, 144, 240})
    Run(rate, {.sleepLatencyNs = 100'000}, "Sleep as under Wine", seconds);
  return 0;
}
