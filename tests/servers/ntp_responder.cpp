// A small NTP server for the tests: it answers on one loopback address per
// behaviour (ntp_test_hosts.h) with the replies that a real server sends
// seldom or never, and otherwise with correct times: receive and transmit
// timestamps from this machine's clock, the originate timestamp copied from
// the request's transmit timestamp. It never touches the clock, and it ends
// by itself after the given number of seconds.
//
//   ntp_responder --net 127.0.X --seconds N [--ipv6] [--log FILE]
//
// Prints one line per address it listens on, then "ready". --ipv6 also
// serves normal replies on [::1]:123, which the responders of other work
// trees may serve at the same time (SO_REUSEPORT: the kernel hands each
// client to one of them, and all answer alike), unless a process without
// that option holds the port. --log appends
// one line per datagram received: the address it came to, its length and
// its bytes in hex.
//
// Native only (POSIX sockets); not part of the program, and it shares no
// code with it, so a fault in the program's packet code cannot hide here.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "ntp_test_hosts.h"

namespace {

constexpr std::uint16_t NtpPort = 123;
constexpr std::uint64_t UnixEpochInNtpSeconds = 2'208'988'800;

struct Listener {
  int socket;
  NtpReplyKind kind;
  std::string address;
};

// The machine's clock as an NTP timestamp (seconds since 1900, fraction in
// units of 2^-32 s).
std::uint64_t NtpNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const std::uint64_t seconds =
      (static_cast<std::uint64_t>(now.tv_sec) + UnixEpochInNtpSeconds) & 0xFFFFFFFFu;
  const std::uint64_t fraction = (static_cast<std::uint64_t>(now.tv_nsec) << 32) / 1'000'000'000u;
  return (seconds << 32) | fraction;
}

void Put32(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 24);
  at[1] = static_cast<std::uint8_t>(value >> 16);
  at[2] = static_cast<std::uint8_t>(value >> 8);
  at[3] = static_cast<std::uint8_t>(value);
}
void Put64(std::uint8_t* at, std::uint64_t value) {
  Put32(at, static_cast<std::uint32_t>(value >> 32));
  Put32(at + 4, static_cast<std::uint32_t>(value));
}

// The reply of kind to request; its length is the datagram's.
std::vector<std::uint8_t> ReplyTo(NtpReplyKind kind, const std::uint8_t* request, std::size_t length,
                                  std::uint64_t received) {
  std::vector<std::uint8_t> reply(48, 0);
  const unsigned requestVersion = length > 0 ? (request[0] >> 3) & 7u : 0;
  unsigned leap = 0, version = requestVersion != 0 ? requestVersion : 4, mode = 4, stratum = 2;
  std::uint32_t referenceId = 0x7F000001;  // an upstream server's address, 127.0.0.1
  switch (kind) {
    case NtpReplyKind::StratumOneGps:
      stratum = 1;
      referenceId = 0x47505300;  // "GPS" and a zero byte
      break;
    case NtpReplyKind::KissRate:
    case NtpReplyKind::KissDeny:
      leap = 3;
      stratum = 0;
      referenceId = kind == NtpReplyKind::KissRate ? 0x52415445 : 0x44454E59;  // "RATE", "DENY"
      break;
    case NtpReplyKind::Leap3:
      leap = 3;
      break;
    case NtpReplyKind::Stratum16:
      stratum = 16;
      break;
    case NtpReplyKind::Mode3:
      mode = 3;
      break;
    default:
      break;
  }
  reply[0] = static_cast<std::uint8_t>((leap << 6) | (version << 3) | mode);
  reply[1] = static_cast<std::uint8_t>(stratum);
  reply[2] = length > 2 ? request[2] : 0;     // the request's poll
  reply[3] = static_cast<std::uint8_t>(-20);  // precision about 1 us
  Put32(&reply[4], 0x00000100);               // root delay 3.9 ms
  Put32(&reply[8], 0x00000200);               // root dispersion 7.8 ms
  Put32(&reply[12], referenceId);
  const bool kiss = kind == NtpReplyKind::KissRate || kind == NtpReplyKind::KissDeny;
  if (!kiss) Put64(&reply[16], received - (std::uint64_t{16} << 32));  // last set 16 s ago
  // The originate timestamp: the request's transmit timestamp, or one
  // second off it for the forged reply.
  if (length >= 48) std::memcpy(&reply[24], request + 40, 8);
  if (kind == NtpReplyKind::ForgedOriginate) reply[27] = static_cast<std::uint8_t>(reply[27] + 1);
  if (!kiss) {
    Put64(&reply[32], received);
    Put64(&reply[40], NtpNow());
  }
  switch (kind) {
    case NtpReplyKind::Short40:
      reply.resize(40);
      break;
    case NtpReplyKind::Empty:
      reply.clear();
      break;
    case NtpReplyKind::Long68:
      // Key identifier 1 and a digest (its value is never checked here).
      reply.resize(68, 0xA5);
      Put32(&reply[48], 1);
      break;
    default:
      break;
  }
  return reply;
}

