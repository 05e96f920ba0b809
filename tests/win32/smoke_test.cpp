/*
 * Checks that the platform reports a desktop reaching right of zero.
 */
#include <gtest/gtest.h>

#include "display/geometry_win.h"

TEST(Smoke, DesktopHasASize) {
  // Zeroed, so a failed GetWindowRect fails the check.
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  EXPECT_GT(desktop.right, 0);
}
