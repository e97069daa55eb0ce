/*
 * Opens a UDP socket that asks the kernel to attach the hop count and arrival time to each
 * datagram, then reads both from the control messages that come with the data. Open must succeed
 * before Receive is called, as it sets the options that make those messages appear. The descriptor
 * stays with the object until its destructor closes it, also when Open fails halfway.
 */
#include "hop_receiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace rtp_sender_test {

uint64_t WallClockMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

HopReceiver::~HopReceiver() {
  if (fd_ >= 0) close(fd_);
}

bool HopReceiver::Open(bool ipv6, int port, const std::string& group) {
  ipv6_ = ipv6;
  fd_ = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM, 0);
  if (fd_ < 0) return false;
  const int on = 1;
  const int buffer = 4 << 20;
  // Address reuse has to be set before bind to have an effect on it.
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
  // The kernel's time of arrival: a loaded machine can wake the reading thread well after it.
  setsockopt(fd_, SOL_SOCKET, SO_TIMESTAMP, &on, sizeof on);
  // Zeroed, so the address part is the wildcard: the socket takes unicast and group datagrams
  // alike.
  sockaddr_storage any{};
  socklen_t length = 0;
  if (ipv6) {
    setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    setsockopt(fd_, IPPROTO_IPV6, IPV6_RECVHOPLIMIT, &on, sizeof on);
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&any);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(static_cast<uint16_t>(port));
    length = sizeof *in6;
  } else {
    setsockopt(fd_, IPPROTO_IP, IP_RECVTTL, &on, sizeof on);
    auto* in = reinterpret_cast<sockaddr_in*>(&any);
    in->sin_family = AF_INET;
    in->sin_port = htons(static_cast<uint16_t>(port));
    length = sizeof *in;
  }
  if (bind(fd_, reinterpret_cast<sockaddr*>(&any), length) != 0) return false;
  if (group.empty()) return true;
  if (ipv6) {
    // The interface index stays 0, which lets the system choose the interface to join on.
    ipv6_mreq request{};
    inet_pton(AF_INET6, group.c_str(), &request.ipv6mr_multiaddr);
    return setsockopt(fd_, IPPROTO_IPV6, IPV6_ADD_MEMBERSHIP, &request, sizeof request) == 0;
  }
  ip_mreq request{};
  inet_pton(AF_INET, group.c_str(), &request.imr_multiaddr);
  request.imr_interface.s_addr = htonl(INADDR_ANY);
  return setsockopt(fd_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) == 0;
}

bool HopReceiver::Receive(HopDatagram* datagram, int timeoutMs) {
  pollfd wait{fd_, POLLIN, 0};
  // A time-out (0) and an error (-1) both end here, with the datagram untouched.
  if (poll(&wait, 1, timeoutMs) != 1) return false;
  datagram->bytes.assign(65536, 0);
  alignas(cmsghdr) char control[256];
  iovec data{datagram->bytes.data(), datagram->bytes.size()};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  const ssize_t got = recvmsg(fd_, &message, 0);
  if (got < 0) return false;
  // A fallback for when no time stamp is attached; the loop below replaces it with the kernel's
  // time if there is one.
  datagram->arrivalMs = WallClockMs();
  datagram->bytes.resize(static_cast<size_t>(got));
  datagram->hops = -1;
  for (cmsghdr* item = CMSG_FIRSTHDR(&message); item != nullptr; item = CMSG_NXTHDR(&message, item)) {
    const bool ttl = item->cmsg_level == IPPROTO_IP && item->cmsg_type == IP_TTL;
    const bool hops = item->cmsg_level == IPPROTO_IPV6 && item->cmsg_type == IPV6_HOPLIMIT;
    if (ttl || hops) std::memcpy(&datagram->hops, CMSG_DATA(item), sizeof(int));
    if (item->cmsg_level == SOL_SOCKET && item->cmsg_type == SCM_TIMESTAMP) {
      timeval arrived{};
      std::memcpy(&arrived, CMSG_DATA(item), sizeof arrived);
      // Microseconds are cut down, not rounded: 1700000000 s and 250999 us give 1700000000250.
      datagram->arrivalMs = static_cast<uint64_t>(arrived.tv_sec) * 1000 + static_cast<uint64_t>(arrived.tv_usec) / 1000;
    }
  }
  return true;
}

}  // namespace rtp_sender_test
