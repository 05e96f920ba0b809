#include "frames/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "../shared/simulated_frames.h"
#include "frames/frame_wait.h"

namespace {

constexpr std::int64_t Ms = PacerTicksPerMillisecond;
constexpr std::int64_t Second = PacerTicksPerSecond;
constexpr std::int64_t NsPerTick = 100;

// The counters of real machines: Windows 8.1 on many processors, the ACPI
// timer, Wine and most Windows 10 machines, the HPET, a processor's own
// counter, and a round 1 MHz.
constexpr std::int64_t CounterFrequencies[] = {1'000'000,  2'929'688,  3'579'545,
                                               10'000'000, 14'318'180, 2'400'000'000};

TEST(CounterScale, TurnsTheCounterIntoHundredNanosecondsAtAnyFrequencyForDays) {
  // And the lowest frequencies a counter may report, down to 1 Hz.
  std::vector<std::int64_t> frequencies{1, 2, 3};
  frequencies.insert(frequencies.end(), std::begin(CounterFrequencies), std::end(CounterFrequencies));
  for (const std::int64_t f : frequencies) {
    const std::int64_t origin = 123'456'789'012'345;
    const CounterScale scale(origin, f);
    EXPECT_EQ(scale.ToPacerTicks(origin), 0) << f << " Hz";
    EXPECT_EQ(scale.ToPacerTicks(origin + f), Second) << f << " Hz";
    // Part of a second is off by less than one tick of the counter, and thirty
    // days before it add nothing to that: nothing is lost to the long run.
    const std::int64_t counterTick = Second / f + 1;
    EXPECT_LE(std::abs(scale.ToPacerTicks(origin + f / 4) - Second / 4), counterTick) << f << " Hz";
    constexpr std::int64_t days = 30 * 86'400;
    EXPECT_EQ(scale.ToPacerTicks(origin + days * f), days * Second) << f << " Hz";
    EXPECT_EQ(scale.ToPacerTicks(origin + days * f + f / 4) - days * Second,
              scale.ToPacerTicks(origin + f / 4))
        << f << " Hz";
    EXPECT_EQ(scale.SpanToPacerTicks(-f), -Second) << f << " Hz";
  }
}

TEST(FrameSlots, StartAtEvenSharesOfTheSecondRoundedDown) {
  struct Case {
    std::int32_t rate;
    std::int32_t slot;
    std::int64_t start;
  };
  const Case cases[] = {
      {1, 0, 0},
      {2, 1, 5'000'000},
      {7, 1, 1'428'571},
      {7, 6, 8'571'428},
      {60, 1, 166'666},
      {60, 59, 9'833'333},
      {144, 143, 9'930'555},
      {240, 239, 9'958'333},
      {20'000'000, 1, 0},
      {20'000'000, 3, 1},
      {std::numeric_limits<std::int32_t>::max(), 214, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SlotStart(c.slot, c.rate), c.start) << "slot " << c.slot << " at " << c.rate << " fps";
  EXPECT_EQ(LongestFramePeriod(1), Second);
  EXPECT_EQ(LongestFramePeriod(7), 1'428'572);
  EXPECT_EQ(LongestFramePeriod(60), 166'667);
  EXPECT_EQ(LongestFramePeriod(20'000'000), 1);
}

// A second of the clock that starts at a round FILETIME.
constexpr std::int64_t SomeSecond = 133'800'000'000'000'000;

TEST(FramePacer, FirstScheduleIsTheFirstSlotFromNow) {
  struct Case {
    const char* name;
    std::int32_t rate;
    std::int64_t phase;   // of now in its second
    std::int64_t nextAt;  // after the second's start
    std::int64_t second = SomeSecond;
  };
  const Case cases[] = {
      {"1 fps, just after the second began", 1, 1, Second},
      {"1 fps, on the second", 1, 0, 0},
      {"1 fps, late in the second", 1, 9'999'999, Second},
      {"60 fps, between two slots", 60, 200'000, 333'333},
      {"60 fps, on a slot", 60, 333'333, 333'333},
      {"7 fps, one tick after a slot", 7, 1'428'572, 2'857'142},
      {"7 fps, after the last slot", 7, 8'571'429, Second},
      {"144 fps, after the last slot", 144, 9'930'556, Second},
      // A clock before its epoch: the second is still the one that holds now.
      {"60 fps, between two slots, before the epoch", 60, 200'000, 333'333, -Second},
      {"7 fps, after the last slot, before the epoch", 7, 8'571'429, Second, -Second},
  };
  for (const Case& c : cases) {
    FramePacer pacer;
    const PaceReading now{5 * Second, c.second + c.phase};
    pacer.EndFrame(now, c.rate);
    EXPECT_EQ(pacer.NextFrameAt() - c.second, c.nextAt) << c.name;
    EXPECT_EQ(pacer.PaceDebt(now), 0) << c.name;
  }
}

// The first frame ends as a second begins, so its schedule's first slot
// starts then. The next frame end picks the slot after it, unless the clock
// was set (it moved otherwise than the counter, by more than the tolerance):
// then the schedule starts anew at the first slot from that moment.
TEST(FramePacer, PicksTheNextSlotAtTheNextFrameEndUnlessTheClockWasSet) {
  struct Case {
    const char* name;
    std::int32_t rate;
    PaceReading then;     // the next frame end, from the first
    std::int64_t nextAt;  // after the first frame end's second
    bool startedAnew;
  };
  const Case cases[] = {
      {"1 fps, two frame ends at the same instant", 1, {0, 0}, Second, false},
      // The clock set back by 50 ms during the frame, exactly onto the slot
      // it was drawn in: that slot comes again, at once.
      {"1 fps, the clock set back onto a slot's start", 1, {50 * Ms, 0}, 0, true},
      {"60 fps, the clock set back onto a slot's start", 60, {50 * Ms, 0}, 0, true},
      {"60 fps, the clock set forward onto a slot's start", 60, {50 * Ms, 500 * Ms}, 500 * Ms, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FramePacer pacer;
    const PaceReading first{5 * Second, SomeSecond};
    pacer.EndFrame(first, c.rate);
    ASSERT_EQ(pacer.NextFrameAt(), SomeSecond);
    const PaceReading then{first.counter + c.then.counter, first.clock + c.then.clock};
    pacer.EndFrame(then, c.rate);
    EXPECT_EQ(pacer.NextFrameAt() - SomeSecond, c.nextAt);
    EXPECT_EQ(pacer.OffScheduleSinceLastFrame(), c.startedAnew);
  }
}

TEST(FramePacer, WaitsUntilTheSlotButNeverLongerThanAFrame) {
  FramePacer pacer;
  PaceReading now{5 * Second, SomeSecond + 200'000};
  pacer.EndFrame(now, 60);
  EXPECT_EQ(pacer.TicksBeforeNextFrame(now), 133'333);
  now = {now.counter + 133'332, now.clock + 133'332};
  EXPECT_EQ(pacer.TicksBeforeNextFrame(now), 1);
  now = {now.counter + 1, now.clock + 1};
  EXPECT_EQ(pacer.TicksBeforeNextFrame(now), std::nullopt);
  // The clock set back by 3 ms, less than a set clock is told by: the
  // schedule stays, and the wait is still at most one frame.
  now = {now.counter + 10, now.clock + 10 - 3 * Ms};
  EXPECT_EQ(pacer.TicksBeforeNextFrame(now), 3 * Ms - 10);
  // Before any schedule the first frame runs at once.
  EXPECT_EQ(FramePacer{}.TicksBeforeNextFrame(now), std::nullopt);
}

TEST(SleepMilliseconds, CoverTheWholeWaitAndAreNeverInfinite) {
  struct Case {
    std::int64_t ticks;
    std::uint32_t milliseconds;
  };
  const Case cases[] = {
      {1, 1},
      {9'999, 1},
      {10'000, 1},
      {10'001, 2},
      {166'667, 17},
      {Second, 1000},
      {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::uint32_t>::max() - 1},
      {0, 0},
      {-5, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(SleepMillisecondsFor(c.ticks), c.milliseconds) << c.ticks << " ticks";
}

// A wait longer than 20 ms first waits all but the final 2 ms and a tenth of
// a percent of it, which a long Sleep may run late by; a shorter one is
// waited whole.
TEST(FirstPartOfWait, LeavesTheFinalTwoMillisecondsAndATenthOfAPercentOfALongWait) {
  struct Case {
    std::int64_t ticks;
    std::int64_t firstPart;
  };
  const Case cases[] = {
      {1, 1},
      {166'667, 166'667},  // a frame at 60 fps
      {LongWait - 1, LongWait - 1},
      {LongWait, LongWait},
      {LongWait + 1, LongWait + 1 - FinalWait - 200},
      {Second, Second - FinalWait - 10'000},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstPartOfWait(c.ticks), c.firstPart) << c.ticks << " ticks";
}

// What a second's first frame may be late by on a machine: 2 ms, and the
// wake-up latency of its timer; where Sleep wakes only on the ticks of a
// coarse timer, one tick of it more.
std::int64_t LatenessBound(const SimulatedMachineOptions& o) {
  const std::int64_t latency = o.hasTimer ? o.timerLatencyNs : o.sleepLatencyNs + o.sleepTickNs;
  return 2 * Ms + latency / NsPerTick;
}

// Every whole second between the first and the last frame.
template <typename Map>
std::vector<std::int64_t> WholeSeconds(const Map& bySecond) {
  std::vector<std::int64_t> seconds;
  if (bySecond.size() < 3) return seconds;
  for (auto it = std::next(bySecond.begin()); std::next(it) != bySecond.end(); ++it)
    seconds.push_back(it->first);
  return seconds;
}

struct MachineCase {
  const char* name;
  SimulatedMachineOptions options;
  FrameWait wait = FrameWait::Best;
};

const MachineCase Machines[] = {
    {"Wine's Sleep (0.1 ms late)", {.sleepLatencyNs = 100'000}},
    {"a 1 ms timer", {.sleepTickNs = 1'000'000, .sleepLatencyNs = 50'000}},
    {"a high-resolution timer 0.6 ms late",
     {.hasTimer = true, .timerLatencyNs = 600'000},
     FrameWait::HighResolutionTimer},
    {"Windows' coarse timer, found out, then the high-resolution timer",
     {.sleepTickNs = 15'625'000, .hasTimer = true, .timerLatencyNs = 500'000}},
    // The timer on time by the counter, the clock 100 ppm slow against it:
    // by the clock every wait ends a little early, and is waited again.
    {"a high-resolution timer whose waits end early by the clock",
     {.clockPpm = -100, .hasTimer = true},
     FrameWait::HighResolutionTimer},
};

constexpr std::int32_t Rates[] = {1, 2, 5, 7, 30, 60, 144, 240};

// At every rate each second of the clock has exactly that many frames, and
// the first of them is drawn as the second begins.
TEST(FramePacing, DrawsEachSecondsFirstFrameAsItBeginsAndExactlyTheRateEachSecond) {
  for (const MachineCase& m : Machines) {
    for (const std::int32_t rate : Rates) {
      SimulatedFrameLoop loop(m.options, m.wait);
      // The coarse timer is found out in the first waits.
      ASSERT_TRUE(loop.RunSeconds(rate, 3)) << m.name << ", " << rate << " fps";
      loop.ForgetFrames();
      ASSERT_TRUE(loop.RunSeconds(rate, 20)) << m.name << ", " << rate << " fps";
      const auto frames = loop.FramesBySecond();
      const auto lateness = loop.FirstFrameLateness();
      ASSERT_GE(WholeSeconds(frames).size(), 18u) << m.name << ", " << rate << " fps";
      for (const std::int64_t second : WholeSeconds(frames)) {
        EXPECT_EQ(frames.at(second), rate) << m.name << ", " << rate << " fps, second " << second;
        EXPECT_LE(lateness.at(second), LatenessBound(m.options))
            << m.name << ", " << rate << " fps, second " << second;
      }
    }
  }
}

// Whatever the counter's frequency: the mean of the measured rates is within
// 0.1 % of the target, and no wait is longer than a frame and the timer's
// lateness (and a millisecond, where Sleep waits whole ones).
TEST(FramePacing, HoldsTheRateAndBoundsEveryWaitAtAnyCounterFrequency) {
  for (const MachineCase& m : Machines) {
    for (const std::int64_t f : CounterFrequencies) {
      for (const std::int32_t rate : {1, 60, 240}) {
        SimulatedMachineOptions options = m.options;
        options.counterFrequency = f;
        SimulatedFrameLoop loop(options, m.wait);
        const std::string where =
            std::string(m.name) + ", " + std::to_string(f) + " Hz, " + std::to_string(rate) + " fps";
        ASSERT_TRUE(loop.RunSeconds(rate, 3)) << where;
        loop.ForgetFrames();
        loop.Machine().ForgetLongestWait();
        ASSERT_TRUE(loop.RunSeconds(rate, 10)) << where;
        ASSERT_GE(loop.MeasuredRates().size(), 9u) << where;
        // Every measurement counts the same frames: the mean rate is the
        // harmonic mean of the measurements.
        double secondsPerFrame = 0.0;
        for (const float measured : loop.MeasuredRates()) secondsPerFrame += 1.0 / measured;
        const double mean = static_cast<double>(loop.MeasuredRates().size()) / secondsPerFrame;
        EXPECT_NEAR(mean, rate, 0.001 * rate) << where;
        const std::int64_t latency = options.hasTimer
                                         ? options.timerLatencyNs
                                         : options.sleepLatencyNs + options.sleepTickNs + 1'000'000;
        EXPECT_LE(loop.Machine().LongestWaitNs(), LongestFramePeriod(rate) * NsPerTick + latency) << where;
      }
    }
  }
}

// Over ten minutes the counter and the clock part by 60 ms at 100 ppm; the
// frames follow the clock's seconds, not the counter's.
TEST(FramePacing, FollowsTheClockWhenTheCounterDriftsAHundredPartsPerMillion) {
  for (const std::int64_t ppm : {100, -100}) {
    for (const std::int32_t rate : {1, 60}) {
      SimulatedFrameLoop loop({.clockPpm = ppm, .sleepLatencyNs = 100'000});
      ASSERT_TRUE(loop.RunSeconds(rate, 600)) << ppm << " ppm, " << rate << " fps";
      const auto frames = loop.FramesBySecond();
      const auto lateness = loop.FirstFrameLateness();
      const std::vector<std::int64_t> seconds = WholeSeconds(frames);
      ASSERT_GE(seconds.size(), 598u);
      for (const std::int64_t second : seconds) {
        ASSERT_LE(lateness.at(second), 2 * Ms + 1'000)
            << ppm << " ppm, " << rate << " fps, second " << second;
        ASSERT_EQ(frames.at(second), rate) << ppm << " ppm, " << rate << " fps, second " << second;
      }
    }
  }
}

// The clock set forward or back (a correction from the NTP dialog, the
// system's time service, a hand on the date and time settings): within two
// seconds the frames are on the clock's seconds again, without a burst of
// frames to catch up on time that did not pass.
TEST(FramePacing, IsOnTheSecondAgainWithinTwoSecondsOfASetClock) {
  const std::int64_t jumps[] = {3600 * Second, 300 * Ms, 50 * Ms,   5 * Ms,
                                -5 * Ms,       -50 * Ms, -700 * Ms, -3600 * Second};
  for (const std::int64_t jump : jumps) {
    for (const std::int32_t rate : {1, 7, 60}) {
      SimulatedFrameLoop loop({.sleepLatencyNs = 100'000});
      const std::string where = std::to_string(jump) + " ticks, " + std::to_string(rate) + " fps";
      ASSERT_TRUE(loop.RunSeconds(rate, 3)) << where;
      loop.Machine().Work(123'456'789);  // the set lands part-way through a frame
      loop.Machine().SetClock(jump);
      const std::int64_t setAt = loop.Machine().ReadClock();
      loop.ForgetFrames();
      loop.Machine().ForgetLongestWait();
      ASSERT_TRUE(loop.RunSeconds(rate, 8)) << where;
      const auto frames = loop.FramesBySecond();
      const auto lateness = loop.FirstFrameLateness();
      int checked = 0;
      for (const std::int64_t second : WholeSeconds(frames)) {
        EXPECT_LE(frames.at(second), rate) << where << ", second " << second;
        if (second * Second < setAt + 2 * Second) continue;
        EXPECT_EQ(frames.at(second), rate) << where << ", second " << second;
        EXPECT_LE(lateness.at(second), 2 * Ms + 1'000) << where << ", second " << second;
        ++checked;
      }
      EXPECT_GE(checked, 4) << where;
      EXPECT_LE(loop.Machine().LongestWaitNs(), (LongestFramePeriod(rate) + Ms) * NsPerTick + 100'000)
          << where;
    }
  }
}

// A frame that overruns is paid back by the frames after it, which start at
// once until the schedule is met again: the second still has all its frames.
// The counter tells the overrun from a set clock at any frequency.
TEST(FramePacing, PaysBackAnOverrunWithinTheSecond) {
  for (const std::int64_t f : CounterFrequencies) {
    SimulatedFrameLoop loop({.counterFrequency = f, .sleepLatencyNs = 100'000});
    ASSERT_TRUE(loop.RunSeconds(60, 2)) << f << " Hz";
    // Into the next second, then an overrun of three frames' worth.
    for (int frame = 0; frame < 120 && loop.Machine().ReadClock() % Second > 1 * Ms; ++frame)
      loop.RunFrame(60, 500'000);
    ASSERT_LE(loop.Machine().ReadClock() % Second, 1 * Ms) << f << " Hz: never near the start of a second";
    const std::int64_t second = loop.Machine().ReadClock() / Second;
    loop.RunFrame(60, 50'000'000);
    int withoutWait = 0;
    for (int frame = 0; frame < 20 && !loop.RunFrame(60, 500'000); ++frame) ++withoutWait;
    EXPECT_GE(withoutWait, 2) << f << " Hz";
    EXPECT_LE(withoutWait, 3) << f << " Hz";
    ASSERT_TRUE(loop.RunSeconds(60, 2)) << f << " Hz";
    EXPECT_EQ(loop.FramesBySecond().at(second), 60) << f << " Hz";
  }
}

// A frame that leaves the schedule behind by up to LongestPaceDebt (100 ms)
// is paid back within the second; one that leaves it further behind (a frame
// that runs long, or one whose drawing was paused for less than a second)
// is paid back by at most that much of frames. At 60 fps a frame of 116.7 ms
// leaves the schedule 100 ms behind its next slot.
TEST(FramePacing, PaysBackAnOverrunByAtMostTheLongestDebt) {
  struct Case {
    std::int64_t overrunNs;
    bool wholeSecond;  // the second still has all its frames
  };
  const Case cases[] = {{50'000'000, true}, {115'000'000, true}, {118'000'000, false}, {600'000'000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.overrunNs << " ns");
    SimulatedFrameLoop loop({.sleepLatencyNs = 100'000});
    ASSERT_TRUE(loop.RunSeconds(60, 2));
    for (int frame = 0; frame < 120 && loop.Machine().ReadClock() % Second > 1 * Ms; ++frame)
      loop.RunFrame(60, 500'000);
    ASSERT_LE(loop.Machine().ReadClock() % Second, 1 * Ms) << "never near the start of a second";
    const std::int64_t second = loop.Machine().ReadClock() / Second;
    loop.RunFrame(60, c.overrunNs);
    EXPECT_LE(loop.Pacer().PaceDebt(ReadPace(loop.Machine(), CounterScale(0, 10'000'000))), LongestPaceDebt);
    int withoutWait = 0;
    for (int frame = 0; frame < 20 && !loop.RunFrame(60, 500'000); ++frame) ++withoutWait;
    EXPECT_GE(withoutWait, 2);
    // 100 ms of frames, each of which pays a period less its work.
    EXPECT_LE(withoutWait, 7);
    ASSERT_TRUE(loop.RunSeconds(60, 2));
    if (c.wholeSecond) {
      EXPECT_EQ(loop.FramesBySecond().at(second), 60);
    }
  }
}

// After a pause of any length, in a frame or in the wait after it (the
// process stopped and continued, a laptop's sleep), the frame due during it
// is drawn at once with the time of the moment, the schedule starts anew
// from there with no burst of frames for the time that passed, no measured
// rate shows a figure from over the pause, and the frames are back on the
// clock's seconds.
TEST(FramePacing, StartsAnewAfterAPauseOfAnyLengthWithoutABurst) {
  enum class Where { InAFrame, InAWait };
  constexpr std::int64_t workNs = 1'000'000;
  for (const std::int32_t rate : {1, 7, 60, 144}) {
    for (const std::int64_t pauseNs :
         {1'500'000'000LL, 3'000'000'000LL, 30'000'000'000LL, 60'000'000'000LL}) {
      for (const Where where : {Where::InAFrame, Where::InAWait}) {
        SCOPED_TRACE(testing::Message() << rate << " fps, a pause of " << pauseNs << " ns "
                                        << (where == Where::InAFrame ? "in a frame" : "in a wait"));
        SimulatedFrameLoop loop({.sleepLatencyNs = 100'000});
        ASSERT_TRUE(loop.RunSeconds(rate, 3));
        loop.ForgetFrames();
        std::int64_t pauseEnd = 0;
        if (where == Where::InAFrame) {
          pauseEnd = loop.Machine().ReadClock() + pauseNs / 100;
          loop.RunFrame(rate, pauseNs);
        } else {
          loop.Machine().PauseInNextWait(pauseNs);
          loop.RunFrame(rate, workNs);
          pauseEnd = loop.Machine().ReadClock();
          // The frame due during the pause comes at once, showing the time
          // the wait ended; the one after it waits for its slot.
          EXPECT_TRUE(loop.RunFrame(rate, workNs)) << "the frame after the pause did not wait for its slot";
          ASSERT_EQ(loop.FrameStarts().size(), 2u);
          EXPECT_EQ(loop.FrameStarts()[1], pauseEnd);
        }
        int withoutWait = 0;
        for (int frame = 0; frame < 3 * rate && !loop.RunFrame(rate, workNs); ++frame) ++withoutWait;
        EXPECT_EQ(withoutWait, 0) << "a burst of frames after the pause";
        ASSERT_TRUE(loop.RunSeconds(rate, 4));
        for (const float figure : loop.MeasuredRates())
          EXPECT_NEAR(figure, static_cast<float>(rate), 0.02f * static_cast<float>(rate) + 0.01f)
              << "a figure no second had";
        const auto frames = loop.FramesBySecond();
        const auto lateness = loop.FirstFrameLateness();
        for (const std::int64_t s : WholeSeconds(frames)) {
          if (s * Second <= pauseEnd + Second) continue;  // the second the frames went on in
          EXPECT_EQ(frames.at(s), rate) << "second " << s;
          EXPECT_LE(lateness.at(s), 2 * Ms + 1'000) << "second " << s;
        }
      }
    }
  }
}

// A counter that runs backwards (a broken counter, a virtual machine moved to
// another host) never makes a wait endless: the clock still paces the frames.
TEST(FramePacing, ACounterThatRunsBackwardsNeverGivesALongWait) {
  for (const std::int32_t rate : {1, 60}) {
    SimulatedFrameLoop loop({.sleepLatencyNs = 100'000, .counterRunsBackwards = true});
    ASSERT_TRUE(loop.RunSeconds(rate, 5));
    EXPECT_LE(loop.Machine().LongestWaitNs(), (LongestFramePeriod(rate) + Ms) * NsPerTick + 100'000) << rate;
    EXPECT_GE(loop.FrameStarts().size(), static_cast<std::size_t>(4 * rate)) << rate;
  }
}

TEST(FramePacing, ANewRateStartsItsScheduleOnTheSecond) {
  SimulatedFrameLoop loop({.sleepLatencyNs = 100'000});
  ASSERT_TRUE(loop.RunSeconds(60, 2));
  ASSERT_TRUE(loop.RunSeconds(1, 1));
  loop.ForgetFrames();
  ASSERT_TRUE(loop.RunSeconds(1, 5));
  const auto lateness = loop.FirstFrameLateness();
  ASSERT_GE(lateness.size(), 4u);
  for (const auto& [second, late] : lateness) EXPECT_LE(late, 2 * Ms + 1'000) << "second " << second;
}

TEST(FramePacing, AboveTenMillionFramesASecondNeverWaits) {
  SimulatedFrameLoop loop({});
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(loop.RunFrame(20'000'000, 300)) << "frame " << i;
}

// Best tries Sleep and the timer in turns and keeps the one that costs the
// thread less of those whose waits end on time, at any counter frequency;
// where their costs are not told apart by more than the turns' spread
// (a thread time counted in ticks coarser than the difference), Sleep.
TEST(FrameWaiter, KeepsTheCheaperOfTheWaitsThatKeepTheSecondOnTime) {
  constexpr std::int64_t TenMs = 10'000'000;
  struct Case {
    const char* name;
    SimulatedMachineOptions options;
    WaitKind kept;
  };
  const Case cases[] = {
      {"Sleep cheaper, both on time",
       {.sleepLatencyNs = 150'000,
        .hasTimer = true,
        .timerLatencyNs = 600'000,
        .sleepCostNs = 20'000,
        .timerCostNs = 150'000},
       WaitKind::Sleep},
      {"the timer cheaper, both on time",
       {.sleepLatencyNs = 150'000,
        .hasTimer = true,
        .timerLatencyNs = 600'000,
        .sleepCostNs = 150'000,
        .timerCostNs = 20'000},
       WaitKind::Timer},
      {"the timer dearer, but Sleep on Windows' coarse timer",
       {.sleepTickNs = 15'625'000,
        .hasTimer = true,
        .timerLatencyNs = 500'000,
        .sleepCostNs = 20'000,
        .timerCostNs = 150'000},
       WaitKind::Timer},
      {"Sleep dearer, but the timer's waits 5 ms late",
       {.sleepLatencyNs = 150'000,
        .hasTimer = true,
        .timerLatencyNs = 5'000'000,
        .sleepCostNs = 150'000,
        .timerCostNs = 20'000},
       WaitKind::Sleep},
      {"the timer 5 us cheaper in a thread time of 10 ms ticks: no telling",
       {.sleepLatencyNs = 150'000,
        .hasTimer = true,
        .timerLatencyNs = 600'000,
        .sleepCostNs = 25'000,
        .timerCostNs = 20'000,
        .threadTimeTickNs = TenMs},
       WaitKind::Sleep},
      {"the timer 0.4 ms cheaper in a thread time of 10 ms ticks",
       {.sleepLatencyNs = 150'000,
        .hasTimer = true,
        .timerLatencyNs = 600'000,
        .sleepCostNs = 420'000,
        .timerCostNs = 20'000,
        .threadTimeTickNs = TenMs},
       WaitKind::Timer},
      {"both late: the less late",
       {.sleepTickNs = 15'625'000, .hasTimer = true, .timerLatencyNs = 3'000'000},
       WaitKind::Timer},
  };
  for (const Case& c : cases) {
    for (const std::int64_t f : CounterFrequencies) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << f << " Hz");
      SimulatedMachineOptions options = c.options;
      options.counterFrequency = f;
      SimulatedFrameLoop loop(options);
      ASSERT_TRUE(loop.RunSeconds(60, TrialTurns + 1));
      ASSERT_TRUE(loop.Waiter().Choice().Decided());
      EXPECT_EQ(loop.Waiter().Choice().Current(), c.kept);
      EXPECT_EQ(loop.Waiter().OnHighResolutionTimer(), c.kept == WaitKind::Timer);
      // The thread's time is read once a turn, and not after the trial.
      EXPECT_LE(loop.Machine().ThreadTimeReads(), TrialTurns + 1);
      const int reads = loop.Machine().ThreadTimeReads();
      const int sleeps = loop.Machine().Sleeps();
      const int timerWaits = loop.Machine().TimerWaits();
      ASSERT_TRUE(loop.RunSeconds(60, 2));
      EXPECT_EQ(loop.Machine().ThreadTimeReads(), reads);
      if (c.kept == WaitKind::Sleep) {
        EXPECT_EQ(loop.Machine().TimerWaits(), timerWaits);
      } else {
        EXPECT_EQ(loop.Machine().Sleeps(), sleeps);
      }
    }
  }
}

// A coarse Sleep is ruled out by its first turn: the frames are on the timer
// from the second second on.
TEST(FrameWaiter, LeavesACoarseSleepAfterItsFirstTurn) {
  SimulatedFrameLoop loop({.sleepTickNs = 15'625'000, .hasTimer = true, .timerLatencyNs = 500'000});
  ASSERT_TRUE(loop.RunSeconds(60, 2));
  EXPECT_TRUE(loop.Waiter().Choice().Decided());
  EXPECT_TRUE(loop.Waiter().OnHighResolutionTimer());
}

// After the trial the kind kept stays through a second of late waits (a
// busy moment) and is left for the other after LateTurnsToLeave late turns
// in a row (a system timer that turned coarse).
TEST(FrameWaiter, LeavesTheKindKeptOnlyAfterItsWaitsStayLate) {
  SimulatedFrameLoop loop({.sleepLatencyNs = 150'000, .hasTimer = true, .timerLatencyNs = 600'000});
  ASSERT_TRUE(loop.RunSeconds(60, TrialTurns + 1));
  ASSERT_EQ(loop.Waiter().Choice().Current(), WaitKind::Sleep);
  loop.Machine().SetSleepTick(15'625'000);
  ASSERT_TRUE(loop.RunSeconds(60, 1));
  loop.Machine().SetSleepTick(1);
  ASSERT_TRUE(loop.RunSeconds(60, 2));
  EXPECT_EQ(loop.Waiter().Choice().Current(), WaitKind::Sleep) << "a late second";
  loop.Machine().SetSleepTick(15'625'000);
  ASSERT_TRUE(loop.RunSeconds(60, LateTurnsToLeave + 2));
  EXPECT_EQ(loop.Waiter().Choice().Current(), WaitKind::Timer);
  EXPECT_TRUE(loop.Waiter().OnHighResolutionTimer());
}

// A timer that fails, during the trial, after it was kept, or when it was
// asked for, is given up for Sleep for good.
TEST(FrameWaiter, GivesUpAFailingTimerForSleep) {
  struct Case {
    const char* name;
    SimulatedMachineOptions options;
    FrameWait wait;
    int secondsBeforeFailing;
  };
  const Case cases[] = {
      {"during the trial", {.sleepLatencyNs = 150'000, .hasTimer = true}, FrameWait::Best, 2},
      {"kept after the trial",
       {.sleepTickNs = 15'625'000, .hasTimer = true, .timerLatencyNs = 500'000},
       FrameWait::Best,
       TrialTurns + 1},
      {"asked for", {.hasTimer = true}, FrameWait::HighResolutionTimer, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedFrameLoop loop(c.options, c.wait);
    ASSERT_TRUE(loop.RunSeconds(60, c.secondsBeforeFailing));
    const int timerWaits = loop.Machine().TimerWaits();
    EXPECT_GT(timerWaits, 0);
    loop.Machine().FailTimer();
    const int sleeps = loop.Machine().Sleeps();
    ASSERT_TRUE(loop.RunSeconds(60, 2));
    EXPECT_FALSE(loop.Waiter().OnHighResolutionTimer());
    EXPECT_FALSE(loop.Waiter().HasHighResolutionTimer());
    EXPECT_EQ(loop.Machine().TimerWaits(), timerWaits);
    EXPECT_GT(loop.Machine().Sleeps(), sleeps + 100);
    if (c.wait == FrameWait::Best) {
      EXPECT_TRUE(loop.Waiter().Choice().Decided());
      EXPECT_EQ(loop.Waiter().Choice().Current(), WaitKind::Sleep);
    }
  }
}

}  // namespace
