#include "frames/rate_meter.h"

namespace {

// The i686 build computes in x87 registers that carry more than single
// precision; a store to a volatile float rounds each step to a float, so the
// rate is the same on every build.
float AsFloat(float value) {
  volatile float stored = value;
  return stored;
}

float CounterToFloat(std::int64_t ticks) { return AsFloat(static_cast<float>(static_cast<double>(ticks))); }

}  // namespace

bool RateMeter::CountFrame(std::int32_t frameRate) {
  if (startAnew) return true;
  ++fpsFrameCount;
  return fpsFrameCount >= frameRate;
}

bool RateMeter::Measure(std::int64_t now, std::int64_t counterFrequency) {
  if (startAnew) {
    startAnew = false;
    fpsStart = now;
    fpsFrameCount = 0;
    return false;
  }
  const float frequency = CounterToFloat(counterFrequency);
  const float elapsed = CounterToFloat(now - fpsStart);
  const float count = AsFloat(static_cast<float>(fpsFrameCount));
  // Divide first, multiply second, each in single precision.
  const float perFrame = AsFloat(frequency / elapsed);
  measuredFps = AsFloat(perFrame * count);
  fpsStart = now;
  fpsFrameCount = 0;
  return true;
}

void RateMeter::StartAnew() {
  startAnew = true;
  fpsFrameCount = 0;
}
