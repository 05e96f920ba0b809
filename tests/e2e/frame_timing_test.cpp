// When the clock's pixels change: at one frame a second the shown second
// changes as the local clock's second begins, not at whatever moment in the
// second the clock happened to start.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app_driver.h"
#include "fresh_install.h"
#include "settings_file.h"

namespace {

constexpr std::int64_t TicksPerMs = 10'000;
constexpr std::int64_t TicksPerSecond = 10'000'000;

// The UTC clock in 100 ns units; the local time's seconds begin at the same
// moments (time zones differ from it by whole minutes).
std::int64_t PreciseClock() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  return static_cast<std::int64_t>((std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime);
}

class FrameTiming : public FreshInstall {
 protected:
  void StartAtOneFrameASecond(const std::wstring& format) {
    WriteIniValue(install_.IniPath(), L"N_FRAMERATE", std::int32_t{1});
    WriteIniTimeFormat(install_.IniPath(), format);
    ASSERT_TRUE(StartClock());
  }

  // When each change of the window's pixels happened, as far as shots can
  // tell: after the clock was read before the last shot that did not show it
  // (from) and before the clock was read after the first shot that did (to).
  // A shot takes a while, so the moment read before it alone may lie just
  // before a change that the shot still caught.
  struct SeenChange {
    std::int64_t from;
    std::int64_t to;
  };

  // Looks at the window's pixels every 2 ms or so for a while.
  std::vector<SeenChange> ChangesSeen(DWORD forMs) {
    const RECT rect = WindowRect(clock_);
    std::vector<SeenChange> changes;
    std::int64_t lastShotStart = PreciseClock();
    PixelImage last = CaptureScreen(rect);
    const ULONGLONG end = GetTickCount64() + forMs;
    while (GetTickCount64() < end) {
      Sleep(2);
      const std::int64_t shotStart = PreciseClock();
      PixelImage now = CaptureScreen(rect);
      const std::int64_t shotEnd = PreciseClock();
      if (now != last) {
        changes.push_back({lastShotStart, shotEnd});
        last = std::move(now);
      }
      lastShotStart = shotStart;
    }
    return changes;
  }
};

TEST_F(FrameTiming, AtOneFrameASecondEveryChangeOfTheSecondComesWithin50MsOfItsStart) {
  StartAtOneFrameASecond(L"%S");
  // The first frames of the start are drawn whenever the start happens.
  Sleep(1500);
  const std::vector<SeenChange> changes = ChangesSeen(6500);
  ASSERT_GE(changes.size(), 5u) << "the shown second changed fewer than five times in 6.5 s";
  for (const SeenChange& change : changes) {
    // The last second that began before the change was seen: the change
    // belongs to it, and must have happened within 50 ms of its start. One
    // that came early, before its second began, is seen before the second
    // and so belongs to the one before, far more than 50 ms on.
    const std::int64_t secondStart = change.to - change.to % TicksPerSecond;
    EXPECT_LT(change.from, secondStart + 50 * TicksPerMs)
        << "a change seen between " << (change.from - secondStart) / TicksPerMs << " and "
        << (change.to - secondStart) / TicksPerMs << " ms after its second began";
  }
}

}  // namespace
