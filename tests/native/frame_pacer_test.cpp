#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "display/frame_pacer.h"

namespace {

constexpr std::int64_t Ms = PacerTicksPerMillisecond;
constexpr std::int64_t Second = PacerTicksPerSecond;

TEST(FramePeriod, IsATruncatingDivisionOfTenMillionTicks) {
  struct Case {
    std::int32_t rate;
    std::int64_t period;
  };
  const Case cases[] = {
      {1, 10'000'000},   {7, 1'428'571}, {60, 166'666},     {144, 69'444},
      {10'000'000, 1},   {10'000'001, 0}, {std::numeric_limits<std::int32_t>::max(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FramePeriod(c.rate), c.period) << "rate " << c.rate;
}

struct SleepCase {
  const char* name;
  std::int32_t rate;
  std::int64_t paceDebt;
  std::int64_t elapsed;  // ticks since frameStart
  std::optional<std::uint32_t> sleep;
};

TEST(FramePacer, SleepsForTheRestOfTheFramePeriod) {
  const SleepCase cases[] = {
      {"1 fps, nothing used", 1, 0, 0, 1000},
      {"1 fps, a quarter used", 1, 0, 2'500'000, 750},
      {"60 fps, nothing used", 60, 0, 0, 16},
      {"60 fps, 100,000 ticks left", 60, 0, 66'666, 10},
      {"60 fps, debt shortens the sleep", 60, 100'000, 0, 6},
      {"60 fps, negative debt lengthens it", 60, -100'000, 0, 26},
      {"exactly 10,000 ticks left", 60, 0, 156'666, 1},
      {"9,999 ticks left is Sleep(0)", 60, 0, 156'667, 0},
      {"one tick left is Sleep(0)", 60, 0, 166'665, 0},
      {"nothing left: no sleep", 60, 0, 166'666, std::nullopt},
      {"overrun: no sleep", 60, 0, 200'000, std::nullopt},
      {"debt larger than the period: no sleep", 60, 10'000'000, 0, std::nullopt},
      {"above 10,000,000 fps: no sleep", 10'000'001, 0, 0, std::nullopt},
      {"above 10,000,000 fps, one tick of negative debt", 10'000'001, -1, 0, 0},
      {"above 10,000,000 fps, negative debt of 2.5 ms", 10'000'001, -25'000, 0, 2},
  };
  for (const SleepCase& c : cases) {
    FramePacer pacer;
    pacer.frameStart = 5'000'000'000;  // an arbitrary counter value
    pacer.paceDebt = c.paceDebt;
    EXPECT_EQ(pacer.SleepBeforeNextFrame(pacer.frameStart + c.elapsed, c.rate), c.sleep) << c.name;
  }
}

// On a high-resolution timer the wait is the ticks left, not whole
// milliseconds: what Sleep would cut off (and round up to Sleep(0)) stays.
TEST(FramePacer, WaitsTheTicksLeftOnATimer) {
  struct Case {
    const char* name;
    std::int32_t rate;
    std::int64_t paceDebt;
    std::int64_t elapsed;
    std::optional<std::int64_t> ticks;
  };
  const Case cases[] = {
      {"60 fps, nothing used", 60, 0, 0, 166'666},
      {"60 fps, a late wake-up of 0.6 ms is paid back", 60, 6'000, 6'666, 154'000},
      {"60 fps, negative debt lengthens it", 60, -100'000, 0, 266'666},
      {"9,999 ticks left", 60, 0, 156'667, 9'999},
      {"one tick left", 60, 0, 166'665, 1},
      {"nothing left: no wait", 60, 0, 166'666, std::nullopt},
      {"overrun: no wait", 60, 0, 200'000, std::nullopt},
  };
  for (const Case& c : cases) {
    FramePacer pacer;
    pacer.frameStart = 5'000'000'000;
    pacer.paceDebt = c.paceDebt;
    EXPECT_EQ(pacer.TicksBeforeNextFrame(pacer.frameStart + c.elapsed, c.rate), c.ticks) << c.name;
  }
}

// Sleep's waits tell a fine system timer from Windows' default coarse one:
// three waits in a row that end more than 2 ms after what was asked.
TEST(SleepWatch, TellsACoarseTimerByThreeLateWaitsInARow) {
  struct Wait {
    std::uint32_t ms;
    std::int64_t took;
  };
  struct Case {
    const char* name;
    std::vector<Wait> waits;
    bool coarse;
  };
  const Case cases[] = {
      {"on time, as Sleep wakes under Wine", {{16, 160'700}, {16, 162'200}, {16, 161'000}, {16, 160'900}}, false},
      {"the 15.625 ms timer: 31.25 ms for Sleep(16)", {{16, 312'500}, {16, 312'500}, {16, 312'500}}, true},
      {"two late, one on time, two late", {{16, 312'500}, {16, 312'500}, {16, 160'500}, {5, 156'250}, {16, 312'500}},
       false},
      {"exactly 2 ms late is on time", {{10, 120'000}, {10, 120'000}, {10, 120'000}}, false},
      {"one tick more than 2 ms late", {{10, 120'001}, {10, 120'001}, {10, 120'001}}, true},
      // Sleep(0) returns at once or after a time slice: it tells nothing.
      {"Sleep(0) neither counts nor breaks a run", {{16, 312'500}, {0, 156'250}, {0, 0}, {16, 312'500}, {1, 156'250}},
       true},
      {"once coarse, coarse for good", {{1, 156'250}, {2, 156'250}, {3, 156'250}, {16, 160'000}, {16, 160'000}},
       true},
  };
  for (const Case& c : cases) {
    SleepWatch watch;
    bool answered = false;
    for (const Wait& w : c.waits) answered = watch.NoteSleep(w.ms, w.took);
    EXPECT_EQ(answered, c.coarse) << c.name;
    EXPECT_EQ(watch.Coarse(), c.coarse) << c.name;
  }
}

struct EndFrameCase {
  const char* name;
  std::int32_t rate;
  std::int64_t paceDebt;
  std::int64_t duration;  // ticks from frameStart to the end of the frame
  std::int64_t debtAfter;
};

TEST(FramePacer, ChargesTheOverrunToTheDebtUpToTheCeiling) {
  const EndFrameCase cases[] = {
      {"on time", 60, 0, 166'666, 0},
      {"late by 1 ms", 60, 0, 176'666, 10'000},
      {"early by 1 ms", 60, 0, 156'666, -10'000},
      {"early again: no floor", 60, -9'000'000, 0, -9'166'666},
      {"1 fps, on time", 1, 0, 10'000'000, 0},
      {"period 0: all of the frame is overrun", 10'000'001, 0, 5, 5},
      {"just under the ceiling", 60, 9'999'990, 166'676, 10'000'000},
      {"just past the ceiling", 60, 9'999'990, 166'677, 10'000'000},
      {"a stall of 5 s", 60, 0, 5 * Second, 10'000'000},
      {"a stall of 5 s with debt already at the ceiling", 60, 10'000'000, 5 * Second,
       10'000'000},
      {"a stall of an hour", 60, -20'000, 3600 * Second, 10'000'000},
  };
  for (const EndFrameCase& c : cases) {
    FramePacer pacer;
    pacer.frameStart = 123'456'789;
    pacer.paceDebt = c.paceDebt;
    const std::int64_t end = pacer.frameStart + c.duration;
    pacer.EndFrame(end, c.rate);
    EXPECT_EQ(pacer.paceDebt, c.debtAfter) << c.name;
    EXPECT_EQ(pacer.frameStart, end) << c.name;
  }
}

// A simulated counter that advances only through the frame's own work and its
// sleeps. A sleep wakes at the first timer tick at or after its end (a timer
// tick of 1 is an exact timer), plus a fixed wake-up latency; Sleep(0)
// returns at once, as it does when no other thread is ready to run.
class SimulatedLoop {
 public:
  SimulatedLoop(std::int32_t rate, std::int64_t timerTick = 1, std::int64_t wakeLatency = 0)
      : rate_(rate), timerTick_(timerTick), wakeLatency_(wakeLatency) {
    pacer_.frameStart = now_;
  }

  // One frame: work, then the pacing at the end of the frame.
  std::optional<std::uint32_t> RunFrame(std::int64_t work) {
    now_ += work;
    const std::optional<std::uint32_t> sleep = pacer_.SleepBeforeNextFrame(now_, rate_);
    if (sleep) Sleep(*sleep);
    pacer_.EndFrame(now_, rate_);
    return sleep;
  }

  std::int64_t Now() const { return now_; }
  const FramePacer& Pacer() const { return pacer_; }

 private:
  void Sleep(std::uint32_t milliseconds) {
    if (milliseconds == 0) return;
    const std::int64_t due = now_ + milliseconds * Ms;
    now_ = (due + timerTick_ - 1) / timerTick_ * timerTick_ + wakeLatency_;
  }

  std::int32_t rate_;
  std::int64_t timerTick_;
  std::int64_t wakeLatency_;
  std::int64_t now_ = 7 * Second;  // the counter does not start at 0
  FramePacer pacer_;
};

TEST(FramePacer, PaysBackAnOverrunWithShorterSleeps) {
  // 6,666 ticks of work leave exactly 16 ms of the 166,666-tick period.
  constexpr std::int64_t work = 6'666;
  SimulatedLoop loop(60);
  for (int i = 0; i < 10; ++i) loop.RunFrame(work);
  const std::optional<std::uint32_t> steadySleep = loop.RunFrame(work);
  ASSERT_EQ(steadySleep, 16u);

  const std::int64_t start = loop.Now();
  loop.RunFrame(50 * Ms);  // three periods' worth of work in one frame
  EXPECT_EQ(loop.RunFrame(work), std::nullopt);  // still behind: no sleep at all

  // The frames that follow skip their sleep while the debt is larger than a
  // period, then the first one that sleeps again sleeps less than the steady
  // sleep (it pays the rest of the debt), and later ones return to it.
  std::vector<std::optional<std::uint32_t>> sleeps;
  for (int i = 0; i < 10; ++i) sleeps.push_back(loop.RunFrame(work));
  const auto firstSleep =
      std::find_if(sleeps.begin(), sleeps.end(), [](const auto& sleep) { return sleep.has_value(); });
  ASSERT_NE(firstSleep, sleeps.end()) << "no frame slept again after the overrun";
  EXPECT_LT(**firstSleep, *steadySleep) << "frame " << firstSleep - sleeps.begin() << " after the overrun";
  EXPECT_EQ(sleeps.back(), steadySleep);

  // Over the whole stretch the frames average the period again: the end of
  // frame k lies where k periods end, short of at most one millisecond that
  // the whole-millisecond sleep could not use.
  constexpr int frames = 12;
  const std::int64_t drift = loop.Now() - start - frames * FramePeriod(60);
  EXPECT_LE(drift, 0);
  EXPECT_GT(drift, -Ms);
}

TEST(FramePacer, CatchesUpAtMostOneSecondAfterAStallOfAnyLength) {
  // However long the stall, the debt is cut to 10,000,000 ticks, so the loop
  // runs the same number of frames without sleeping afterwards.
  constexpr std::int64_t work = 1 * Ms;
  for (std::int64_t stall : {2 * Second, 5 * Second, 60 * Second}) {
    SimulatedLoop loop(60);
    for (int i = 0; i < 10; ++i) loop.RunFrame(work);
    loop.RunFrame(stall);
    EXPECT_EQ(loop.Pacer().paceDebt, PaceDebtCeiling) << "stall " << stall;

    int framesWithoutSleep = 0;
    while (!loop.RunFrame(work)) ++framesWithoutSleep;
    // Each frame without a sleep pays 166,666 - 10,000 ticks of the debt; it
    // sleeps again once less than one period's worth is left.
    EXPECT_EQ(framesWithoutSleep, 63) << "stall " << stall;
  }
}

TEST(FramePacer, AboveTenMillionFramesASecondNeverSleepsOnTime) {
  SimulatedLoop loop(20'000'000);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(loop.RunFrame(3), std::nullopt) << "frame " << i;
  EXPECT_EQ(loop.Pacer().paceDebt, 300);
}

TEST(FramePacer, AtOneFrameASecondSleepsNearlyTheWholeSecond) {
  SimulatedLoop loop(1);
  EXPECT_EQ(loop.RunFrame(20 * Ms), 980u);
  EXPECT_EQ(loop.RunFrame(20 * Ms), 980u);
}

struct AverageCase {
  const char* name;
  std::int32_t rate;
  std::int64_t timerTick;
  std::int64_t wakeLatency;
};

// Many frames on a simulated platform hold the average period: the total time
// of N frames is N periods plus the last frame's debt, which stays within one
// timer tick (or one millisecond of truncated sleep) and the wake-up latency.
TEST(FramePacer, HoldsTheAveragePeriodOverManyFrames) {
  const AverageCase cases[] = {
      {"60 fps, exact timer", 60, 1, 0},
      {"60 fps, 1 ms timer, late wake-ups", 60, 1 * Ms, 3'000},
      {"60 fps, 15.625 ms timer", 60, 156'250, 0},
      {"30 fps, 15.625 ms timer", 30, 156'250, 0},
      {"120 fps, 15.625 ms timer", 120, 156'250, 0},
      {"144 fps, 1 ms timer", 144, 1 * Ms, 0},
      {"1 fps, 15.625 ms timer", 1, 156'250, 500},
  };
  for (const AverageCase& c : cases) {
    SimulatedLoop loop(c.rate, c.timerTick, c.wakeLatency);
    const std::int64_t start = loop.Now();
    const int frames = c.rate == 1 ? 600 : 20'000;
    std::uint32_t pseudoRandom = 12345;
    for (int i = 0; i < frames; ++i) {
      pseudoRandom = pseudoRandom * 1103515245u + 12345u;
      const std::int64_t work = 2'000 + (pseudoRandom >> 16) % 8'000;  // 0.2-1.0 ms
      loop.RunFrame(work);
    }
    const std::int64_t drift = loop.Now() - start - frames * FramePeriod(c.rate);
    const std::int64_t bound = std::max(c.timerTick, Ms) + c.wakeLatency + 10'000;
    EXPECT_LT(drift < 0 ? -drift : drift, bound) << c.name;
    EXPECT_LT(loop.Pacer().paceDebt, PaceDebtCeiling) << c.name;
  }
}

}  // namespace
