#include "ntp/ntp_exchange_win.h"

#include <array>
#include <cstddef>
#include <span>

#include "ntp/ntp_analysis.h"
#include "ntp/ntp_exchange.h"
#include "ntp/ntp_packet.h"
#include "ntp/ntp_platform_win.h"

namespace {

// Written by WSAStartup, read by nobody.
WSADATA networkStart{};

// Reverse lookup buffers: the host's name (or numeric address) and the
// service, which is not used.
constexpr DWORD HostTextUnits = 512;
constexpr DWORD ServiceTextUnits = 128;

// A datagram socket, closed when the scope ends.
class UdpSocket {
 public:
  explicit UdpSocket(const ADDRINFOW& entry)
      : socket_(socket(entry.ai_family, entry.ai_socktype, entry.ai_protocol)) {}
  ~UdpSocket() {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
  }
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;
  SOCKET get() const { return socket_; }

 private:
  SOCKET socket_;
};

// The resolver's list, freed when the scope ends.
class AddressList {
 public:
  AddressList() = default;
  ~AddressList() {
    if (first_ != nullptr) FreeAddrInfoW(first_);
  }
  AddressList(const AddressList&) = delete;
  AddressList& operator=(const AddressList&) = delete;
  ADDRINFOW** out() { return &first_; }
  const ADDRINFOW* first() const { return first_; }

 private:
  ADDRINFOW* first_ = nullptr;
};

// A failed step and the socket layer's error read right after it.
struct StepOutcome {
  NtpQueryResult result = NtpQueryReplied;
  std::int32_t lastError = 0;
};
StepOutcome Failed(NtpQueryResult result) { return {result, WSAGetLastError()}; }

// The first entry that the socket connects to (for UDP that only fixes the
// peer; an entry of another family than the socket's fails and the walk
// moves on), or null with the last failure's code.
const ADDRINFOW* ConnectToFirstEntry(SOCKET s, const ADDRINFOW* list, std::int32_t& lastError) {
  for (const ADDRINFOW* entry = list; entry != nullptr; entry = entry->ai_next) {
    if (connect(s, entry->ai_addr, static_cast<int>(entry->ai_addrlen)) != SOCKET_ERROR) return entry;
    lastError = WSAGetLastError();
  }
  return nullptr;
}

// The server's name from a reverse lookup, or its numeric address; empty
// when the lookup fails.
void AppendServerName(NtpReport& report, const ADDRINFOW& server) {
  wchar_t host[HostTextUnits] = {};
  wchar_t service[ServiceTextUnits] = {};
  if (GetNameInfoW(server.ai_addr, static_cast<socklen_t>(server.ai_addrlen), host, HostTextUnits, service,
                   ServiceTextUnits, 0) != 0)
    host[0] = L'\0';
  AppendNtpConnectedLine(report, AsUtf16(host));
}

// Steps from the receive time-out to the analysis, on a socket made for the
// first entry of the list.
StepOutcome Exchange(SOCKET s, const ADDRINFOW* list, NtpReport& report, bool apply, NtpRandomSource random) {
  const DWORD timeout = NtpReceiveTimeoutMilliseconds;  // a 32-bit count of milliseconds
  if (setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout) ==
      SOCKET_ERROR)
    return Failed(NtpQueryTimeoutOptionFailed);

  std::int32_t connectError = 0;
  const ADDRINFOW* server = ConnectToFirstEntry(s, list, connectError);
  if (server == nullptr) return {NtpQueryConnectFailed, connectError};
  AppendServerName(report, *server);

  // The transmit timestamp is random: it tells the network nothing of this
  // clock, and the reply must carry it back as its originate. Without
  // random bits nothing is sent. The send time is kept here as T1, read from
  // the precise system clock (MinGW's msvcrt lacks _timespec64_get) right
  // before the datagram leaves.
  std::uint64_t transmitBits = 0;
  if (const std::int32_t status = random(transmitBits); status != 0) return {NtpQueryRandomFailed, status};
  const NtpPacket request = BuildNtpRequest(transmitBits);
  const NtpSentRequest sent{TransmitTimestamp(request), ReadPreciseUtcClock()};
  if (send(s, reinterpret_cast<const char*>(request.bytes.data()), static_cast<int>(request.bytes.size()),
           0) == SOCKET_ERROR)
    return Failed(NtpQuerySendFailed);

  // One datagram; a longer one than 48 bytes fails here (WSAEMSGSIZE), a
  // shorter one leaves the rest of the buffer zero.
  std::array<std::uint8_t, NtpPacketBytes> reply{};
  const int received = recv(s, reinterpret_cast<char*>(reply.data()), static_cast<int>(reply.size()), 0);
  if (received == SOCKET_ERROR) return Failed(NtpQueryReceiveFailed);
  // T4, the reply's arrival, is read at once: the shutdown below takes tens
  // of microseconds under Wine, and counted as delay on the way back it
  // would make the local clock look ahead by half of it.
  const UtcTime arrival = ReadPreciseUtcClock();

  if (shutdown(s, SD_BOTH) == SOCKET_ERROR) return Failed(NtpQueryShutdownFailed);
  WindowsNtpPlatform platform;
  // The bytes that came, not the whole buffer: the analysis judges the length.
  AnalyzeNtpReply(std::span<const std::uint8_t>(reply.data(), static_cast<std::size_t>(received)), sent,
                  arrival, report, apply, platform);
  return {};
}

}  // namespace

std::optional<NetworkStartFailure> StartNetworking(std::uint8_t low, std::uint8_t high) {
  switch (WSAStartup(MAKEWORD(low, high), &networkStart)) {
    case WSASYSNOTREADY:
      return NetworkStartFailure::SystemNotReady;
    case WSAVERNOTSUPPORTED:
      return NetworkStartFailure::VersionNotSupported;
    case WSAEINPROGRESS:
      return NetworkStartFailure::InProgress;
    case WSAEPROCLIM:
      return NetworkStartFailure::ProcessLimit;
    case WSAEFAULT:
      return NetworkStartFailure::BadAddress;
    default:  // success, and any code that is not one of the five
      return std::nullopt;
  }
}

std::int32_t QueryNtpServer(const wchar_t* server, NtpReport& report, bool apply) {
  return QueryNtpServer(server, report, apply, ReadSystemRandomBits);
}

std::int32_t QueryNtpServer(const wchar_t* server, NtpReport& report, bool apply, NtpRandomSource random) {
  report.Clear();
  ADDRINFOW hints{};
  hints.ai_flags = 0;
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_protocol = IPPROTO_UDP;

  StepOutcome outcome;
  {
    AddressList addresses;
    if (GetAddrInfoW(server, AsWide(NtpServiceName), &hints, addresses.out()) != 0 ||
        addresses.first() == nullptr) {
      outcome = Failed(NtpQueryResolveFailed);
    } else {
      const UdpSocket s(*addresses.first());
      if (s.get() == INVALID_SOCKET)
        outcome = Failed(NtpQuerySocketFailed);
      else
        outcome = Exchange(s.get(), addresses.first(), report, apply, random);
    }
  }  // the socket is closed, then the list freed
  AppendNtpQueryError(report, outcome.result, outcome.lastError);
  return outcome.result;
}
