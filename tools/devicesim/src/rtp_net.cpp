#include "rtp_net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sched.h>
#include <unistd.h>

#include <cstring>
#include <thread>

namespace devicesim {

namespace {

const sockaddr* Raw(const UdpAddress& address) { return reinterpret_cast<const sockaddr*>(&address.storage); }

bool IsMappedV4(const in6_addr& a) { return IN6_IS_ADDR_V4MAPPED(&a); }

}  // namespace

int UdpAddress::Port() const {
  if (Family() == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
  if (Family() == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port);
  return 0;
}

void UdpAddress::SetPort(int port) {
  if (Family() == AF_INET) reinterpret_cast<sockaddr_in*>(&storage)->sin_port = htons(static_cast<uint16_t>(port));
  if (Family() == AF_INET6) reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port = htons(static_cast<uint16_t>(port));
}

std::string UdpAddress::Host() const {
  char text[INET6_ADDRSTRLEN] = {};
  if (Family() == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&storage)->sin_addr, text, sizeof text);
  } else if (Family() == AF_INET6) {
    const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_addr;
    if (IsMappedV4(a)) {
      inet_ntop(AF_INET, a.s6_addr + 12, text, sizeof text);
    } else {
      inet_ntop(AF_INET6, &a, text, sizeof text);
    }
  }
  return text;
}

bool UdpAddress::IsMulticast() const {
  if (Family() == AF_INET) return IN_MULTICAST(ntohl(reinterpret_cast<const sockaddr_in*>(&storage)->sin_addr.s_addr));
  if (Family() == AF_INET6) return IN6_IS_ADDR_MULTICAST(&reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_addr);
  return false;
}

bool UdpAddress::IsLoopback() const {
  if (Family() == AF_INET) return (ntohl(reinterpret_cast<const sockaddr_in*>(&storage)->sin_addr.s_addr) >> 24) == 127;
  if (Family() == AF_INET6) return IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_addr);
  return false;
}

bool ResolveUdp(const std::string& host, int port, UdpAddress* address) {
  std::string name = host;
  if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  addrinfo hints{};
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* list = nullptr;
  if (name.empty() || getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0 || list == nullptr) return false;
  *address = {};
  std::memcpy(&address->storage, list->ai_addr, list->ai_addrlen);
  address->length = list->ai_addrlen;
  freeaddrinfo(list);
  // An IPv4-mapped IPv6 address (a dual-stack listener's peer) is reached as IPv4.
  if (address->Family() == AF_INET6) {
    const in6_addr a = reinterpret_cast<const sockaddr_in6*>(&address->storage)->sin6_addr;
    if (IsMappedV4(a)) {
      sockaddr_in in{};
      in.sin_family = AF_INET;
      std::memcpy(&in.sin_addr, a.s6_addr + 12, 4);
      *address = {};
      std::memcpy(&address->storage, &in, sizeof in);
      address->length = sizeof in;
    }
  }
  address->SetPort(port);
  return true;
}

UdpAddress AnyAddress(int family, int port) {
  UdpAddress address;
  address.storage.ss_family = static_cast<sa_family_t>(family);
  address.length = family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
  address.SetPort(port);
  return address;
}

