#pragma once

// The start most end-to-end tests begin with, as a fixture: a fresh install
// of the clock (install_: a folder of its own, the settings file beside the
// exe for the test to prepare before the start), the clock started from it
// (app_) and its window (clock_). The process is closed the orderly way, or
// killed, when the test ends.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app_driver.h"

class FreshInstall : public testing::Test {
 protected:
  // With a subfolder the exe goes into that folder inside the fresh one (see
  // ClockInstall).
  explicit FreshInstall(const std::wstring& subfolder = L"") : install_(subfolder) {}

  // Starts the clock and waits until its window is visible with its first
  // size: ASSERT_TRUE(StartClock()). The failure says what did not happen.
  // Called again it starts the clock anew from the same folder, after the
  // earlier process has been closed (or killed, if it still ran).
  testing::AssertionResult StartClock(const StartOptions& options = {}, DWORD windowTimeoutMs = 10000);
  // StartClock, then waits until the window has the size of its text in the
  // default format and font (WaitForDefaultSize) and shows a frame with text
  // (ShowsText): the clock as a person first sees it.
  testing::AssertionResult StartShownClock();

  // Hides the clock's window, as another program may (ShowWindow SW_HIDE),
  // and waits until it is hidden (2 s at most): ASSERT_TRUE(HideClock()).
  testing::AssertionResult HideClock();
  // A left click on the tray icon (ClickTrayIcon), and the wait until the
  // clock's window is shown (3 s at most): what brings a hidden clock back.
  testing::AssertionResult ShowClockFromTheTrayIcon();

  ClockInstall install_;
  std::unique_ptr<ClockProcess> app_;
  HWND clock_ = nullptr;
};
