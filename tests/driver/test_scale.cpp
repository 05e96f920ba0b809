#include "test_scale.h"

#include <cstdlib>

int TestDpi() {
  const char* named = std::getenv("QUENMO_TEST_DPI");
  return named != nullptr ? std::atoi(named) : 96;
}

int ScreenLogPixels() {
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}
