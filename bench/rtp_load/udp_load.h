// The load of the RTP receive benchmark, on Linux's own sockets: a sender of RTP packets at a
// given rate (bursts through sendmmsg with UDP segmentation offload, so that one thread goes
// well past what single sends reach), and the bare receive loops the module is held against
// (recvfrom, recvmmsg), each with the receive buffer the module asks for.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace rtpbench {

constexpr size_t kPacketBytes = 1200;
constexpr int kSocketBuffer = 0xFFFFF;  // what the module's receive channel asks for

struct LoadResult {
  uint64_t sent = 0;
  double seconds = 0;
};

// Sends `rate` RTP packets a second (mu-law, payload type 0, consecutive sequence numbers) to
// 127.0.0.1:port for `seconds`. Blocks; spins between bursts.
LoadResult SendLoad(int port, double rate, double seconds);

enum class BareLoop { kRecvfrom, kRecvmmsg };

// A bare receive loop on a thread of its own: counts datagrams on 0.0.0.0:port until Stop.
class BareReceiver {
 public:
  BareReceiver(BareLoop loop, int port);
  ~BareReceiver();
  bool Ok() const { return fd_ >= 0; }
  void Stop();
  uint64_t Packets() const { return packets_; }
  double CpuSeconds() const { return cpuSeconds_; }  // the loop thread's, after Stop

 private:
  void Run();
  BareLoop loop_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> packets_{0};
  double cpuSeconds_ = 0;
  void* thread_ = nullptr;
};

}  // namespace rtpbench
