#pragma once

#include <cstdint>

// The hourly chime: plays once in the first frame of minute 0 that follows a
// frame (with the chime on) in another minute. Starts done, so a minute 0
// already under way at start plays nothing.
struct ChimeTrigger {
  bool chimeDone = true;
  // Untouched while the chime is off.
  bool ShouldPlay(bool soundOn, std::uint16_t minute);
};

// The ten-second refit: once in the first frame of a second divisible by ten
// that follows a frame in another second. Starts done, so the second under way
// at start (just fitted) is skipped.
struct RefitTrigger {
  bool refitDone = true;
  bool ShouldRefit(std::uint16_t second);
};

// About dialog hue: +2 degrees a frame, wrapping below 360.
inline constexpr std::int32_t HueStep = 2;
inline constexpr std::int32_t HueTurn = 360;
std::int32_t NextAboutHue(std::int32_t hue);
