#include "rtp_stream.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "rtp_payload.h"

namespace devicesim {

namespace {

constexpr size_t kRtpHeader = 12;
constexpr size_t kKeptReportTimes = 16;

}  // namespace

void RtpStreamShared::Record(ReceivedRtcp report) {
  {
    std::lock_guard<std::mutex> guard(lock);
    reports.push_back(std::move(report));
  }
  changed.notify_all();
}

void RtpStreamShared::Emit(const RtpSentDatagram& datagram) {
  std::function<void(const RtpSentDatagram&)> copy;
  {
    std::lock_guard<std::mutex> guard(lock);
    copy = hook;
  }
  if (copy) copy(datagram);
}

std::string RtpStreamShared::Pattern() const {
  std::lock_guard<std::mutex> guard(lock);
  return pattern;
}

RtpStream::RtpStream(RtpStreamSetup setup, RtpStreamShared& shared)
    : setup_(std::move(setup)), shared_(shared), config_(shared.config), random_(std::random_device{}()) {
  rtcpDestination_ = setup_.destination;
  rtcpDestination_.SetPort(setup_.destination.Port() + 1);
  std::uniform_int_distribution<uint32_t> any;
  info_.owner = setup_.request.owner;
  info_.destination = setup_.destination.Host();
  info_.port = setup_.destination.Port();
  info_.multicast = setup_.destination.IsMulticast();
  info_.codec = setup_.media->codec;
  info_.channel = setup_.request.channel;
  info_.payloadType = setup_.payloadType;
  info_.clockRate = setup_.media->clockRate;
  info_.ssrc = config_.ssrc != 0 ? config_.ssrc : any(random_);
  sequence_ = static_cast<uint16_t>(config_.firstSequence >= 0 ? config_.firstSequence : any(random_));
  timestampBase_ = static_cast<uint32_t>(config_.firstTimestamp >= 0 ? config_.firstTimestamp : any(random_));
}

RtpStream::~RtpStream() {
  Stop("stream removed");
  if (wake_ >= 0) close(wake_);
}

bool RtpStream::Start(std::string* error) {
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  bool opened = false;
  const bool entered = InNetworkNamespace(config_.networkNamespace, [&] { opened = OpenSockets(error); });
  if (!entered) *error = "cannot enter the network namespace " + config_.networkNamespace;
  if (!entered || !opened || wake_ < 0) return false;
  {
    std::lock_guard<std::mutex> guard(state_);
    info_.running = true;
  }
  thread_ = std::thread([this] { Run(); });
  return true;
}

void RtpStream::Stop(const std::string& reason) {
  std::lock_guard<std::mutex> once(stopLock_);
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(state_);
    if (!info_.ended) stopReason_ = reason;
  }
  stop_ = true;
  const uint64_t one = 1;
  if (write(wake_, &one, sizeof one) < 0) {
    // The wait ends on its time-out instead.
  }
  thread_.join();
}

bool RtpStream::Ended() const {
  std::lock_guard<std::mutex> guard(state_);
  return info_.ended;
}

RtpStreamInfo RtpStream::Info() const {
  std::lock_guard<std::mutex> guard(state_);
  return info_;
}

void RtpStream::ChangeSsrc(uint32_t ssrc) {
  newSsrc_ = ssrc;
  ssrcChange_ = true;
}

