#pragma once

// The program's network code: starting Winsock, and one SNTP exchange with a
// named server.

#include <cstdint>

#include "ntp/ntp_report.h"
#include "win32.h"

// WSAStartup for the version low.high (low is the major number). Throws a
// pointer to the constant text of each failure that WSAStartup reports
// (const wchar_t*); returns normally otherwise. The matching WSACleanup is
// the clock window's, when it closes.
void StartNetworking(std::uint8_t low, std::uint8_t high);

// One exchange: resolve server (a host name or a numeric address) for the
// service "ntp", send one 48-byte client request over UDP, wait at most
// 3000 ms for one reply and analyse it into report (emptied first); with
// apply the clock is also set. Returns 0 when a reply came, whatever the
// analysis found, otherwise the failed step's code (NtpQueryResult); the
// step's error line is then the report's last line.
std::int32_t QueryNtpServer(const wchar_t* server, NtpReport& report, bool apply);
