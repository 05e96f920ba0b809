#pragma once

#include <cstdint>
#include <string>

#include "time/local_time.h"

// Appends the decimal text of value: no sign, no leading zeros (0 gives "0").
void AppendNumber(std::u16string& out, std::uint32_t value);

// Rebuilds out from a terminated format of %-codes and a local time. out is
// cleared, not released, so a warmed-up string never allocates again.
void FormatClockText(std::u16string& out, const char16_t* format, const LocalTime& time);
