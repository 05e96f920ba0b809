#include "frames/rate_meter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t Frequency = 10'000'000;  // the usual QueryPerformanceFrequency

// The frames after which a measurement is due, over a run of frames.
std::vector<int> MeasuredFrames(std::int32_t rate, int frames) {
  RateMeter meter;
  std::vector<int> measured;
  std::int64_t now = 0;
  for (int frame = 1; frame <= frames; ++frame) {
    now += Frequency / rate;
    if (meter.CountFrame(rate)) {
      meter.Measure(now, Frequency);
      measured.push_back(frame);
    }
  }
  return measured;
}

TEST(RateMeter, MeasuresOnceEveryFrameRateFrames) {
  struct Case {
    const char* name;
    std::int32_t rate;
    int frames;
    std::vector<int> measured;
  };
  const Case cases[] = {
      {"1 fps: every frame", 1, 5, {1, 2, 3, 4, 5}},
      {"60 fps: once per 60 frames", 60, 200, {60, 120, 180}},
  };
  for (const Case& c : cases) EXPECT_EQ(MeasuredFrames(c.rate, c.frames), c.measured) << c.name;
}

TEST(RateMeter, ALowerRateEndsAWindowAlreadyPastIt) {
  // The count is compared with >=, so lowering the rate mid-window measures
  // at the next frame instead of waiting for a wrap-around.
  RateMeter meter;
  for (int i = 0; i < 30; ++i) ASSERT_FALSE(meter.CountFrame(60));
  EXPECT_TRUE(meter.CountFrame(10));
}

// After a pause the frames counted before it are dropped; the frame after it
// starts the window without a figure, and the next figure covers whole
// frame periods only: the rate of the frames, never the pause's.
TEST(RateMeter, AfterAPauseMeasuresOnlyTheFramesAfterIt) {
  for (const std::int32_t rate : {1, 7, 60}) {
    SCOPED_TRACE(testing::Message() << rate << " fps");
    RateMeter meter;
    const std::int64_t period = Frequency / rate;
    std::int64_t now = 0;
    for (int frame = 1; frame < rate; ++frame)
      meter.CountFrame(rate);  // one short of a figure, at 1 fps none
    now += 3 * Frequency;      // the pause, then the frame drawn at once
    meter.StartAnew();
    ASSERT_TRUE(meter.CountFrame(rate));
    EXPECT_FALSE(meter.Measure(now, Frequency)) << "a figure from over the pause";
    std::vector<float> figures;
    for (int frame = 0; frame < 2 * rate; ++frame) {
      now += period;
      if (meter.CountFrame(rate) && meter.Measure(now, Frequency)) figures.push_back(meter.measuredFps);
    }
    ASSERT_EQ(figures.size(), 2u);
    for (const float figure : figures)
      EXPECT_NEAR(figure, static_cast<float>(rate), 0.01f * static_cast<float>(rate));
  }
}

TEST(RateMeter, StartsAt60AndANewWindowAfterEachMeasurement) {
  RateMeter meter;
  EXPECT_EQ(meter.measuredFps, 60.0f);
  meter.fpsStart = 1'000;
  for (int i = 0; i < 30; ++i) meter.CountFrame(30);
  meter.Measure(1'000 + Frequency, Frequency);
  EXPECT_EQ(meter.measuredFps, 30.0f);
  EXPECT_EQ(meter.fpsStart, 1'000 + Frequency);
  EXPECT_EQ(meter.fpsFrameCount, 0);
}

struct MeasureCase {
  const char* name;
  std::int64_t frequency;
  std::int64_t elapsed;
  std::int32_t frames;
  float fps;
};

TEST(RateMeter, DividesThenMultipliesInSinglePrecision) {
  const MeasureCase cases[] = {
      {"exactly on time", Frequency, Frequency, 60, 60.0f},
      {"one frame at 1 fps", Frequency, Frequency, 1, 1.0f},
      {"half speed", Frequency, 2 * Frequency, 60, 30.0f},
      // 10,000,000 / 9,900,000 rounded to a float, times 60: 0x1.e4d934p+5.
      // Multiplying first would give 0x1.e4d936p+5, the float nearest the
      // exact 60.606060..., and so would double precision.
      {"divide first", Frequency, 9'900'000, 60, 0x1.e4d934p+5f},
      // Each counter value goes to double and then to float: 2^60 + 2^36 + 1
      // becomes the double 2^60 + 2^36, which rounds to the float 2^60 (ties
      // to even); a direct conversion would give 2^60 + 2^37.
      {"counter through double", (std::int64_t{1} << 60) + (std::int64_t{1} << 36) + 1, std::int64_t{1} << 60,
       1, 1.0f},
  };
  for (const MeasureCase& c : cases) {
    RateMeter meter;
    meter.fpsStart = 42;
    meter.fpsFrameCount = c.frames;
    meter.Measure(42 + c.elapsed, c.frequency);
    EXPECT_EQ(meter.measuredFps, c.fps) << c.name;
  }
}

TEST(RateMeter, GivesTheTitleFigureOfTheUsualRate) {
  // 60 frames over 1.001001 s: the window title shows 59.94 fps.
  RateMeter meter;
  meter.fpsFrameCount = 60;
  meter.Measure(10'010'010, Frequency);
  char text[16];
  std::snprintf(text, sizeof text, "%2.02f", static_cast<double>(meter.measuredFps));
  EXPECT_EQ(std::string(text), "59.94");
}

}  // namespace
