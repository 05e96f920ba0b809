#pragma once

// The NTP dialog's decisions that need no window: how much of the server
// field is used and when the server is remembered in NTP_SERVER.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "settings/settings.h"

// The server field takes at most this many characters as typed (CB_LIMITTEXT).
inline constexpr std::uint32_t NtpServerFieldLimit = 260;
// The buffer that the field is read into, terminator included: at most 259
// characters of the field are used.
inline constexpr std::size_t NtpServerTextUnits = PathUnits;

// A server is remembered after an exchange that returned 0: a reply came,
// even when the analysis refused it or the clock could not be set.
bool ShouldRememberNtpServer(std::int32_t queryResult);

// Copies serverText into settings.NTP_SERVER (at most 259 characters, the
// rest of the buffer zero) when the exchange's result says so; otherwise
// leaves it as it was. Returns whether it copied.
bool RememberNtpServer(Settings& settings, std::u16string_view serverText, std::int32_t queryResult);
