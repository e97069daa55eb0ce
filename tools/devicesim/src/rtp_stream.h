// One RTP stream of the device: its sockets (RTP, RTCP and the second source), the thread that
// paces the source's units out as RTP packets with the fault switches applied, sends the
// sender reports and a BYE at the end, and records the RTCP compounds that come back.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "devicesim/rtp_device.h"
#include "rtp_media.h"
#include "rtp_net.h"
#include "rtp_wire.h"

namespace devicesim {

// What the streams of one device share with it.
struct RtpStreamShared {
  RtpStreamShared(const RtpDeviceConfig& config, RtpDeviceFaults& faults) : config(config), faults(faults) {}

  const RtpDeviceConfig& config;
  RtpDeviceFaults& faults;
  // Whether the owner's keep-alive deadline has passed.
  std::function<bool(const std::string& owner)> expired;

  void Record(ReceivedRtcp report);
  void Emit(const RtpSentDatagram& datagram);
  std::string Pattern() const;

  mutable std::mutex lock;
  mutable std::condition_variable changed;
  std::vector<ReceivedRtcp> reports;
  std::string pattern;
  std::function<void(const RtpSentDatagram&)> hook;
};

struct RtpStreamSetup {
  RtpStreamRequest request;
  UdpAddress destination;  // RTP; RTCP goes to the port above
  std::shared_ptr<const RtpMedia> media;
  int payloadType = 0;
};

class RtpStream {
 public:
  RtpStream(RtpStreamSetup setup, RtpStreamShared& shared);
  ~RtpStream();
  RtpStream(const RtpStream&) = delete;
  RtpStream& operator=(const RtpStream&) = delete;

  // Makes the sockets (in the device's namespace) and starts the thread.
  bool Start(std::string* error);
  // Ends the stream with a BYE carrying `reason` (none while the device is silenced).
  void Stop(const std::string& reason);

  RtpStreamInfo Info() const;
  const RtpStreamSetup& Setup() const { return setup_; }
  const std::string& Owner() const { return setup_.request.owner; }
  bool Ended() const;

  void JumpSequence(int delta) { pendingJump_ += delta; }
  void ChangeSsrc(uint32_t ssrc);
  // Sends the source from its first unit at once (the media times go on).
  void FromTheStart() { fromTheStart_ = true; }

 private:
  using Clock = std::chrono::steady_clock;

  bool OpenSockets(std::string* error);
  UdpAddress LocalAddress(const std::string& host, int port) const;
  bool OpenMirrored();
  bool OpenOwnPair();
  void Run();
  Clock::time_point Due(size_t unit) const;
  Clock::duration ReportInterval();
  void SendUnit(const MediaUnit& unit);
  void SendRtp(Bytes packet, size_t payloadSize);
  void Transmit(const Bytes& packet, bool second);
  void SendBadDatagram();
  void SendReport(bool bye, const std::string& reason);
  void ApplyPendingControls();
  void WaitAndRead(Clock::time_point until);
  void ReadRtcp();
  uint32_t MediaNow() const;

  RtpStreamSetup setup_;
  RtpStreamShared& shared_;
  const RtpDeviceConfig& config_;
  UdpAddress rtcpDestination_;
  UdpSocket rtp_;
  UdpSocket rtcp_;
  UdpSocket second_;
  int wake_ = -1;  // eventfd that ends a wait
  std::thread thread_;
  std::mutex stopLock_;  // one Stop at a time joins the thread
  std::atomic<bool> stop_{false};
  std::string stopReason_;
  std::mt19937 random_;

  // Controls from other threads.
  std::atomic<int> pendingJump_{0};
  std::atomic<bool> ssrcChange_{false};
  std::atomic<uint32_t> newSsrc_{0};
  std::atomic<bool> fromTheStart_{false};

  // The thread's own state.
  Clock::time_point start_;
  uint64_t base_ = 0;          // media time (clock units) at the start of the current pass
  size_t next_ = 0;            // the next unit
  uint64_t lastMedia_ = 0;     // media time of the last unit sent
  uint16_t sequence_ = 0;
  uint32_t timestampBase_ = 0;
  bool markNextSound_ = true;  // the first sound packet of a talk spurt carries the marker
  size_t patternAt_ = 0;
  std::string patternSeen_;
  std::optional<Bytes> held_;
  uint64_t rtpCount_ = 0;      // RTP packets through the pattern
  uint64_t goodSent_ = 0;
  unsigned badKind_ = 0;
  std::vector<uint32_t> reportMiddles_;  // NTP middle words of the last reports (round trips)

  mutable std::mutex state_;
  RtpStreamInfo info_;
};

}  // namespace devicesim
