#include "display/frame_pacer.h"

#include <algorithm>
#include <limits>

std::int64_t FramePeriod(std::int32_t frameRate) {
  // A 32-bit division on purpose: a rate above 10,000,000 gives a period of 0.
  // The rate is at least 1 (the settings raise anything smaller at load).
  return std::int32_t{10'000'000} / frameRate;
}

std::optional<std::int64_t> FramePacer::TicksBeforeNextFrame(std::int64_t now, std::int32_t frameRate) const {
  const std::int64_t remaining = FramePeriod(frameRate) - paceDebt - (now - frameStart);
  if (remaining <= 0) return std::nullopt;
  return remaining;
}

std::optional<std::uint32_t> FramePacer::SleepBeforeNextFrame(std::int64_t now,
                                                               std::int32_t frameRate) const {
  const std::optional<std::int64_t> remaining = TicksBeforeNextFrame(now, frameRate);
  if (!remaining) return std::nullopt;
  // Fewer than 10,000 ticks still give a Sleep(0), which yields the processor.
  const std::int64_t milliseconds = *remaining / PacerTicksPerMillisecond;
  // Only a counter that ran backwards could ask for more; never pass INFINITE.
  constexpr std::int64_t longest = std::numeric_limits<std::uint32_t>::max() - 1;
  return static_cast<std::uint32_t>(std::min(milliseconds, longest));
}

void FramePacer::EndFrame(std::int64_t now, std::int32_t frameRate) {
  // Overrun of this frame: negative when it ended before its period was used up.
  paceDebt += now - FramePeriod(frameRate) - frameStart;
  // Cut at the ceiling so that a stall is caught up for at most one second's
  // worth of ticks; no floor, so an early frame is charged to the next one.
  if (paceDebt > PaceDebtCeiling) paceDebt = PaceDebtCeiling;
  frameStart = now;
}

bool SleepWatch::NoteSleep(std::uint32_t milliseconds, std::int64_t tookTicks) {
  if (coarse_ || milliseconds == 0) return coarse_;
  const std::int64_t lateness = tookTicks - std::int64_t{milliseconds} * PacerTicksPerMillisecond;
  lateInARow_ = lateness > CoarseSleepLateness ? lateInARow_ + 1 : 0;
  coarse_ = lateInARow_ >= CoarseSleepWaits;
  return coarse_;
}