bool InNetworkNamespace(const std::string& path, const std::function<void()>& work) {
  if (path.empty()) {
    work();
    return true;
  }
  bool entered = false;
  // A thread of its own: setns changes only the calling thread, which then ends.
  std::thread thread([&] {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    entered = setns(fd, CLONE_NEWNET) == 0;
    close(fd);
    if (entered) work();
  });
  thread.join();
  return entered;
}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool UdpSocket::Open(const UdpAddress& local, bool reuse) {
  Close();
  const int family = local.Family();
  fd_ = socket(family, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) return false;
  const int on = 1;
  if (reuse) setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (family == AF_INET6) {
    setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    setsockopt(fd_, IPPROTO_IPV6, IPV6_RECVPKTINFO, &on, sizeof on);
  } else {
    setsockopt(fd_, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
  }
  if (bind(fd_, Raw(local), local.length) != 0) {
    Close();
    return false;
  }
  return true;
}

void UdpSocket::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

UdpAddress UdpSocket::LocalAddress() const {
  UdpAddress address;
  address.length = sizeof address.storage;
  if (getsockname(fd_, reinterpret_cast<sockaddr*>(&address.storage), &address.length) != 0) return {};
  return address;
}

bool UdpSocket::SetMulticastSending(int family, int ttl, const std::string& interface) {
  const unsigned index = interface.empty() ? 0 : if_nametoindex(interface.c_str());
  if (!interface.empty() && index == 0) return false;
  const int loop = 1;
  if (family == AF_INET) {
    const unsigned char hops = static_cast<unsigned char>(ttl);
    setsockopt(fd_, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
    if (setsockopt(fd_, IPPROTO_IP, IP_MULTICAST_TTL, &hops, sizeof hops) != 0) return false;
    if (index == 0) return true;
    ip_mreqn request{};
    request.imr_ifindex = static_cast<int>(index);
    return setsockopt(fd_, IPPROTO_IP, IP_MULTICAST_IF, &request, sizeof request) == 0;
  }
  setsockopt(fd_, IPPROTO_IPV6, IPV6_MULTICAST_LOOP, &loop, sizeof loop);
  if (setsockopt(fd_, IPPROTO_IPV6, IPV6_MULTICAST_HOPS, &ttl, sizeof ttl) != 0) return false;
  return index == 0 || setsockopt(fd_, IPPROTO_IPV6, IPV6_MULTICAST_IF, &index, sizeof index) == 0;
}

bool UdpSocket::Join(const UdpAddress& group, const std::string& interface) {
  const unsigned index = interface.empty() ? 0 : if_nametoindex(interface.c_str());
  if (group.Family() == AF_INET) {
    ip_mreqn request{};
    request.imr_multiaddr = reinterpret_cast<const sockaddr_in*>(&group.storage)->sin_addr;
    request.imr_ifindex = static_cast<int>(index);
    return setsockopt(fd_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) == 0;
  }
  ipv6_mreq request{};
  request.ipv6mr_multiaddr = reinterpret_cast<const sockaddr_in6*>(&group.storage)->sin6_addr;
  request.ipv6mr_interface = index;
  return setsockopt(fd_, IPPROTO_IPV6, IPV6_ADD_MEMBERSHIP, &request, sizeof request) == 0;
}

bool UdpSocket::SendTo(const uint8_t* data, size_t size, const UdpAddress& to) const {
  return sendto(fd_, data, size, MSG_NOSIGNAL, Raw(to), to.length) == static_cast<ssize_t>(size);
}

long UdpSocket::Receive(uint8_t* buffer, size_t size, UdpAddress* from, UdpAddress* to) const {
  iovec io{buffer, size};
  alignas(cmsghdr) char control[256];
  msghdr message{};
  message.msg_name = &from->storage;
  message.msg_namelen = sizeof from->storage;
  message.msg_iov = &io;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  const ssize_t got = recvmsg(fd_, &message, MSG_DONTWAIT);
  if (got < 0) return -1;
  from->length = message.msg_namelen;
  *to = LocalAddress();
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
      in_pktinfo info;
      std::memcpy(&info, CMSG_DATA(c), sizeof info);
      reinterpret_cast<sockaddr_in*>(&to->storage)->sin_addr = info.ipi_addr;
    } else if (c->cmsg_level == IPPROTO_IPV6 && c->cmsg_type == IPV6_PKTINFO) {
      in6_pktinfo info;
      std::memcpy(&info, CMSG_DATA(c), sizeof info);
      reinterpret_cast<sockaddr_in6*>(&to->storage)->sin6_addr = info.ipi6_addr;
    }
  }
  return static_cast<long>(got);
}

bool IsLocalAddress(const UdpAddress& address) {
  UdpAddress probe = address;
  probe.SetPort(0);
  UdpSocket socket;
  return socket.Open(probe, false);
}

}  // namespace devicesim
