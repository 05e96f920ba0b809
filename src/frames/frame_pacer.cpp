#include "frames/frame_pacer.h"

#include <algorithm>

namespace {

// Rounds down, also for negative values (a clock before its epoch).
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
  const std::int64_t quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

CounterScale::CounterScale(std::int64_t origin, std::int64_t frequency)
    : origin_(origin), frequency_(std::max<std::int64_t>(frequency, 1)) {}

std::int64_t CounterScale::ToPacerTicks(std::int64_t counter) const {
  return SpanToPacerTicks(counter - origin_);
}

std::int64_t CounterScale::SpanToPacerTicks(std::int64_t span) const {
  // Whole seconds apart from the rest: the rest is below the frequency, so
  // rest * 10,000,000 stays in range, and the seconds lose nothing.
  const std::int64_t seconds = span / frequency_;
  const std::int64_t rest = span % frequency_;
  return seconds * PacerTicksPerSecond + rest * PacerTicksPerSecond / frequency_;
}

std::int64_t SlotStart(std::int32_t slot, std::int32_t rate) {
  return std::int64_t{slot} * PacerTicksPerSecond / rate;
}

std::int64_t LongestFramePeriod(std::int32_t rate) { return (PacerTicksPerSecond + rate - 1) / rate; }

void FramePacer::EndFrame(PaceReading now, std::int32_t rate) {
  startedAnew_ = rate != rate_ || ClockWasSet(now) || resumeAfterPause_ || WasPausedDuringFrame(now);
  resumeAfterPause_ = false;
  if (startedAnew_) {
    StartSchedule(now, rate);
  } else {
    AdvanceSlot();
    // A clock set back by less than the tolerance leaves the schedule ahead of
    // it by more than a frame: start from now rather than wait it out.
    if (NextFrameAt() - now.clock > LongestFramePeriod(rate)) {
      StartSchedule(now, rate);
      startedAnew_ = true;
    }
    CutDebtAtLongest(now);
  }
  last_ = now;
}

void FramePacer::EndWait(PaceReading now) {
  if (IsPausedAt(now)) resumeAfterPause_ = true;
}

bool FramePacer::IsPausedAt(PaceReading now) const {
  return rate_ != 0 && now.clock - NextFrameAt() > LongestPaceDebt;
}

bool FramePacer::WasPausedDuringFrame(PaceReading now) const {
  return rate_ != 0 && now.counter - last_.counter > PacerTicksPerSecond + LongestFramePeriod(rate_);
}

std::optional<std::int64_t> FramePacer::TicksBeforeNextFrame(PaceReading now) const {
  if (rate_ == 0) return std::nullopt;
  const std::int64_t remaining = NextFrameAt() - now.clock;
  if (remaining <= 0) return std::nullopt;
  return std::min(remaining, LongestFramePeriod(rate_));
}

std::int64_t FramePacer::NextFrameAt() const {
  return second_ * PacerTicksPerSecond + SlotStart(slot_, rate_);
}

std::int64_t FramePacer::PaceDebt(PaceReading now) const {
  if (rate_ == 0) return 0;
  return std::max<std::int64_t>(now.clock - NextFrameAt(), 0);
}

// The first slot that starts at now or later: slot ceil(phase * rate / 10^7)
// of now's second, or slot 0 of the next one.
void FramePacer::StartSchedule(PaceReading now, std::int32_t rate) {
  rate_ = rate;
  second_ = FloorDiv(now.clock, PacerTicksPerSecond);
  const std::int64_t phase = now.clock - second_ * PacerTicksPerSecond;
  const std::int64_t slot = (phase * rate + PacerTicksPerSecond - 1) / PacerTicksPerSecond;
  if (slot >= rate) {
    ++second_;
    slot_ = 0;
  } else {
    slot_ = static_cast<std::int32_t>(slot);
  }
}

void FramePacer::AdvanceSlot() {
  if (++slot_ < rate_) return;
  slot_ = 0;
  ++second_;
}

// Whole slots are skipped, so the slots stay where the clock's seconds put them.
void FramePacer::CutDebtAtLongest(PaceReading now) {
  const std::int64_t behind = now.clock - NextFrameAt();
  if (behind <= LongestPaceDebt) return;
  // The slot of the second that starts at or after now - LongestPaceDebt.
  StartSchedule(PaceReading{now.counter, now.clock - LongestPaceDebt}, rate_);
}

// The clock moved by another amount than the counter since the last frame end.
bool FramePacer::ClockWasSet(PaceReading now) const {
  const std::int64_t parted = (now.clock - last_.clock) - (now.counter - last_.counter);
  return parted > ClockJumpTolerance || parted < -ClockJumpTolerance;
}
