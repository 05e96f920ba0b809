#pragma once

// A simulated machine for the frame pacing, and the render thread's frame
// loop run on it: true time in nanoseconds; a performance counter of any
// frequency; a UTC clock that may drift against true time and may be set; a
// Sleep that wakes on the ticks of the system timer plus a latency; a
// high-resolution timer that wakes a fixed latency late; the thread's
// processor time, which its work and each wait cost, counted in ticks of a
// given length. The pacer and the waiter are the program's own
// (frame_pacer.h, frame_wait.h).

#include <cstdint>
#include <map>
#include <vector>

#include "frames/frame_pacer.h"
#include "frames/frame_wait.h"
#include "frames/rate_meter.h"

struct SimulatedMachineOptions {
  std::int64_t counterFrequency = 10'000'000;
  // How much faster the clock runs than true time (and the counter), in
  // parts per million; negative: slower.
  std::int64_t clockPpm = 0;
  // Sleep(n) wakes at the first tick of this grid at or after n ms, then
  // sleepLatencyNs later; 1: a fine timer.
  std::int64_t sleepTickNs = 1;
  std::int64_t sleepLatencyNs = 0;
  bool hasTimer = false;
  std::int64_t timerLatencyNs = 0;
  bool counterRunsBackwards = false;
  // What a wait of each kind costs the thread, and the ticks its processor
  // time is counted in (1: exactly; 10 ms as under Wine).
  std::int64_t sleepCostNs = 20'000;
  std::int64_t timerCostNs = 25'000;
  std::int64_t threadTimeTickNs = 1;
};

class SimulatedMachine final : public FramePlatform {
 public:
  static constexpr std::int64_t NsPerSecond = 1'000'000'000;
  // A FILETIME of 2025 with the clock 0.3456789 s into a second: the loop
  // starts part-way through one.
  static constexpr std::int64_t ClockEpoch = 133'800'000'003'456'789;

  explicit SimulatedMachine(SimulatedMachineOptions options) : options_(options) {}

  std::int64_t ReadCounter() override {
    const std::int64_t f = options_.counterFrequency;
    const std::int64_t ticks = trueNs_ / NsPerSecond * f + trueNs_ % NsPerSecond * f / NsPerSecond;
    return CounterOrigin + (options_.counterRunsBackwards ? -ticks : ticks);
  }

  std::int64_t ReadClock() override {
    const std::int64_t ticks = trueNs_ / 100;
    return ClockEpoch + clockSetBy_ + ticks + ticks / 1'000'000 * options_.clockPpm +
           ticks % 1'000'000 * options_.clockPpm / 1'000'000;
  }

  std::int64_t ReadThreadTime() override {
    ++threadTimeReads_;
    const std::int64_t tick = options_.threadTimeTickNs;
    return cpuNs_ / tick * tick / 100;
  }

  void Sleep(std::uint32_t milliseconds) override {
    ++sleeps_;
    cpuNs_ += options_.sleepCostNs;
    const std::int64_t start = trueNs_;
    if (milliseconds > 0) {
      const std::int64_t due = trueNs_ + std::int64_t{milliseconds} * 1'000'000;
      const std::int64_t tick = options_.sleepTickNs;
      trueNs_ = (due + tick - 1) / tick * tick + options_.sleepLatencyNs;
    }
    TakePause();
    NoteWait(trueNs_ - start);
  }

  bool WaitOnTimer(std::int64_t ticks) override {
    if (!options_.hasTimer || timerFails_) return false;
    ++timerWaits_;
    cpuNs_ += options_.timerCostNs;
    const std::int64_t start = trueNs_;
    trueNs_ += ticks * 100 + options_.timerLatencyNs;
    TakePause();
    NoteWait(trueNs_ - start);
    return true;
  }

  void Work(std::int64_t ns) {
    trueNs_ += ns;
    cpuNs_ += ns;
  }
  // The process is paused for ns during its next wait (stopped and
  // continued): the wait ends only then.
  void PauseInNextWait(std::int64_t ns) { pauseInNextWaitNs_ = ns; }
  // The clock is set by ticks (100 ns units) at once; the counter runs on.
  void SetClock(std::int64_t ticks) { clockSetBy_ += ticks; }
  void FailTimer() { timerFails_ = true; }
  // Sleep wakes on the ticks of a timer of tickNs from now on (1: fine).
  void SetSleepTick(std::int64_t tickNs) { options_.sleepTickNs = tickNs; }

  const SimulatedMachineOptions& Options() const { return options_; }
  std::int64_t LongestWaitNs() const { return longestWaitNs_; }
  void ForgetLongestWait() { longestWaitNs_ = 0; }
  int Sleeps() const { return sleeps_; }
  int TimerWaits() const { return timerWaits_; }
  int ThreadTimeReads() const { return threadTimeReads_; }

