#include "fresh_install.h"

#include <optional>

#include "clock_view.h"

namespace {

// What became of a clock window that did not show: for the failure message.
std::string DescribeClockWindow(HWND clock) {
  if (clock == nullptr) return "it has no clock window";
  const RECT rect = WindowRect(clock);
  return std::string("its clock window is ") + (IsWindowVisible(clock) ? "visible" : "hidden") + " at " +
         std::to_string(rect.left) + ", " + std::to_string(rect.top) + " sized " +
         std::to_string(rect.right - rect.left) + " x " + std::to_string(rect.bottom - rect.top);
}

}  // namespace

testing::AssertionResult FreshInstall::StartClock(const StartOptions& options, DWORD windowTimeoutMs) {
  clock_ = nullptr;
  app_.reset();
  if (!install_.CopiedExe())
    return testing::AssertionFailure()
           << "quenmo.exe was not copied to " << testing::PrintToString(install_.ExePath())
           << ": QUENMO_EXE must name the built exe";
  app_ = install_.Start(options);
  if (!app_)
    return testing::AssertionFailure()
           << "CreateProcessW could not start " << testing::PrintToString(install_.ExePath()) << ": error "
           << GetLastError();
  clock_ = app_->WaitForClockWindow(windowTimeoutMs);
  if (clock_ == nullptr) {
    const std::optional<DWORD> code = app_->WaitForExit(0);
    return testing::AssertionFailure()
           << "the clock (process " << app_->id() << ") showed no clock window with a size within "
           << windowTimeoutMs << " ms; "
           << (code ? "it ended with exit code " + std::to_string(*code) : std::string("it still runs"))
           << "; " << DescribeClockWindow(app_->ClockWindow());
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult FreshInstall::StartShownClock() {
  if (testing::AssertionResult started = StartClock(); !started) return started;
  if (!WaitForDefaultSize(clock_)) {
    const RECT rect = WindowRect(clock_);
    const WindowSize expected = ExpectedDefaultWindowSize();
    return testing::AssertionFailure()
           << "the clock window did not take the size of its text within 11 s: it is "
           << rect.right - rect.left << " x " << rect.bottom - rect.top << ", the text asks for "
           << expected.width << " x " << expected.height;
  }
  if (!ShowsText(clock_))
    return testing::AssertionFailure() << "the clock window drew no frame with text within 2 s (100 pixels "
                                          "of the text colour or fewer inside the edge)";
  return testing::AssertionSuccess();
}

testing::AssertionResult FreshInstall::HideClock() {
  ShowWindow(clock_, SW_HIDE);
  if (WaitUntil(
          [&] {
            return !IsWindowVisible(clock_);
          },
          2000))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the clock window was still visible 2 s after SW_HIDE";
}

testing::AssertionResult FreshInstall::ShowClockFromTheTrayIcon() {
  if (testing::AssertionResult clicked = ClickTrayIcon(clock_, MouseButton::Left); !clicked) return clicked;
  if (WaitUntil(
          [&] {
            return IsWindowVisible(clock_) != 0;
          },
          3000))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the clock was not shown within 3 s of the click on its tray icon";
}
