#pragma once

#include <cstdint>
#include <optional>

// Holds the target frame rate by sleeping whole milliseconds. The counter is
// taken to run at 10,000,000 ticks a second (100 ns units); a frame that runs
// long is paid back by shorter sleeps later (paceDebt), up to a ceiling.
inline constexpr std::int64_t PacerTicksPerSecond = 10'000'000;
inline constexpr std::int64_t PacerTicksPerMillisecond = 10'000;
inline constexpr std::int64_t PaceDebtCeiling = 10'000'000;

// 10,000,000 / rate as a truncating 32-bit division, widened.
std::int64_t FramePeriod(std::int32_t frameRate);

struct FramePacer {
  std::int64_t frameStart = 0;  // counter at the start of the current frame
  std::int64_t paceDebt = 0;    // total overrun so far; never above the ceiling

  // The sleep that ends the frame, in milliseconds (0 is a real Sleep(0)), or
  // nothing when the frame has already used up its share.
  std::optional<std::uint32_t> SleepBeforeNextFrame(std::int64_t now, std::int32_t frameRate) const;

  // Charges this frame's overrun (negative when early) to paceDebt, cuts it
  // at the ceiling and starts the next frame at now.
  void EndFrame(std::int64_t now, std::int32_t frameRate);
};
