#pragma once

#include <cstdint>

// The local time as the platform's SYSTEMTIME lays it out: eight unsigned
// 16-bit fields in this order.
struct LocalTime {
  std::uint16_t year;
  std::uint16_t month;      // 1-12
  std::uint16_t dayOfWeek;  // 0 = Sunday
  std::uint16_t day;
  std::uint16_t hour;
  std::uint16_t minute;
  std::uint16_t second;
  std::uint16_t milliseconds;
};
