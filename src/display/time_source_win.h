#pragma once

// The platform's clocks, read in one place: the local wall clock and the
// performance counter. The logic they feed takes the values as arguments.

#include <cstdint>

#include "display/local_time.h"

LocalTime ReadLocalTime();            // GetLocalTime
std::int64_t ReadCounter();           // QueryPerformanceCounter
std::int64_t ReadCounterFrequency();  // QueryPerformanceFrequency, ticks per second
