#pragma once

// The platform's clocks, read in one place: the local wall clock, the UTC
// clock and the performance counter. The logic they feed takes the values as
// arguments.

#include <cstdint>

#include "time/local_time.h"

// The local time from the precise UTC clock (GetSystemTimePreciseAsFileTime,
// turned local), to the millisecond. Windows' GetLocalTime moves on only at
// the system timer's ticks, up to 15.6 ms after a second has begun; a frame
// paced to the start of a second then showed the second before.
LocalTime ReadLocalTime();
// GetSystemTimePreciseAsFileTime: 100 ns units since 1601-01-01 UTC.
std::int64_t ReadUtcClock();
std::int64_t ReadCounter();           // QueryPerformanceCounter
std::int64_t ReadCounterFrequency();  // QueryPerformanceFrequency, ticks per second