RtpStream::Clock::time_point RtpStream::Due(size_t unit) const {
  if (config_.speed <= 0) return Clock::time_point::min();
  const double media = static_cast<double>(base_ + setup_.media->units[unit].sendTime);
  const double seconds = media / static_cast<double>(setup_.media->clockRate) / config_.speed;
  return start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// RFC 3550 section 6.3.1: the interval is drawn from 0.5 to 1.5 times the mean.
RtpStream::Clock::duration RtpStream::ReportInterval() {
  std::uniform_real_distribution<double> factor(0.5, 1.5);
  const double ms = std::max(1, config_.rtcpIntervalMs) * factor(random_);
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
}

// The RTP time of this moment: the media clock run from the start of the stream.
uint32_t RtpStream::MediaNow() const {
  if (config_.speed <= 0) return static_cast<uint32_t>(timestampBase_ + lastMedia_);
  const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  const double media = seconds * config_.speed * static_cast<double>(setup_.media->clockRate);
  return static_cast<uint32_t>(timestampBase_ + static_cast<uint64_t>(media));
}

void RtpStream::Run() {
  const std::vector<MediaUnit>& units = setup_.media->units;
  start_ = Clock::now();
  Clock::time_point nextReport = start_ + ReportInterval() / 2;
  std::string reason;
  uint32_t spin = 0;
  while (!stop_) {
    if (shared_.expired && shared_.expired(Owner())) {
      reason = "keep-alive timeout";
      break;
    }
    ApplyPendingControls();
    const Clock::time_point now = Clock::now();
    if (now >= nextReport) {
      if (!shared_.faults.stopStreaming && !shared_.faults.stopRtcp) SendReport(false, {});
      nextReport = now + ReportInterval();
      continue;
    }
    const Clock::time_point due = Due(next_);
    if (now < due) {
      WaitAndRead(std::min(due, nextReport));
      continue;
    }
    if (shared_.faults.stopStreaming) {
      markNextSound_ = true;
    } else {
      SendUnit(units[next_]);
    }
    lastMedia_ = base_ + units[next_].timestamp;
    if (++next_ == units.size()) {
      next_ = 0;
      base_ += setup_.media->passDuration;
      int passes;
      {
        std::lock_guard<std::mutex> guard(state_);
        passes = ++info_.passes;
      }
      if (config_.passes > 0 && passes >= config_.passes) {
        // The stream ends when its last unit has played out, not when it left.
        WaitAndRead(Due(0));
        reason = "end of stream";
        break;
      }
    }
    if (config_.speed <= 0 && ++spin % 32 == 0) ReadRtcp();
  }
  {
    std::lock_guard<std::mutex> guard(state_);
    if (reason.empty()) reason = stopReason_;
  }
  if (held_) Transmit(*held_, false);
  if (!shared_.faults.stopStreaming) SendReport(true, reason);
  std::lock_guard<std::mutex> guard(state_);
  info_.running = false;
  info_.ended = true;
  info_.endReason = reason;
}

void RtpStream::SendUnit(const MediaUnit& unit) {
  const size_t extensionRoom = config_.extension == RtpExtension::kOff ? 0 : 64;
  Bytes extension;
  if (config_.extension != RtpExtension::kOff) {
    const std::vector<RtpExtensionItem> items =
        config_.extensionItems.empty() ? DefaultExtensionItems(std::time(nullptr), config_.timeZoneMinutes, setup_.request.channel)
                                       : config_.extensionItems;
    extension = HeaderExtension(config_.extensionProfile, items, config_.extensionPadItems);
  }
  const size_t room = config_.mtu > kRtpHeader + std::max(extensionRoom, extension.size()) + 3
                          ? config_.mtu - kRtpHeader - std::max(extensionRoom, extension.size())
                          : 3;
  std::vector<RtpPayload> payloads;
  const RtpCodec codec = setup_.media->codec;
  if (codec == RtpCodec::kH264) {
    payloads = PacketiseH264(unit.parts, room, config_.stapA);
  } else if (codec == RtpCodec::kMpeg4) {
    payloads = PacketiseFragments(unit.parts[0], room);
  } else {
    // Sound: one packet per unit; the marker opens a talk spurt (RFC 3551 section 4.1).
    payloads.push_back({unit.parts[0], markNextSound_});
    markNextSound_ = false;
  }
  RtpHeader header;
  header.payloadType = static_cast<uint8_t>(setup_.payloadType);
  header.timestamp = static_cast<uint32_t>(timestampBase_ + base_ + unit.timestamp);
  {
    std::lock_guard<std::mutex> guard(state_);
    header.ssrc = info_.ssrc;
    ++info_.units;
  }
  for (size_t i = 0; i < payloads.size(); ++i) {
    header.marker = payloads[i].marker;
    header.sequence = sequence_++;
    const bool withExtension = config_.extension == RtpExtension::kEveryPacket || (i == 0 && !extension.empty());
    SendRtp(RtpPacket(header, withExtension ? extension : Bytes(), payloads[i].bytes), payloads[i].bytes.size());
  }
}

void RtpStream::SendReport(bool bye, const std::string& reason) {
  SenderInfo sender;
  sender.ntp = NtpFromWallClock(std::chrono::system_clock::now());
  sender.rtpTime = MediaNow();
  {
    std::lock_guard<std::mutex> guard(state_);
    sender.ssrc = info_.ssrc;
    sender.packets = static_cast<uint32_t>(info_.packets);
    sender.octets = static_cast<uint32_t>(info_.octets);
    ++info_.senderReports;
  }
  const std::string cname = config_.cname.empty() ? "device@" + config_.host : config_.cname;
  const Bytes compound = SenderReportCompound(sender, cname, bye, reason);
  rtcp_.SendTo(compound.data(), compound.size(), rtcpDestination_);
  reportMiddles_.push_back(sender.ntp.Middle());
  if (reportMiddles_.size() > kKeptReportTimes) reportMiddles_.erase(reportMiddles_.begin());
  shared_.Emit({setup_.destination.Port(), true, false, false, false, compound});
}

void RtpStream::WaitAndRead(Clock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - Clock::now()).count();
  pollfd fds[2] = {{rtcp_.Fd(), POLLIN, 0}, {wake_, POLLIN, 0}};
  const timespec wait{static_cast<time_t>(std::max<long long>(left, 0) / 1000000),
                      static_cast<long>(std::max<long long>(left, 0) % 1000000 * 1000)};
  if (ppoll(fds, 2, &wait, nullptr) > 0 && (fds[0].revents & POLLIN) != 0) ReadRtcp();
}

void RtpStream::ReadRtcp() {
  uint8_t buffer[65536];
  for (;;) {
    UdpAddress from;
    UdpAddress to;
    const long got = rtcp_.Receive(buffer, sizeof buffer, &from, &to);
    if (got < 0) return;
    ReceivedRtcp report;
    report.arrival = std::chrono::system_clock::now();
    report.streamPort = setup_.destination.Port();
    report.from = from.Host();
    report.fromPort = from.Port();
    report.to = to.Host();
    report.toPort = to.Port();
    report.bytes.assign(buffer, buffer + got);
    ParseRtcpCompound(buffer, static_cast<size_t>(got), &report);
    const uint32_t ssrc = Info().ssrc;
    // Our own reports, looped back by a multicast group, are not reports to us.
    if (report.valid && report.senderSsrc == ssrc) continue;
    // RFC 3550 section 6.4.1: round trip = arrival - LSR - DLSR, in 1/65536 s.
    const uint32_t arrival = NtpFromWallClock(report.arrival).Middle();
    for (const RtcpReportBlock& block : report.blocks) {
      if (block.ssrc != ssrc || block.lastSr == 0) continue;
      if (std::find(reportMiddles_.begin(), reportMiddles_.end(), block.lastSr) == reportMiddles_.end()) continue;
      report.roundTripSeconds = static_cast<double>(arrival - block.lastSr - block.delaySinceLastSr) / 65536.0;
    }
    shared_.Record(std::move(report));
  }
}

}  // namespace devicesim
