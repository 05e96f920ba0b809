#pragma once

// The system's side of the frame waits: the performance counter, the
// precise UTC clock, Sleep and the high-resolution waitable timer.

#include <cstdint>

#include "base/win32.h"
#include "frames/frame_wait.h"

// One per render thread: the timer, where the system offers one, is made
// with it and closed with it.
class Win32FramePlatform final : public FramePlatform {
 public:
  explicit Win32FramePlatform(FrameWait wanted);
  ~Win32FramePlatform() override;
  Win32FramePlatform(const Win32FramePlatform&) = delete;
  Win32FramePlatform& operator=(const Win32FramePlatform&) = delete;

  bool HasHighResolutionTimer() const { return timer_ != nullptr; }

  std::int64_t ReadCounter() override;
  std::int64_t ReadClock() override;
  void Sleep(std::uint32_t milliseconds) override;
  bool WaitOnTimer(std::int64_t ticks) override;
  std::int64_t ReadThreadTime() override;

 private:
  HANDLE timer_ = nullptr;
  HANDLE neverSet_;  // the event of the long waits (Sleep above)
};

// The render thread's way of waiting: the system's timer and clocks, the
// counter scaled by the frequency read when it is made.
class SystemFrameWaits {
 public:
  explicit SystemFrameWaits(FrameWait wanted);

  FrameWaiter& Waiter() { return waiter_; }
  // The counter's frequency, read once when the waits were made.
  std::int64_t CounterFrequency() const { return scale_.Frequency(); }
  // Ends a frame as WaitForNextFrame does.
  PaceReading WaitForNextFrame(FramePacer& pacer, std::int32_t rate);
  // Counts a drawn frame and measures the rate as MeasureFrameRate does.
  bool MeasureRate(RateMeter& meter, const FramePacer& pacer, std::int32_t rate);

 private:
  // Best: the choice's line (DescribeWaitChoice) to the debugger output when
  // it is made, and whenever the kind kept changes after.
  void ReportChoice();

  Win32FramePlatform platform_;
  CounterScale scale_;
  FrameWaiter waiter_;
  bool best_;
  bool reported_ = false;
  WaitKind reportedKind_ = WaitKind::Sleep;
};
