#pragma once

#include <cstdint>
#include <optional>

// The frames are paced on a schedule that the local clock's seconds set: at
// rate frames a second, frame i of a second starts i * 10,000,000 / rate
// ticks (100 ns units) after the second begins, so the frame that shows a new
// second is drawn as the second begins, and every second has exactly rate
// frames whether or not the rate divides the second evenly. The schedule is
// kept in the clock's time, so it follows the clock as the performance
// counter drifts away from it; the counter tells a clock that was set (it
// jumps, the counter does not) from a thread that stalled (both move on).
inline constexpr std::int64_t PacerTicksPerSecond = 10'000'000;
inline constexpr std::int64_t PacerTicksPerMillisecond = 10'000;
// A schedule that has fallen behind, by frames that ran long, is caught up
// by the frames after it, which start at once, so that the second still has
// all its frames; it is cut back to this, so that at most this much of
// frames ever runs without waiting.
inline constexpr std::int64_t LongestPaceDebt = 100 * PacerTicksPerMillisecond;
// Clock and counter may part by this much over one frame before the clock
// counts as set: far more than the drift of two good clocks over a second,
// or a wake-up between the two reads; far less than any correction a user
// or a time service makes on purpose.
inline constexpr std::int64_t ClockJumpTolerance = 4 * PacerTicksPerMillisecond;

// The performance counter in the pacer's 100 ns units, from the counter and
// its frequency read once: whole seconds and the rest are converted apart, so
// nothing is lost however long the clock runs, at any frequency up to 9e11 Hz.
class CounterScale {
 public:
  // frequency: ticks per second (QueryPerformanceFrequency), at least 1.
  CounterScale(std::int64_t origin, std::int64_t frequency);
  std::int64_t ToPacerTicks(std::int64_t counter) const;
  // A span of counter ticks (a difference of two readings) in 100 ns units.
  std::int64_t SpanToPacerTicks(std::int64_t span) const;
  std::int64_t Frequency() const { return frequency_; }

 private:
  std::int64_t origin_;
  std::int64_t frequency_;
};

// One look at the time: the counter (in 100 ns units, CounterScale) and the
// clock (100 ns units of the UTC clock; the local time differs from it by
// whole minutes, so its seconds begin at the same moments), read together.
struct PaceReading {
  std::int64_t counter;
  std::int64_t clock;
};

// Where frame slot (0 .. rate - 1) of a second starts, in ticks after the
// second's start: slot * 10,000,000 / rate, rounded down.
std::int64_t SlotStart(std::int32_t slot, std::int32_t rate);
// The longest gap between two slots: 10,000,000 / rate rounded up (1 tick
// above 10,000,000 frames a second, where several slots share a tick).
std::int64_t LongestFramePeriod(std::int32_t rate);

class FramePacer {
 public:
  // The first frame ran before any schedule: the first EndFrame makes one.
  // Called at the end of every frame: picks the slot of the next frame. A
  // new rate, a clock that was set, or a pause (IsPausedAt after the last
  // wait, or a frame longer than WasPausedDuringFrame allows) starts the
  // schedule anew at the first slot from now: no frames are owed for a time
  // that has passed. Otherwise the next slot follows the last one, and a
  // schedule that fell behind is caught up, by at most LongestPaceDebt.
  void EndFrame(PaceReading now, std::int32_t rate);

  // Called when a frame's wait has ended (WaitForNextFrame): a wait that
  // ended far later than its frame was due was paused (a stopped process, a
  // laptop's sleep, a frozen virtual machine). The frame now due is drawn
  // at once, and its EndFrame starts the schedule anew.
  void EndWait(PaceReading now);

  // Whether the schedule is behind at now by more than LongestPaceDebt.
  bool IsPausedAt(PaceReading now) const;
  // Whether more than a second and a frame has passed on the counter since
  // the last frame end: no frame of a clock takes that long, so the frame
  // in progress was paused.
  bool WasPausedDuringFrame(PaceReading now) const;

  // Whether the frames since the last EndFrame are off the schedule of the
  // frames before: it started anew (the first frame, a new rate, a set
  // clock, a pause), or the wait since was paused. A rate measured over
  // them is then no rate of frames.
  bool OffScheduleSinceLastFrame() const { return startedAnew_ || resumeAfterPause_; }

  // The ticks to wait before the next frame is due (at least 1, at most the
  // longest frame period), or nothing when it is due now.
  std::optional<std::int64_t> TicksBeforeNextFrame(PaceReading now) const;

  // The clock time at which the next frame is due.
  std::int64_t NextFrameAt() const;
  // How far the schedule is behind the clock at now (0 when on time): what
  // the frames still owe from an overrun, at most LongestPaceDebt after an
  // EndFrame.
  std::int64_t PaceDebt(PaceReading now) const;

 private:
  void StartSchedule(PaceReading now, std::int32_t rate);
  void AdvanceSlot();
  bool ClockWasSet(PaceReading now) const;
  void CutDebtAtLongest(PaceReading now);

  std::int32_t rate_ = 0;          // 0: no schedule yet
  bool startedAnew_ = false;       // by the last EndFrame
  bool resumeAfterPause_ = false;  // EndWait found the wait paused
  std::int64_t second_ = 0;        // the clock's second (clock / 10,000,000) of the next slot
  std::int32_t slot_ = 0;          // the next frame's slot in that second
  PaceReading last_{};             // the reading of the previous frame end
};
