#pragma once

// The portable half of one SNTP exchange: its fixed values, its result codes
// and the report lines it writes. The Win32 side (QueryNtpServer) resolves,
// connects, takes 64 random bits for the request's transmit timestamp, sends
// BuildNtpRequest's bytes, receives, and calls AnalyzeNtpReply; it writes
// every outcome through these functions.

#include <cstdint>
#include <string_view>

#include "ntp/ntp_report.h"

inline constexpr char16_t NtpServiceName[] = u"ntp";  // port 123 through the services table
inline constexpr std::uint32_t NtpReceiveTimeoutMilliseconds = 3000;

// QueryNtpServer's results: 0 when a reply came and was analysed (whatever
// the analysis found), otherwise the step that failed.
enum NtpQueryResult : std::int32_t {
  NtpQueryReplied = 0,
  NtpQueryResolveFailed = 2,
  NtpQuerySocketFailed = 3,
  NtpQueryConnectFailed = 4,
  NtpQuerySendFailed = 5,
  NtpQueryShutdownFailed = 6,
  NtpQueryReceiveFailed = 7,  // the time-out included
  NtpQueryTimeoutOptionFailed = 8,
  // No random bits for the transmit timestamp: nothing was sent, rather
  // than a request that a forger could predict.
  NtpQueryRandomFailed = 9,
};

// The connected line (TextId::NtpConnected), then the host on a line of its
// own: its name from the reverse lookup, or its numeric address.
void AppendNtpConnectedLine(NtpReport& report, std::u16string_view host);

// The error line of a failed step with the socket layer's last error
// (WSAGetLastError right after the failing call; for NtpQueryRandomFailed the
// generator's status, an NTSTATUS). Nothing for NtpQueryReplied. It is the
// last line of the report.
void AppendNtpQueryError(NtpReport& report, NtpQueryResult result, std::int32_t lastError);

// Why the socket layer did not start (the failure codes of WSAStartup), and
// the text that start-up shows for each.
enum class NetworkStartFailure {
  SystemNotReady,       // WSASYSNOTREADY
  VersionNotSupported,  // WSAVERNOTSUPPORTED
  InProgress,           // WSAEINPROGRESS
  ProcessLimit,         // WSAEPROCLIM
  BadAddress,           // WSAEFAULT
};
const char16_t* NetworkStartFailureText(NetworkStartFailure failure);
