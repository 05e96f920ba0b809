#pragma once

// The tests a reply must pass before its times are used. Each is a named
// function of its own; CheckNtpReply runs them in the order of NtpCheck and
// names the first that fails.

#include <cstddef>
#include <optional>
#include <string>

#include "ntp/ntp_packet.h"

// Exactly one whole packet came: a shorter datagram is not a reply, a longer
// one carries fields (extensions, a key and digest) that are not understood.
bool HasPacketLength(std::size_t receivedBytes);
// The packet is a server's reply (mode 4), not a request, broadcast or
// control message.
bool IsServerMode(const NtpPacket& reply);
// Versions 1 to 4 share this layout; 0 and 5 to 7 are not NTP as known here.
bool HasKnownVersion(const NtpPacket& reply);
// The reply answers this request: its originate timestamp is the transmit
// timestamp we sent (64 random bits), both words. Stops stale, duplicated and
// forged replies: a sender that did not see the request must guess 64 bits.
bool AnswersRequest(const NtpPacket& reply, NtpTimestamp sentTransmit);
// Stratum 0 is a kiss-o'-death: the server refuses to give the time and
// names why in the reference identifier (RATE, DENY, RSTR...).
bool IsNotKissOfDeath(const NtpPacket& reply);
// Stratum 16 and above: the server is not synchronised to any source.
bool HasUsableStratum(const NtpPacket& reply);
// Leap indicator 3: the server's own clock is not synchronised.
bool HasSynchronisedLeap(const NtpPacket& reply);
// A server that has the time fills both of these; zero means it has none.
bool HasReceiveTimestamp(const NtpPacket& reply);
bool HasTransmitTimestamp(const NtpPacket& reply);

enum class NtpCheck {
  Length,
  Mode,
  Version,
  Originate,
  KissOfDeath,
  Stratum,
  Leap,
  ReceiveTimestamp,
  TransmitTimestamp,
};

// The first check that the reply fails, or nothing when it may be used. The
// origin is checked before the kiss code so that a forged kiss-o'-death is
// named as forged; a real one, which often also carries leap indicator 3 and
// zero timestamps, is named by its kiss code.
std::optional<NtpCheck> CheckNtpReply(const NtpPacket& reply, std::size_t receivedBytes,
                                      NtpTimestamp sentTransmit);

// The four characters of the kiss code: printable ASCII as it is, any other
// byte as '?'.
std::u16string KissCode(const NtpPacket& reply);

// The one report line that names the failed check, "\r\n" included.
std::u16string FailedCheckLine(NtpCheck check, const NtpPacket& reply, std::size_t receivedBytes);
