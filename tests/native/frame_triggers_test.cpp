#include "frames/frame_triggers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A simulated wall clock in milliseconds since midnight, with the fields the
// triggers read.
constexpr std::int64_t At(int hour, int minute, int second, int millisecond = 0) {
  return ((hour * 60 + minute) * 60 + second) * 1000LL + millisecond;
}
std::uint16_t MinuteOf(std::int64_t ms) { return static_cast<std::uint16_t>(ms / 60'000 % 60); }
std::uint16_t SecondOf(std::int64_t ms) { return static_cast<std::uint16_t>(ms / 1'000 % 60); }

std::string Clock(std::int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", static_cast<int>(ms / 3'600'000 % 24), MinuteOf(ms),
                SecondOf(ms), static_cast<int>(ms % 1000));
  return text;
}

// One span of frames with the chime switched on or off.
struct ChimeSpan {
  std::int64_t from;
  std::int64_t until;  // exclusive
  bool soundOn;
};

// Runs frames every step milliseconds through the spans with one trigger (as
// the render thread does) and lists the frames that start the chime.
std::vector<std::string> Chimes(const std::vector<ChimeSpan>& spans, std::int64_t step) {
  ChimeTrigger trigger;
  std::vector<std::string> played;
  for (const ChimeSpan& span : spans) {
    for (std::int64_t t = span.from; t < span.until; t += step) {
      if (trigger.ShouldPlay(span.soundOn, MinuteOf(t))) played.push_back(Clock(t));
    }
  }
  return played;
}

using Times = std::vector<std::string>;

TEST(ChimeTrigger, PlaysInTheFirstFrameOfMinuteZeroAfterAFrameInAnotherMinute) {
  struct Case {
    const char* name;
    std::vector<ChimeSpan> spans;
    std::int64_t step;  // milliseconds between frames
    Times played;
  };
  const Case cases[] = {
      {"started during minute 0: waits for the next hour",
       {{At(14, 0, 30), At(15, 2, 0), true}},
       1000 / 60,
       {"15:00:00.000"}},
      {"every hour, in its first frame only",
       {{At(13, 59, 59, 950), At(16, 0, 30), true}},
       100,
       {"14:00:00.050", "15:00:00.050", "16:00:00.050"}},
      {"off since start: no frame with the chime on saw another minute",
       {{At(14, 58, 0), At(15, 0, 20), false}, {At(15, 0, 20), At(15, 1, 0), true}},
       1000,
       {}},
      {"on in minute 59, off at the hour, on again in minute 0: plays at once",
       {{At(14, 59, 50), At(14, 59, 55), true},
        {At(14, 59, 55), At(15, 0, 20), false},
        {At(15, 0, 20), At(15, 1, 0), true}},
       1000,
       {"15:00:20.000"}},
      {"played at the hour, off and on again in the same minute: no repeat",
       {{At(14, 59, 50), At(15, 0, 10), true},
        {At(15, 0, 10), At(15, 0, 30), false},
        {At(15, 0, 30), At(15, 1, 0), true}},
       1000,
       {"15:00:00.000"}},
      {"off for a whole hour after a chime: the next minute 0 is not played late",
       {{At(14, 59, 50), At(15, 0, 10), true},
        {At(15, 0, 10), At(16, 0, 20), false},
        {At(16, 0, 20), At(16, 1, 0), true}},
       1000,
       {"15:00:00.000"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Chimes(c.spans, c.step), c.played) << c.name;
}

TEST(ChimeTrigger, LeavesChimeDoneAloneWhileTheSoundIsOff) {
  for (bool done : {false, true}) {
    for (std::uint16_t minute : {std::uint16_t{0}, std::uint16_t{30}}) {
      ChimeTrigger trigger;
      trigger.chimeDone = done;
      EXPECT_FALSE(trigger.ShouldPlay(false, minute));
      EXPECT_EQ(trigger.chimeDone, done) << "minute " << minute;
    }
  }
}

// Lists the frames that refit, for frames every step milliseconds.
Times Refits(std::int64_t from, std::int64_t until, std::int64_t step) {
  RefitTrigger trigger;
  Times refits;
  for (std::int64_t t = from; t < until; t += step) {
    if (trigger.ShouldRefit(SecondOf(t))) refits.push_back(Clock(t));
  }
  return refits;
}

TEST(RefitTrigger, RefitsOnceInTheFirstFrameOfEachSecondDivisibleByTen) {
  struct Case {
    const char* name;
    std::int64_t from;
    std::int64_t until;  // exclusive
    std::int64_t step;   // milliseconds between frames
    Times refits;
  };
  const Case cases[] = {
      {"skips the second under way at start",
       At(12, 0, 10, 500),
       At(12, 0, 31),
       20,
       {"12:00:20.000", "12:00:30.000"}},
      {"once in each second divisible by ten",
       At(12, 0, 13),
       At(12, 1, 5),
       100,
       {"12:00:20.000", "12:00:30.000", "12:00:40.000", "12:00:50.000", "12:01:00.000"}},
      // About 0.3 frames a second (one frame every 3.3 s): the frames land in
      // seconds 10 to 50 but step over 60 and 70 (59.9 -> 63.2 and 69.8 -> 73.1).
      {"skips a second that no frame falls in",
       At(12, 0, 0, 500),
       At(12, 1, 15),
       3300,
       {"12:00:10.400", "12:00:20.300", "12:00:30.200", "12:00:40.100", "12:00:50.000"}},
      // Half a frame a second from an odd second: no frame is ever in a second
      // divisible by ten, and a skipped refit is not made up in the second after.
      {"never when every frame falls in an odd second", At(12, 0, 1, 500), At(12, 3, 0), 2000, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Refits(c.from, c.until, c.step), c.refits) << c.name;
}

TEST(AboutHue, StepsTwoDegreesWrapsBelow360AndGoesRoundEveryEvenDegree) {
  struct Case {
    std::int32_t hue;
    std::int32_t next;
  };
  const Case cases[] = {{0, 2}, {2, 4}, {354, 356}, {356, 358}, {358, 0}};
  for (const Case& c : cases) EXPECT_EQ(NextAboutHue(c.hue), c.next) << "from " << c.hue;

  // A whole turn from 356: 358, 0, 2, 4, ... every even degree once, back at 356.
  std::vector<std::int32_t> seen;
  std::int32_t hue = 356;
  for (int i = 0; i < 180; ++i) seen.push_back(hue = NextAboutHue(hue));
  EXPECT_EQ(std::vector<std::int32_t>(seen.begin(), seen.begin() + 4),
            (std::vector<std::int32_t>{358, 0, 2, 4}));
  std::vector<std::int32_t> sorted = seen;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::int32_t> everyEvenDegree;
  for (std::int32_t degree = 0; degree < 360; degree += 2) everyEvenDegree.push_back(degree);
  EXPECT_EQ(sorted, everyEvenDegree);
  EXPECT_EQ(seen.back(), 356);
}

}  // namespace
