#pragma once

#include <cstdint>
#include <optional>

// Holds the target frame rate by waiting out the rest of each frame: for
// whole milliseconds with Sleep, or for the exact ticks on a high-resolution
// timer. The counter is taken to run at 10,000,000 ticks a second (100 ns
// units, the unit of a waitable timer's due time); a frame that runs long,
// or a wait that ends late, is paid back by shorter waits later (paceDebt),
// up to a ceiling.
inline constexpr std::int64_t PacerTicksPerSecond = 10'000'000;
inline constexpr std::int64_t PacerTicksPerMillisecond = 10'000;
inline constexpr std::int64_t PaceDebtCeiling = 10'000'000;

// 10,000,000 / rate as a truncating 32-bit division, widened.
std::int64_t FramePeriod(std::int32_t frameRate);

struct FramePacer {
  std::int64_t frameStart = 0;  // counter at the start of the current frame
  std::int64_t paceDebt = 0;    // total overrun so far; never above the ceiling

  // The ticks left of the frame's share, at least 1, or nothing when the
  // frame has already used it up.
  std::optional<std::int64_t> TicksBeforeNextFrame(std::int64_t now, std::int32_t frameRate) const;

  // The sleep that ends the frame, in milliseconds (0 is a real Sleep(0)), or
  // nothing when the frame has already used up its share.
  std::optional<std::uint32_t> SleepBeforeNextFrame(std::int64_t now, std::int32_t frameRate) const;

  // Charges this frame's overrun (negative when early) to paceDebt, cuts it
  // at the ceiling and starts the next frame at now.
  void EndFrame(std::int64_t now, std::int32_t frameRate);
};

// Tells from the waits that Sleep has made whether it wakes close to the end
// of what it was asked (a fine system timer: Sleep(16) ends after about 16 ms)
// or on the ticks of a coarse one (Windows' default 15.625 ms timer: Sleep(16)
// ends after 15.6 or 31.25 ms). A wait is late when it ends more than
// CoarseSleepLateness after the milliseconds asked; CoarseSleepWaits late
// waits in a row show a coarse timer. Sleep(0) tells nothing.
inline constexpr std::int64_t CoarseSleepLateness = 2 * PacerTicksPerMillisecond;
inline constexpr int CoarseSleepWaits = 3;

class SleepWatch {
 public:
  // One Sleep of milliseconds that took tookTicks (100 ns units). True once
  // the waits have shown a coarse timer, and from then on.
  bool NoteSleep(std::uint32_t milliseconds, std::int64_t tookTicks);
  bool Coarse() const { return coarse_; }

 private:
  int lateInARow_ = 0;
  bool coarse_ = false;
};
