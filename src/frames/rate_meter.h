#pragma once

#include <cstdint>

// Measures the achieved frame rate once every frameRate frames.
struct RateMeter {
  std::int64_t fpsStart = 0;       // counter at the start of the window
  std::int32_t fpsFrameCount = 0;  // frames completed since fpsStart
  float measuredFps = 60.0f;       // last measured rate

  // Counts a finished frame; true when a measurement is due.
  bool CountFrame(std::int32_t frameRate);

  // measuredFps = frequency / elapsed * count in single precision (divide
  // first), then a new window starts at now.
  void Measure(std::int64_t now, std::int64_t counterFrequency);
};
