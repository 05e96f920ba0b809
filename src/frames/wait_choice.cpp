/*
 * Decides whether frames wait with Sleep or on the timer, by trying them in alternating turns and
 * comparing lateness and processor time per wait. NoteWait counts waits; when it returns true,
 * EndTurn must follow with the thread's time, as it closes the turn and picks the next kind. Once
 * a turn is mostly late or the turns run out, Decide settles the choice. After that lateness is
 * still watched, and a run of late turns can move the waits to the other kind.
 */
#include "frames/wait_choice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The kinds of the trial's turns, in order.
constexpr WaitKind TrialOrder[TrialTurns] = {WaitKind::Sleep, WaitKind::Timer, WaitKind::Timer,
                                             WaitKind::Sleep, WaitKind::Sleep, WaitKind::Timer,
                                             WaitKind::Timer, WaitKind::Sleep};

double LateShare(const WaitRecord& record) {
  return record.waits > 0 ? static_cast<double>(record.lateWaits) / static_cast<double>(record.waits) : 0.0;
}

}  // namespace

double WaitRecord::CostError() const {
  // One turn shows no spread, so the error is infinite and no cost difference can count as
  // measured.
  if (turns < 2) return std::numeric_limits<double>::infinity();
  const double n = turns;
  // Sample variance from the running sums; rounding could leave it just below zero, hence the max.
  // Costs 10 and 14 give 296 - 288 = 8, and an error of sqrt(8 / 2) = 2.
  const double variance = std::max(0.0, (costSquares - costSum * costSum / n) / (n - 1.0));
  return std::sqrt(variance / n);
}

// Without a timer the choice is made at once, so NoteWait asks for no thread times.
WaitChoice::WaitChoice(bool hasTimer) : triesTimer_(hasTimer), hasTimer_(hasTimer), decided_(!hasTimer) {}

bool WaitChoice::NoteWait(std::int64_t wantedTicks, std::int64_t tookTicks, std::int64_t endTicks) {
  if (!started_) {
    // The first turn starts here; the trial reads the thread's time for it.
    started_ = true;
    // This first wait is not counted: it only marks where the turn begins.
    turnStart_ = endTicks;
    return !decided_;
  }
  ++turnWaits_;
  if (tookTicks - wantedTicks > LateWaitTicks) ++turnLate_;
  return EndOfTurn(endTicks);
}

// Counts the turn into its kind's record when it has lasted TurnTicks. True
// when the trial then wants the thread's time.
bool WaitChoice::EndOfTurn(std::int64_t endTicks) {
  if (endTicks - turnStart_ < TurnTicks) return false;
  WaitRecord& record = RecordOf(current_);
  record.waits += turnWaits_;
  record.lateWaits += turnLate_;
  // More than half must be late: 2 of 4 is not a late turn, 3 of 4 is.
  const bool lateTurn = 2 * turnLate_ > turnWaits_;
  turnStart_ = endTicks;
  if (!decided_) {
    if (lateTurn) record.ruledOut = true;
    // The turn's counts stay as they are, since EndTurn still divides by turnWaits_.
    turnEnded_ = true;
    return true;
  }
  turnWaits_ = 0;
  turnLate_ = 0;
  lateTurnsInARow_ = lateTurn ? lateTurnsInARow_ + 1 : 0;
  // A single late turn rules a kind out during the trial; afterwards it takes several in a row, so
  // one busy spell does not cause a switch.
  if (lateTurnsInARow_ >= LateTurnsToLeave) {
    record.ruledOut = true;
    lateTurnsInARow_ = 0;
    const WaitKind other = Other(current_);
    // With the other kind ruled out or gone, the waits stay on the current one.
    if ((other == WaitKind::Sleep || hasTimer_) && !RecordOf(other).ruledOut) current_ = other;
  }
  return false;
}

void WaitChoice::EndTurn(std::int64_t threadTime) {
  if (turnEnded_) {
    turnEnded_ = false;
    // A negative or backward reading leaves the cost out, though the turn's late waits already
    // count.
    if (turnThreadStart_ >= 0 && threadTime >= turnThreadStart_ && turnWaits_ > 0) {
      const double cost =
          static_cast<double>(threadTime - turnThreadStart_) / static_cast<double>(turnWaits_);
      WaitRecord& record = RecordOf(current_);
      ++record.turns;
      record.costSum += cost;
      record.costSquares += cost * cost;
    }
    turnWaits_ = 0;
    turnLate_ = 0;
    NextTurn();
  }
  // The reading that ends one turn also starts the next.
  turnThreadStart_ = threadTime;
}

