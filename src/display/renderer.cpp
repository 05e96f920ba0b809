#include "display/renderer.h"

PixelSize FittedWindowSize(PixelSize text, std::int32_t marginX, std::int32_t marginY) {
  return {WrapAdd(text.width, marginX), WrapAdd(text.height, marginY)};
}

ScreenPoint TextOrigin(std::int32_t marginX, std::int32_t marginY) { return {marginX / 2, marginY / 2}; }
