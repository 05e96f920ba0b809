#pragma once

// Where the tests' NTP servers listen: port 123 (the service "ntp") of
// addresses 127.0.X.N in one block of loopback addresses, which tools/test
// picks free and names in QUENMO_NTP_NET ("127.0.X"). tools/lib.sh starts the
// two chronyd servers at the hosts below; ntp_responder serves the rest, one
// behaviour per address, and also the machine's time on [::1]:123.

#include <array>
#include <cstdint>

inline constexpr std::uint8_t ChronyHost = 1;  // chronyd: the machine's own time
inline constexpr std::uint8_t AheadHost = 2;   // chronyd under faketime: two hours ahead
inline constexpr std::uint8_t ClosedHost = 3;  // nobody listens: the port is unreachable

// How the responder answers a request that reaches one of its addresses.
enum class NtpReplyKind : std::uint8_t {
  Normal,           // a stratum-2 reply with the responder's own time
  StratumOneGps,    // the same from stratum 1, reference identifier "GPS"
  KissRate,         // kiss-o'-death: stratum 0, code RATE
  KissDeny,         // kiss-o'-death: stratum 0, code DENY
  ForgedOriginate,  // originate timestamp not the request's transmit timestamp
  Leap3,            // leap indicator 3: the server is not synchronised
  Stratum16,        // stratum 16: the server is not synchronised
  Mode3,            // a client packet (mode 3) instead of a server reply
  Short40,          // only the first 40 bytes of a normal reply
  Empty,            // a datagram of no bytes
  Long68,           // a normal reply followed by a key identifier and a 16-byte digest
  Silent,           // never answers
};

struct NtpResponderHost {
  NtpReplyKind kind;
  const char* name;
  std::uint8_t host;  // last byte of the address
};

inline constexpr std::array<NtpResponderHost, 12> NtpResponderHosts{{
    {NtpReplyKind::Normal, "normal", 10},
    {NtpReplyKind::StratumOneGps, "gps", 11},
    {NtpReplyKind::KissRate, "kiss-rate", 12},
    {NtpReplyKind::KissDeny, "kiss-deny", 13},
    {NtpReplyKind::ForgedOriginate, "forged-originate", 14},
    {NtpReplyKind::Leap3, "leap3", 15},
    {NtpReplyKind::Stratum16, "stratum16", 16},
    {NtpReplyKind::Mode3, "mode3", 17},
    {NtpReplyKind::Short40, "short40", 18},
    {NtpReplyKind::Empty, "empty", 19},
    {NtpReplyKind::Long68, "long68", 20},
    {NtpReplyKind::Silent, "silent", 21},
}};

constexpr std::uint8_t ResponderHostOf(NtpReplyKind kind) {
  for (const NtpResponderHost& entry : NtpResponderHosts)
    if (entry.kind == kind) return entry.host;
  return 0;
}
