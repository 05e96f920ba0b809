#include "ntp_test_servers.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <sstream>

#include "test_files.h"

std::optional<std::wstring> LocalNtpNet() {
  const char* net = std::getenv("QUENMO_NTP_NET");
  if (net == nullptr || *net == '\0') return std::nullopt;
  return std::wstring(net, net + std::char_traits<char>::length(net));
}

std::wstring LocalNtpAddress(const std::wstring& net, std::uint8_t host) {
  return net + L"." + std::to_wstring(host);
}

std::string MissingNtpServer(const std::wstring& address) {
  if (!LocalNtpNet()) return NoLocalNtpServers;
  const std::string narrow(address.begin(), address.end());
  const bool ipv6 = narrow.find(':') != std::string::npos;
  return "no NTP server answers at " + (ipv6 ? "[" + narrow + "]" : narrow) +
         ":123 (tools/test starts the servers; their logs are in ntp-servers/ of the build folder)";
}

std::string MissingNtpServer(std::uint8_t host) {
  const std::optional<std::wstring> net = LocalNtpNet();
  if (!net) return NoLocalNtpServers;
  return MissingNtpServer(LocalNtpAddress(*net, host));
}

bool AnswersNtpRequest(const std::wstring& address, DWORD timeoutMs) {
  WSADATA data{};
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
  bool answered = false;
  ADDRINFOW hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_protocol = IPPROTO_UDP;
  ADDRINFOW* found = nullptr;
  if (GetAddrInfoW(address.c_str(), L"123", &hints, &found) == 0 && found != nullptr) {
    const SOCKET s = socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    if (s != INVALID_SOCKET) {
      setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeoutMs), sizeof timeoutMs);
      std::array<char, 48> request{};
      request[0] = 0x23;  // version 4, client
      std::array<char, 512> reply{};
      answered = connect(s, found->ai_addr, static_cast<int>(found->ai_addrlen)) == 0 &&
                 send(s, request.data(), static_cast<int>(request.size()), 0) == 48 &&
                 recv(s, reply.data(), static_cast<int>(reply.size()), 0) != SOCKET_ERROR;
      closesocket(s);
    }
    FreeAddrInfoW(found);
  }
  WSACleanup();
  return answered;
}

std::vector<std::vector<std::uint8_t>> DatagramsReceivedAt(const std::wstring& address) {
  std::vector<std::vector<std::uint8_t>> datagrams;
  const char* log = std::getenv("QUENMO_NTP_REQUEST_LOG");
  if (log == nullptr) return datagrams;
  const std::string narrowAddress(address.begin(), address.end());
  // One line per datagram: address, length, bytes in hex.
  std::istringstream lines(ReadWholeFile(WindowsPathOf(log)));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string at, hex;
    std::size_t length = 0;
    if (!(fields >> at >> length) || at != narrowAddress) continue;
    fields >> hex;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
      bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    if (bytes.size() == length) datagrams.push_back(bytes);
  }
  return datagrams;
}
