/*
 * Sends RTP-shaped UDP datagrams to a loopback port at a set rate, and counts datagrams arriving
 * at a port with a bare socket loop, as a floor to measure receivers against. SendLoad does all
 * its work on the calling thread and returns what the kernel accepted and the time taken.
 * BareReceiver binds and starts its thread in the constructor; the thread's CPU time is written as
 * it ends, so it is complete only after Stop.
 */
#include "udp_load.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/udp.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#ifndef UDP_SEGMENT
#define UDP_SEGMENT 103
#endif

namespace rtpbench {

namespace {

constexpr int kBurst = 32;  // datagrams per offloaded send (the kernel takes up to 64)

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// Fields go out in network byte order. The last four bytes, the SSRC, stay fixed so that all
// packets belong to one stream.
void WriteHeader(uint8_t* packet, uint16_t sequence, uint32_t timestamp) {
  packet[0] = 0x80;
  packet[1] = 0;  // PCMU
  packet[2] = static_cast<uint8_t>(sequence >> 8);
  packet[3] = static_cast<uint8_t>(sequence);
  packet[4] = static_cast<uint8_t>(timestamp >> 24);
  packet[5] = static_cast<uint8_t>(timestamp >> 16);
  packet[6] = static_cast<uint8_t>(timestamp >> 8);
  packet[7] = static_cast<uint8_t>(timestamp);
  packet[8] = 0x4C;
  packet[9] = 0x55;
  packet[10] = 0x4D;
  packet[11] = 0x4F;
}

}  // namespace

LoadResult SendLoad(int port, double rate, double seconds) {
  LoadResult result;
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return result;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int segment = static_cast<int>(kPacketBytes);
  // With this option the kernel cuts one large send into datagrams of kPacketBytes; where it is
  // refused, sendmmsg carries the same burst.
  const bool offload = setsockopt(fd, SOL_UDP, UDP_SEGMENT, &segment, sizeof segment) == 0;
  const int sendBuffer = 8 << 20;
  setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
  std::vector<uint8_t> burst(kPacketBytes * kBurst, 0x7F);
  uint16_t sequence = 0;
  uint32_t timestamp = 0;
  const double start = Now();
  const double interval = kBurst / rate;
  double next = start;
  while (Now() - start < seconds) {
    // Spins instead of sleeping, since a late wake-up would disturb the pace; this keeps one core
    // busy.
    while (Now() < next) {
    }
    for (int i = 0; i < kBurst; ++i) {
      WriteHeader(burst.data() + i * kPacketBytes, sequence++, timestamp);
      // PCMU has one byte per sample, so the clock advances by the payload length after the
      // 12-byte header.
      timestamp += static_cast<uint32_t>(kPacketBytes - 12);
    }
    if (offload) {
      const ssize_t sent = sendto(fd, burst.data(), burst.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
      // A failed send is neither counted nor retried, yet its sequence numbers are used up.
      if (sent > 0) result.sent += static_cast<uint64_t>(sent) / kPacketBytes;
    } else {
      mmsghdr messages[kBurst] = {};
      iovec parts[kBurst] = {};
      for (int i = 0; i < kBurst; ++i) {
        parts[i] = {burst.data() + i * kPacketBytes, kPacketBytes};
        messages[i].msg_hdr.msg_iov = &parts[i];
        messages[i].msg_hdr.msg_iovlen = 1;
        messages[i].msg_hdr.msg_name = &to;
        messages[i].msg_hdr.msg_namelen = sizeof to;
      }
      const int sent = sendmmsg(fd, messages, kBurst, 0);
      if (sent > 0) result.sent += static_cast<uint64_t>(sent);
    }
    // Counted from the last deadline, not from now, so lost time is caught up: at 32000 a second
    // the interval is 1 ms, and a 5 ms stall is followed by bursts back to back.
    next += interval;
  }
  result.seconds = Now() - start;
  close(fd);
  return result;
}

BareReceiver::BareReceiver(BareLoop loop, int port) : loop_(loop) {
  fd_ = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd_ < 0) return;
  const int buffer = kSocketBuffer;
  setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(fd_, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
    close(fd_);
    fd_ = -1;
    return;
  }
  thread_ = new std::thread([this] { Run(); });
}

BareReceiver::~BareReceiver() {
  Stop();
  if (fd_ >= 0) close(fd_);
}

// Does nothing when no thread was started or it is already joined, so the destructor can call it
// again.
void BareReceiver::Stop() {
  if (thread_ == nullptr) return;
  stop_ = true;
  auto* thread = static_cast<std::thread*>(thread_);
  thread->join();
  delete thread;
  thread_ = nullptr;
}

void BareReceiver::Run() {
  constexpr int kBatch = 64;
  std::vector<uint8_t> buffers(kBatch * 2048);
  mmsghdr messages[kBatch] = {};
  iovec parts[kBatch] = {};
  for (int i = 0; i < kBatch; ++i) {
    parts[i] = {buffers.data() + i * 2048, 2048};
    messages[i].msg_hdr.msg_iov = &parts[i];
    messages[i].msg_hdr.msg_iovlen = 1;
  }
  pollfd wait{fd_, POLLIN, 0};
  while (!stop_) {
    // The timeout lets an idle loop notice stop_ within about 50 ms.
    if (poll(&wait, 1, 50) <= 0) continue;
    if (loop_ == BareLoop::kRecvmmsg) {
      const int got = recvmmsg(fd_, messages, kBatch, MSG_DONTWAIT, nullptr);
      if (got > 0) packets_ += static_cast<uint64_t>(got);
      continue;
    }
    sockaddr_in from{};
    socklen_t length = sizeof from;
    while (recvfrom(fd_, buffers.data(), 2048, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &length) > 0) {
      ++packets_;
      // recvfrom overwrites length with the address size, so it is reset for each call.
      length = sizeof from;
    }
  }
  timespec cpu{};
  // This clock covers the calling thread alone, so it must be read here, before the thread ends.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  cpuSeconds_ = cpu.tv_sec + cpu.tv_nsec / 1e9;
}

}  // namespace rtpbench