 private:
  static constexpr std::int64_t CounterOrigin = 987'654'321'012;  // the counter does not start at 0

  void TakePause() {
    trueNs_ += pauseInNextWaitNs_;
    pauseInNextWaitNs_ = 0;
  }

  void NoteWait(std::int64_t ns) {
    if (ns > longestWaitNs_) longestWaitNs_ = ns;
  }

  SimulatedMachineOptions options_;
  std::int64_t trueNs_ = 0;
  std::int64_t cpuNs_ = 0;  // the thread's processor time
  std::int64_t clockSetBy_ = 0;
  std::int64_t longestWaitNs_ = 0;
  int sleeps_ = 0;
  int timerWaits_ = 0;
  int threadTimeReads_ = 0;
  bool timerFails_ = false;
  std::int64_t pauseInNextWaitNs_ = 0;
};

// The render thread's loop on the simulated machine: each frame reads the
// clock for its text (the moment that decides which second it shows), works
// for a while, measures the rate as the title does, and waits for its next
// frame, as the render thread does.
class SimulatedFrameLoop {
 public:
  SimulatedFrameLoop(SimulatedMachineOptions options, FrameWait wait = FrameWait::Best)
      : machine_(options),
        scale_(machine_.ReadCounter(), options.counterFrequency),
        waiter_(machine_, wait, options.hasTimer, scale_) {
    meter_.fpsStart = machine_.ReadCounter();
  }

  // One frame of workNs, at rate frames a second. True when the frame waited.
  bool RunFrame(std::int32_t rate, std::int64_t workNs) {
    const std::int64_t shown = machine_.ReadClock();
    frameStarts_.push_back(shown);
    machine_.Work(workNs);
    if (MeasureFrameRate(meter_, pacer_, machine_, scale_, rate))
      measuredRates_.push_back(meter_.measuredFps);
    const int waitsBefore = machine_.Sleeps() + machine_.TimerWaits();
    WaitForNextFrame(pacer_, waiter_, machine_, scale_, rate);
    if (pacer_.OffScheduleSinceLastFrame()) meter_.StartAnew();
    return machine_.Sleeps() + machine_.TimerWaits() != waitsBefore;
  }

  // Frames of a varying 0.2-1.0 ms of work for the clock's seconds given.
  // False, at once, when the seconds took twice the frames the rate gives
  // them (and a few): a pacer that stopped waiting, or a clock that went
  // back, would otherwise keep the loop going.
  [[nodiscard]] bool RunSeconds(std::int32_t rate, std::int64_t seconds) {
    const std::int64_t end = machine_.ReadClock() + seconds * PacerTicksPerSecond;
    const std::int64_t mostFrames = 2 * (seconds + 1) * rate + 10;
    for (std::int64_t frame = 0; machine_.ReadClock() < end; ++frame) {
      if (frame == mostFrames) return false;
      RunFrame(rate, NextWorkNs());
    }
    return true;
  }

  std::int64_t NextWorkNs() {
    seed_ = seed_ * 1103515245u + 12345u;
    return 200'000 + (seed_ >> 8) % 800'000;
  }

  // The clock's second of each frame's text, and how many frames showed it.
  std::map<std::int64_t, int> FramesBySecond() const {
    std::map<std::int64_t, int> frames;
    for (std::int64_t start : frameStarts_) ++frames[start / PacerTicksPerSecond];
    return frames;
  }

  // For each second that a frame showed, how long after the second began the
  // first frame that showed it was drawn (100 ns units).
  std::map<std::int64_t, std::int64_t> FirstFrameLateness() const {
    std::map<std::int64_t, std::int64_t> lateness;
    for (std::int64_t start : frameStarts_) {
      const std::int64_t second = start / PacerTicksPerSecond;
      if (!lateness.contains(second)) lateness[second] = start - second * PacerTicksPerSecond;
    }
    return lateness;
  }

  SimulatedMachine& Machine() { return machine_; }
  const FrameWaiter& Waiter() const { return waiter_; }
  const FramePacer& Pacer() const { return pacer_; }
  const std::vector<std::int64_t>& FrameStarts() const { return frameStarts_; }
  const std::vector<float>& MeasuredRates() const { return measuredRates_; }
  void ForgetFrames() {
    frameStarts_.clear();
    measuredRates_.clear();
  }

 private:
  SimulatedMachine machine_;
  CounterScale scale_;
  FrameWaiter waiter_;
  FramePacer pacer_;
  RateMeter meter_;
  std::vector<std::int64_t> frameStarts_;
  std::vector<float> measuredRates_;
  std::uint32_t seed_ = 2025;
};
