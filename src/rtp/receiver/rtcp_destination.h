// Where the receiver's RTCP reports go. In multicast mode: the session's group. In unicast mode:
// the device the session receives from, and nobody else: its address when the host gave it as
// a numeric address, then the source of the stream's RTP packets once their SSRC has passed
// sequence validation (RFC 3550 A.1), and RTCP compounds only from such a trusted host. A
// stray datagram, or a compound from any other host, cannot redirect the reports.
//
// Not locked: the receiver holds its list lock around every call.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>

class CRtcpDestination {
 public:
  // A new session. `address` is the channel's address text (the group in multicast mode; in
  // unicast mode a destination until the device is heard, unless it is the unspecified
  // address); `device` the host's device address (used when numeric).
  void Reset(BOOL multicast, BOOL ipv6, const std::string& address, const std::string& device);

  // An accepted RTP packet of `ssrc` from `from`; `validated` when that SSRC is out of probation.
  void OnRtpSource(const SOCKADDR* from, int length, DWORD ssrc, BOOL validated);
  // A valid RTCP compound whose first packet is from `ssrc`.
  void OnRtcpSource(const SOCKADDR* from, int length, DWORD ssrc);

  // The destination at `port`; FALSE while there is none.
  BOOL Address(WORD port, SOCKADDR_STORAGE* out, int* length) const;
  // The destination host as numeric text ("%d.%d.%d.%d" for IPv4), empty while there is none.
  std::string Text() const;

 private:
  BOOL HostOf(const SOCKADDR* from, int length, SOCKADDR_STORAGE* host) const;
  static BOOL SameHost(const SOCKADDR_STORAGE& a, const SOCKADDR_STORAGE& b);
  static BOOL Parse(const std::string& text, BOOL ipv6, SOCKADDR_STORAGE* host);

  BOOL m_multicast = FALSE;
  BOOL m_ipv6 = FALSE;
  BOOL m_have = FALSE;
  SOCKADDR_STORAGE m_host{};
  BOOL m_haveDevice = FALSE;
  SOCKADDR_STORAGE m_device{};
  BOOL m_haveStream = FALSE;  // the host of a validated RTP source
  DWORD m_streamSsrc = 0;
  SOCKADDR_STORAGE m_stream{};
};
