#pragma once

// Decimal numbers as UTF-16 text, for every text the program composes: the
// clock's time format and the NTP report.

#include <cstdint>
#include <string>

// Appends value in decimal: a minus sign when negative, then at least
// minimumDigits digits, leading zeros filling up (0 gives "0"). It appends
// in place, so a string with the room allocates nothing.
void AppendDecimal(std::u16string& out, std::int64_t value, int minimumDigits = 1);
