#pragma once

// The NTP servers that tools/test starts on loopback for the tests (see
// tests/servers/ntp_test_hosts.h and start_ntp_servers in tools/lib.sh),
// seen from a Win32 test: their addresses, whether one answers, and what the
// responder received. Plain Winsock; nothing of the program's own code.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app_driver.h"  // RunningUnderWine
#include "base/win32.h"
#include "ntp_test_hosts.h"

// Why a test that needs the servers fails when QUENMO_NTP_NET is not set.
inline constexpr char NoLocalNtpServers[] =
    "no local NTP servers (QUENMO_NTP_NET is not set): tools/test starts them as root (binding UDP port "
    "123 needs root) and names their loopback block in QUENMO_NTP_NET";

// Why a test fails when the server it needs does not answer: the text above
// without the servers, else the address that is silent.
std::string MissingNtpServer(const std::wstring& address);
std::string MissingNtpServer(std::uint8_t host);  // at LocalNtpAddress(net, host)

// "127.0.X" from QUENMO_NTP_NET; nothing when no servers were started.
std::optional<std::wstring> LocalNtpNet();
// "127.0.X.host".
std::wstring LocalNtpAddress(const std::wstring& net, std::uint8_t host);

// Sends one 48-byte client request to address:123 and waits up to timeoutMs
// for any datagram back. Starts and ends its own use of Winsock.
bool AnswersNtpRequest(const std::wstring& address, DWORD timeoutMs = 2000);

// The datagrams that the responder received at address, oldest first, from
// its log (QUENMO_NTP_REQUEST_LOG); empty without a log.
std::vector<std::vector<std::uint8_t>> DatagramsReceivedAt(const std::wstring& address);
