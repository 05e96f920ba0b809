#pragma once

// Which of the two ways of waiting out a frame the render thread takes:
// Sleep, or the high-resolution waitable timer. Each is tried in turns and
// watched: how late its waits end (a wait of Sleep on Windows' default
// 15.625 ms timer ends up to a tick late, which makes the milliseconds
// judder), and what a frame costs the thread on it (the thread's processor
// time over the turn, per wait). The cheaper of those that keep the second
// on time is kept.
//
// The thread's time is read only at the end of a turn, as the system may
// charge for the reading (under Wine it asks the server) and counts it only
// in ticks of its timer (10 ms under Wine, 15.625 ms on Windows), which a
// turn of a second at 60 frames may not even fill. Two kinds whose costs do
// not differ by more than the turns' own spread shows cost the same; Sleep
// is then kept, as it needs no timer object.

#include <array>
#include <cstddef>
#include <cstdint>

#include "frames/frame_pacer.h"

enum class WaitKind : std::uint8_t { Sleep, Timer };

// A wait that ends more than this after its due time is late.
inline constexpr std::int64_t LateWaitTicks = 2 * PacerTicksPerMillisecond;
// A turn lasts this long on the counter (the first wait that ends later
// ends it), and the waits are tried in TrialTurns turns: Sleep, the timer,
// the timer, Sleep, and once more, so that a cost that drifts over the
// trial falls on both alike.
inline constexpr std::int64_t TurnTicks = PacerTicksPerSecond;
inline constexpr int TrialTurns = 8;
// A kind keeps the second on time while at most a quarter of its waits are
// late. A turn of the trial in which more than half of the waits were late
// rules it out at once (a coarse timer: some 7 waits in 8 of Sleep(16) are
// late); after the trial, the kind kept is left for the other after
// LateTurnsToLeave such turns in a row (a system whose timer turned coarse),
// not for a moment of a busy machine.
inline constexpr int LateQuarters = 1;
inline constexpr int LateTurnsToLeave = 3;

// What the turns of one kind showed.
struct WaitRecord {
  std::int64_t waits = 0;
  std::int64_t lateWaits = 0;
  // Turns whose thread time is known: their count, the sum of their costs
  // per wait and of the squares (for the spread), in 100 ns units.
  int turns = 0;
  double costSum = 0.0;
  double costSquares = 0.0;
  bool ruledOut = false;  // a late turn, or a timer that failed

  bool OnTime() const { return !ruledOut && lateWaits * 4 <= waits * LateQuarters; }
  // The mean cost per wait over the turns; 0 when none is known.
  double Cost() const { return turns > 0 ? costSum / turns : 0.0; }
  // The standard error of Cost(): the turns' spread over the root of their
  // count; infinite for fewer than two turns, which tell no spread.
  double CostError() const;
};

class WaitChoice {
 public:
  // hasTimer: the system has a high-resolution timer to try.
  explicit WaitChoice(bool hasTimer);

  // The kind the next wait takes.
  WaitKind Current() const { return current_; }
  // True once the trial is over (at once without a timer).
  bool Decided() const { return decided_; }
  // The system had a timer to try (it may have failed since).
  bool TriesTimer() const { return triesTimer_; }
  const WaitRecord& Record(WaitKind kind) const { return records_[Index(kind)]; }

  // A wait of the current kind for wantedTicks took tookTicks; endTicks is
  // the counter (100 ns units) when it ended. True when the turn ends with
  // it: the caller then reads the thread's time and hands it to EndTurn.
  bool NoteWait(std::int64_t wantedTicks, std::int64_t tookTicks, std::int64_t endTicks);
  // The thread's processor time (100 ns units; negative when the system
  // tells none) at the end of the turn that NoteWait ended, or at the start
  // of the first one.
  void EndTurn(std::int64_t threadTime);
  // The timer could not be set or waited for: Sleep from now on.
  void TimerFailed();

 private:
  static std::size_t Index(WaitKind kind) { return kind == WaitKind::Sleep ? 0 : 1; }
  WaitRecord& RecordOf(WaitKind kind) { return records_[Index(kind)]; }
  bool EndOfTurn(std::int64_t endTicks);
  void NextTurn();
  void Decide();
  WaitKind Other(WaitKind kind) const { return kind == WaitKind::Sleep ? WaitKind::Timer : WaitKind::Sleep; }

  std::array<WaitRecord, 2> records_{};
  WaitKind current_ = WaitKind::Sleep;
  bool triesTimer_;
  bool hasTimer_;
  bool decided_;
  bool started_ = false;        // the first wait has ended: the first turn runs
  int turn_ = 0;                // of the trial
  std::int64_t turnStart_ = 0;  // counter when the turn started
  std::int64_t turnWaits_ = 0;  // waits and late waits in the turn so far
  std::int64_t turnLate_ = 0;
  std::int64_t turnThreadStart_ = -1;  // thread time when the turn started
  bool turnEnded_ = false;             // NoteWait ended a turn; EndTurn to come
  int lateTurnsInARow_ = 0;            // after the trial
};

// One line (ASCII, ending in a newline, cut short to fit size) that says
// which kind the waits take and what the trial found of each: "frames wait
// on Sleep: Sleep 52.1 +- 3.0 us a wait, 0 of 240 waits late; timer 55.0 +-
// 4.2 us a wait, 1 of 240 waits late". For the debugger output, which the
// benchmarks read.
void DescribeWaitChoice(const WaitChoice& choice, char* line, std::size_t size);
