#pragma once

#include <string>

#include "time/local_time.h"

// Rebuilds out from a terminated format of %-codes and a local time. out is
// cleared, not released, so a warmed-up string never allocates again.
void FormatClockText(std::u16string& out, const char16_t* format, const LocalTime& time);
