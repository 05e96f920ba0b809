#include "frames/frame_triggers.h"

bool ChimeTrigger::ShouldPlay(bool soundOn, std::uint16_t minute) {
  if (!soundOn) return false;
  if (minute != 0) {
    chimeDone = false;
    return false;
  }
  if (chimeDone) return false;
  // Set whether or not the sound then plays: a failed chime is not retried.
  chimeDone = true;
  return true;
}

bool RefitTrigger::ShouldRefit(std::uint16_t second) {
  if (second % 10u != 0) {
    refitDone = false;
    return false;
  }
  if (refitDone) return false;
  refitDone = true;
  return true;
}

std::int32_t NextAboutHue(std::int32_t hue) {
  hue += HueStep;
  if (hue >= HueTurn) hue -= HueTurn;
  return hue;
}