// The next turn of the trial whose kind is not ruled out; the choice when
// there is none, or one kind is left.
void WaitChoice::NextTurn() {
  ++turn_;
  if (turn_ < TrialTurns && !records_[0].ruledOut && !records_[1].ruledOut) {
    current_ = TrialOrder[turn_];
    return;
  }
  Decide();
}

void WaitChoice::Decide() {
  const WaitRecord& sleep = RecordOf(WaitKind::Sleep);
  const WaitRecord& timer = RecordOf(WaitKind::Timer);
  decided_ = true;
  lateTurnsInARow_ = 0;
  if (!hasTimer_) {
    current_ = WaitKind::Sleep;
  } else if (sleep.OnTime() && timer.OnTime()) {
    // The timer only where it costs measurably less: by more than twice
    // the standard error of the difference.
    const double error = std::hypot(sleep.CostError(), timer.CostError());
    // Costs 60 +- 3 and 50 +- 4 give an error of 5: a gain of 10 does not exceed 10, so Sleep
    // stays; at 49 the timer would win.
    current_ = sleep.Cost() - timer.Cost() > 2.0 * error ? WaitKind::Timer : WaitKind::Sleep;
  } else if (sleep.OnTime() != timer.OnTime()) {
    current_ = timer.OnTime() ? WaitKind::Timer : WaitKind::Sleep;
  } else {
    // Neither kind qualifies, so the smaller share of late waits wins, and a tie goes to Sleep.
    current_ = LateShare(timer) < LateShare(sleep) ? WaitKind::Timer : WaitKind::Sleep;
  }
}

void WaitChoice::TimerFailed() {
  RecordOf(WaitKind::Timer).ruledOut = true;
  // Cleared before Decide, which then takes Sleep whatever the records say. triesTimer_ stays set,
  // so the description still reports the trial.
  hasTimer_ = false;
  current_ = WaitKind::Sleep;
  turnEnded_ = false;
  turnWaits_ = 0;
  turnLate_ = 0;
  if (!decided_) Decide();
}

namespace {

// "52.1 +- 3.0 us a wait, 0 of 240 waits late", or what is unknown of it.
void DescribeRecord(const WaitRecord& record, char* line, std::size_t size) {
  constexpr double TicksPerMicrosecond = 10.0;
  const double cost = record.Cost() / TicksPerMicrosecond;
  const double error = record.CostError() / TicksPerMicrosecond;
  const long long waits = record.waits;
  const long long late = record.lateWaits;
  // An error is printed only from two turns on, as it is infinite before.
  if (record.turns == 0)
    std::snprintf(line, size, "cost unknown, %lld of %lld waits late", late, waits);
  else if (record.turns == 1)
    std::snprintf(line, size, "%.1f us a wait, %lld of %lld waits late", cost, late, waits);
  else
    std::snprintf(line, size, "%.1f +- %.1f us a wait, %lld of %lld waits late", cost, error, late, waits);
}

}  // namespace

void DescribeWaitChoice(const WaitChoice& choice, char* line, std::size_t size) {
  const char* kept = choice.Current() == WaitKind::Timer ? "the high-resolution timer" : "Sleep";
  if (!choice.TriesTimer()) {
    std::snprintf(line, size, "frames wait on %s: no high-resolution timer to try\n", kept);
    return;
  }
  char sleep[96];
  char timer[96];
  DescribeRecord(choice.Record(WaitKind::Sleep), sleep, sizeof sleep);
  DescribeRecord(choice.Record(WaitKind::Timer), timer, sizeof timer);
  std::snprintf(line, size, "frames wait on %s%s: Sleep %s%s; timer %s%s\n", kept,
                choice.Decided() ? "" : " (on trial)", sleep,
                choice.Record(WaitKind::Sleep).ruledOut ? ", ruled out" : "", timer,
                choice.Record(WaitKind::Timer).ruledOut ? ", ruled out" : "");
}
