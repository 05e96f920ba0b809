#pragma once

#include <cstdint>

// Measures the achieved frame rate once every frameRate frames: the frames
// counted over the counter's time from the end of one frame's drawing to the
// end of another's, frameRate frames later.
struct RateMeter {
  std::int64_t fpsStart = 0;       // counter at the start of the window
  std::int32_t fpsFrameCount = 0;  // frames completed since fpsStart
  float measuredFps = 60.0f;       // last measured rate
  bool startAnew = false;          // the next frame starts a new window (StartAnew)

  // Counts a finished frame; true when a measurement is due, or when the
  // frame starts a new window: Measure then does either.
  bool CountFrame(std::int32_t frameRate);

  // measuredFps = frequency / elapsed * count in single precision (divide
  // first), then a new window starts at now. True when measuredFps is a new
  // figure; false when the frame only started a new window.
  bool Measure(std::int64_t now, std::int64_t counterFrequency);

  // After a pause, whose length is no frame time: the frames counted so far
  // are dropped, and the window starts anew at the end of the next frame, so
  // that no figure shows a rate that no second had. The last figure stays.
  void StartAnew();
};
