#pragma once

// The ten-second marks of the local clock: in the first frame of a second
// divisible by ten the clock refits its window to its text (and, with B_HOLD,
// pulls it inside the desktop). A test that looks at the window's size or
// place after doing something can tell what its own doing changed only when
// no mark came between the two.

#include "base/win32.h"

// A moment of the local clock.
class LocalMoment {
 public:
  static LocalMoment Now();
  // True when no moment from this one until later lies in a second divisible
  // by ten: no ten-second refit can have come in between.
  bool NoMarkUntil(const LocalMoment& later) const;

 private:
  SYSTEMTIME at_{};
};

// Waits (ten seconds at most) until the local second is not divisible by ten
// and at least four more seconds follow before the next one that is, so that
// what comes next is likely to meet no mark; whether it met one is for
// NoMarkUntil to tell.
void WaitUntilClearOfATenSecondMark();
