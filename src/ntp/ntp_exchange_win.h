#pragma once

// The program's network code: starting Winsock, and one SNTP exchange with a
// named server.

#include <cstdint>
#include <optional>

#include "base/win32.h"
#include "ntp/ntp_exchange.h"
#include "ntp/ntp_report.h"

// WSAStartup for the version low.high (low is the major number). Returns the
// failure that WSAStartup reported (NetworkStartFailureText gives its text),
// or nothing when Winsock started or the code is none of the five. The
// matching WSACleanup is the clock window's, when it closes.
[[nodiscard]] std::optional<NetworkStartFailure> StartNetworking(std::uint8_t low, std::uint8_t high);

// One exchange: resolve server (a host name or a numeric address) for the
// service "ntp", send one 48-byte client request over UDP whose transmit
// timestamp is 64 bits of the system's cryptographic generator, wait at most
// 3000 ms for one reply and analyse it into report (emptied first); with
// apply the clock is also set. Returns 0 when a reply came, whatever the
// analysis found, otherwise the failed step's code (NtpQueryResult); the
// step's error line is then the report's last line.
std::int32_t QueryNtpServer(const wchar_t* server, NtpReport& report, bool apply);

// Where an exchange takes the request's random bits from: the generator's
// status (0 when bits was filled), as ReadSystemRandomBits.
using NtpRandomSource = std::int32_t (*)(std::uint64_t& bits);
// The same exchange with the random bits from random: a status other than 0
// ends it before anything is sent (NtpQueryRandomFailed).
std::int32_t QueryNtpServer(const wchar_t* server, NtpReport& report, bool apply, NtpRandomSource random);
