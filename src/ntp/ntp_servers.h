#pragma once

// The built-in list of public NTP servers that the NTP dialog offers below
// its server field, in the order shown.

#include <array>
#include <cstddef>

inline constexpr std::size_t NtpServerCount = 24;

// Host names, each terminated. The sixth is DefaultNtpServer, the default of
// NTP_SERVER. Built at compile time: nothing changes it while the program
// runs.
extern const std::array<const char16_t*, NtpServerCount> NtpServerList;
