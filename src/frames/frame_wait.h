#pragma once

// How the render thread waits out the rest of a frame. Windows' default timer
// ticks every 15.625 ms and the clock does not change it, so Sleep(16) at 60
// fps wakes after 15.6 or 31.25 ms: the milliseconds would judder although
// the mean rate is exact. Windows 10 1803 and later offer a high-resolution
// waitable timer that wakes close to its due time without changing the
// system's timer. Which of the two the frames wait on is found by trying
// both (wait_choice.h): the one that costs the thread less among those whose
// waits end on time.

#include <cstdint>

#include "frames/frame_pacer.h"
#include "frames/rate_meter.h"
#include "frames/wait_choice.h"

// What the waits ask of the system; the render thread passes the real one,
// tests a simulated one.
class FramePlatform {
 public:
  virtual ~FramePlatform() = default;
  virtual std::int64_t ReadCounter() = 0;  // the performance counter, in its own ticks
  virtual std::int64_t ReadClock() = 0;    // the UTC clock in 100 ns units
  virtual void Sleep(std::uint32_t milliseconds) = 0;
  // Waits ticks (100 ns units) on the high-resolution timer; false when the
  // system has none, or it could not be set or waited for.
  virtual bool WaitOnTimer(std::int64_t ticks) = 0;
  // The processor time this thread has run, kernel and user, in 100 ns
  // units, which the system may count only in ticks of its timer; negative
  // when it tells none.
  virtual std::int64_t ReadThreadTime() = 0;
};

enum class FrameWait {
  // Where the system has a high-resolution timer, both it and Sleep are
  // tried for a few seconds and the one that costs less of those that keep
  // the second on time is kept (wait_choice.h); Sleep where there is none.
  Best,
  HighResolutionTimer,  // the timer where the system has one, else Sleep
  Sleep,                // Sleep by whole milliseconds in any case
};

// Sleep's milliseconds for a wait of ticks: rounded up, so that a wait never
// ends before the frame is due (which would show the second before), and
// never INFINITE.
std::uint32_t SleepMillisecondsFor(std::int64_t ticks);

class FrameWaiter {
 public:
  // hasTimer: the platform offers a high-resolution timer. The scale turns
  // the counter into 100 ns units to time Sleep's waits.
  FrameWaiter(FramePlatform& platform, FrameWait wanted, bool hasTimer, CounterScale scale);

  bool HasHighResolutionTimer() const { return hasTimer_; }
  // True when the waits go to the high-resolution timer now.
  bool OnHighResolutionTimer() const;
  // Best: what the trial of the two kinds found, and whether it is over.
  const WaitChoice& Choice() const { return choice_; }

  // Waits ticks (at least 1, in 100 ns units): on the timer until its due
  // time, or with Sleep for the whole milliseconds that cover them. A timer
  // that fails is given up for Sleep from then on.
  void Wait(std::int64_t ticks);

 private:
  FramePlatform& platform_;
  FrameWait wanted_;
  bool hasTimer_;
  WaitChoice choice_;
  CounterScale scale_;
};

// A wait may end before the frame is due (a timer that runs a little fast
// against the clock, a coarse Sleep that wakes on a tick just short of its
// end); it is then waited again, up to this many waits in all.
inline constexpr int WaitsPerFrame = 3;
// A long wait ends later the longer it is (under Wine Sleep(999) takes about
// 1 ms more, Sleep(16) 0.2 ms): a wait longer than LongWait is split into
// one that ends FinalWait and a tenth of a percent before the frame is
// due, and a short one that lands on it.
inline constexpr std::int64_t LongWait = 20 * PacerTicksPerMillisecond;
inline constexpr std::int64_t FinalWait = 2 * PacerTicksPerMillisecond;

// The wait to make of ticks before the frame is due: all of them, or, for a
// long wait, all but the final one.
std::int64_t FirstPartOfWait(std::int64_t ticks);

// One reading of counter and clock, the counter in 100 ns units.
PaceReading ReadPace(FramePlatform& platform, const CounterScale& scale);

// Ends a frame: the pacer picks the next frame's slot, and the waiter waits
// until the clock reaches it; the pacer then sees whether the wait was
// paused (EndWait). Returns the reading that ends the frame.
PaceReading WaitForNextFrame(FramePacer& pacer, FrameWaiter& waiter, FramePlatform& platform,
                             const CounterScale& scale, std::int32_t rate);

// After a frame's drawing: counts the frame and, when a measurement is due,
// measures the rate over the frames since the last one. Where the frame was
// paused (WasPausedDuringFrame), the window starts anew instead and
// measuredFps keeps the last figure. True when a measurement was due: the rate's texts
// are shown then, whether the figure is new or the last one.
bool MeasureFrameRate(RateMeter& meter, const FramePacer& pacer, FramePlatform& platform,
                      const CounterScale& scale, std::int32_t rate);
