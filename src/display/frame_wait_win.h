#pragma once

// How the render thread waits out the rest of a frame. Windows' default timer
// ticks every 15.625 ms and the clock does not change it, so Sleep(16) at 60
// fps wakes after 15.6 or 31.25 ms: the milliseconds would judder although
// the mean rate is exact. Windows 10 1803 and later offer a high-resolution
// waitable timer that wakes close to its due time without changing the
// system's timer. Where Sleep already wakes on time (a system whose timer is
// fine, as under Wine, where a timer's wait also costs more than a Sleep),
// Sleep stays.

#include <cstdint>

#include "display/frame_pacer.h"
#include "win32.h"

enum class FrameWait {
  // Sleep while its waits end on time; the high-resolution timer, where the
  // system has one, from the first waits that show a coarse system timer on.
  Best,
  HighResolutionTimer,  // the timer where the system has one, else Sleep
  Sleep,                // Sleep by whole milliseconds in any case
};

// One per render thread: the timer is made with it and closed with it.
class FrameWaiter {
 public:
  explicit FrameWaiter(FrameWait wanted);
  ~FrameWaiter();
  FrameWaiter(const FrameWaiter&) = delete;
  FrameWaiter& operator=(const FrameWaiter&) = delete;

  // True when the system offers a high-resolution timer (and the waiter may use one).
  bool HasHighResolutionTimer() const { return timer_ != nullptr; }
  // True when the waits go to the high-resolution timer now.
  bool OnHighResolutionTimer() const { return timer_ != nullptr && onTimer_; }

  // Waits ticks (at least 1, in 100 ns units): on the timer until its due
  // time, or with Sleep for ticks / 10,000 whole milliseconds (fewer than
  // 10,000 ticks: a Sleep(0)). A timer that cannot be set or waited for is
  // given up for Sleep from then on.
  void Wait(std::int64_t ticks);

 private:
  void SleepFor(std::uint32_t milliseconds);

  HANDLE timer_ = nullptr;
  bool onTimer_ = false;
  bool watching_ = false;  // Best: Sleep's waits are timed to see whether they end on time
  SleepWatch watch_;
  std::int64_t counterFrequency_ = 0;
};
