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

  // Looks at the window's pixels every 2 ms or so for a while and keeps the
  // moment each change was first seen: the clock as it was read just before
  // the shot that showed it.
  std::vector<std::int64_t> ChangesSeen(DWORD forMs) {
    const RECT rect = WindowRect(clock_);
    std::vector<std::int64_t> changes;
    PixelImage last = CaptureScreen(rect);
    const ULONGLONG end = GetTickCount64() + forMs;
    while (GetTickCount64() < end) {
      Sleep(2);
      const std::int64_t seenAt = PreciseClock();
      PixelImage now = CaptureScreen(rect);
      if (now == last) continue;
      changes.push_back(seenAt);
      last = std::move(now);
    }
    return changes;
  }
};

TEST_F(FrameTiming, AtOneFrameASecondEveryChangeOfTheSecondComesWithin50MsOfItsStart) {
  StartAtOneFrameASecond(L"%S");
  // The first frames of the start are drawn whenever the start happens.
  Sleep(1500);
  const std::vector<std::int64_t> changes = ChangesSeen(6500);
  ASSERT_GE(changes.size(), 5u) << "the shown second changed fewer than five times in 6.5 s";
  for (const std::int64_t seenAt : changes) {
    const std::int64_t intoSecond = seenAt % TicksPerSecond;
    EXPECT_LT(intoSecond, 50 * TicksPerMs)
        << "a change seen " << intoSecond / TicksPerMs << " ms after its second began";
  }
}

}  // namespace
