// UDP for the RTP device: addresses of either family, sockets made inside the device's network
// namespace when it has one, multicast sending and joins, and reads that tell the local address
// a datagram was sent to.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <functional>
#include <string>

namespace devicesim {

struct UdpAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;

  int Family() const { return storage.ss_family; }
  int Port() const;
  void SetPort(int port);
  std::string Host() const;  // numeric; IPv4-mapped IPv6 addresses as IPv4
  bool IsMulticast() const;
  bool IsLoopback() const;
};

// A numeric address or a host name (first answer), with `port`.
bool ResolveUdp(const std::string& host, int port, UdpAddress* address);
// The unspecified address of the family.
UdpAddress AnyAddress(int family, int port);

// Runs `work` on a thread that has joined the network namespace at `path` (empty: here), so
// that the sockets it makes belong there. False when the namespace cannot be entered.
bool InNetworkNamespace(const std::string& path, const std::function<void()>& work);

class UdpSocket {
 public:
  UdpSocket() = default;
  ~UdpSocket() { Close(); }
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;
  UdpSocket(UdpSocket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  UdpSocket& operator=(UdpSocket&& other) noexcept;

  // A socket of the family bound to `local` (reuse: SO_REUSEADDR, for multicast groups);
  // IPv6 sockets are IPv6 only. Records where the datagrams it receives were sent to.
  bool Open(const UdpAddress& local, bool reuse);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  UdpAddress LocalAddress() const;

  // Multicast: hop limit, the interface by name (empty: the route's), loopback on.
  bool SetMulticastSending(int family, int ttl, const std::string& interface);
  bool Join(const UdpAddress& group, const std::string& interface);

  bool SendTo(const uint8_t* data, size_t size, const UdpAddress& to) const;
  // One datagram without waiting; -1 when none is there.
  long Receive(uint8_t* buffer, size_t size, UdpAddress* from, UdpAddress* to) const;

 private:
  int fd_ = -1;
};

// Whether `address` is one of this host's (in the namespace the work runs in).
bool IsLocalAddress(const UdpAddress& address);

}  // namespace devicesim