int Bind(int family, const std::string& address, bool shared = false) {
  const int s = socket(family, SOCK_DGRAM, 0);
  if (s < 0) return -1;
  if (shared) {
    const int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
  }
  int bound = -1;
  if (family == AF_INET) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(NtpPort);
    if (inet_pton(AF_INET, address.c_str(), &local.sin_addr) == 1)
      bound = bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local);
  } else {
    const int only6 = 1;
    setsockopt(s, IPPROTO_IPV6, IPV6_V6ONLY, &only6, sizeof only6);
    sockaddr_in6 local{};
    local.sin6_family = AF_INET6;
    local.sin6_port = htons(NtpPort);
    if (inet_pton(AF_INET6, address.c_str(), &local.sin6_addr) == 1)
      bound = bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local);
  }
  if (bound != 0) {
    std::fprintf(stderr, "ntp_responder: cannot listen on [%s]:%u: %s\n", address.c_str(), NtpPort,
                 std::strerror(errno));
    close(s);
    return -1;
  }
  return s;
}

void LogDatagram(std::FILE* log, const Listener& listener, const std::uint8_t* bytes, std::size_t length) {
  if (log == nullptr) return;
  std::fprintf(log, "%s %zu ", listener.address.c_str(), length);
  for (std::size_t i = 0; i < length; ++i) std::fprintf(log, "%02x", bytes[i]);
  std::fprintf(log, "\n");
  std::fflush(log);
}

void Serve(const Listener& listener, std::FILE* log) {
  std::uint8_t request[512];
  sockaddr_storage peer{};
  socklen_t peerLength = sizeof peer;
  const ssize_t length =
      recvfrom(listener.socket, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&peer), &peerLength);
  const std::uint64_t received = NtpNow();
  if (length < 0) return;
  LogDatagram(log, listener, request, static_cast<std::size_t>(length));
  if (listener.kind == NtpReplyKind::Silent) return;
  const std::vector<std::uint8_t> reply =
      ReplyTo(listener.kind, request, static_cast<std::size_t>(length), received);
  sendto(listener.socket, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&peer), peerLength);
}

int Usage() {
  std::fprintf(stderr, "usage: ntp_responder --net 127.0.X --seconds N [--ipv6] [--log FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string net, logPath;
  long seconds = 0;
  bool ipv6 = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--net" && i + 1 < argc)
      net = argv[++i];
    else if (arg == "--seconds" && i + 1 < argc)
      seconds = std::strtol(argv[++i], nullptr, 10);
    else if (arg == "--log" && i + 1 < argc)
      logPath = argv[++i];
    else if (arg == "--ipv6")
      ipv6 = true;
    else
      return Usage();
  }
  // Loopback only, and never for ever.
  if (net.rfind("127.", 0) != 0 || seconds <= 0 || seconds > 24 * 3600) return Usage();

  std::FILE* log = logPath.empty() ? nullptr : std::fopen(logPath.c_str(), "a");
  std::vector<Listener> listeners;
  for (const NtpResponderHost& entry : NtpResponderHosts) {
    const std::string address = net + "." + std::to_string(entry.host);
    const int s = Bind(AF_INET, address);
    if (s < 0) return 1;
    listeners.push_back({s, entry.kind, address});
    std::printf("%s %s\n", address.c_str(), entry.name);
  }
  if (ipv6) {
    const int s = Bind(AF_INET6, "::1", true);
    if (s >= 0) {
      listeners.push_back({s, NtpReplyKind::Normal, "::1"});
      std::printf("::1 normal\n");
    }
  }
  std::printf("ready\n");
  std::fflush(stdout);

  std::vector<pollfd> polled;
  for (const Listener& listener : listeners) polled.push_back({listener.socket, POLLIN, 0});
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
    const int ready = poll(polled.data(), polled.size(), static_cast<int>(left < 1000 ? left : 1000));
    if (ready < 0 && errno != EINTR) break;
    for (std::size_t i = 0; i < polled.size(); ++i)
      if ((polled[i].revents & POLLIN) != 0) Serve(listeners[i], log);
  }
  for (const Listener& listener : listeners) close(listener.socket);
  if (log != nullptr) std::fclose(log);
  return 0;
}
