// The fault switches of a stream, packet by packet: the loss/duplicate/reorder pattern, the
// second source, bad datagrams between good packets, and the sequence jump, new SSRC and
// restart that other threads ask for.
#include "rtp_stream.h"

namespace devicesim {

void RtpStream::ApplyPendingControls() {
  if (fromTheStart_.exchange(false)) {
    base_ += setup_.media->units[next_].sendTime;
    next_ = 0;
  }
  sequence_ = static_cast<uint16_t>(sequence_ + pendingJump_.exchange(0));
  if (ssrcChange_.exchange(false)) {
    std::uniform_int_distribution<uint32_t> any;
    const uint32_t asked = newSsrc_;
    sequence_ = static_cast<uint16_t>(any(random_));
    timestampBase_ = any(random_);
    reportMiddles_.clear();
    std::lock_guard<std::mutex> guard(state_);
    info_.ssrc = asked != 0 ? asked : any(random_);
    info_.packets = 0;
    info_.octets = 0;
  }
}

// The pattern, the second source and the bad datagrams act here, packet by packet.
void RtpStream::SendRtp(Bytes packet, size_t payloadSize) {
  {
    std::lock_guard<std::mutex> guard(state_);
    ++info_.packets;
    info_.octets += payloadSize;
  }
  const std::string pattern = shared_.Pattern();
  if (pattern != patternSeen_) {
    patternSeen_ = pattern;
    patternAt_ = 0;
  }
  const char action = pattern.empty() ? '.' : pattern[patternAt_++ % pattern.size()];
  const int every = shared_.faults.secondSourceEvery;
  const bool second = every > 0 && ++rtpCount_ % static_cast<uint64_t>(every) == 0;
  if (action == 'x') {
    shared_.Emit({setup_.destination.Port(), false, false, second, true, packet});
  } else if (action == 'r' && !held_) {
    held_ = std::move(packet);
  } else {
    Transmit(packet, second);
    if (action == 'd') Transmit(packet, second);
    if (held_) {
      Transmit(*held_, false);
      held_.reset();
    }
  }
  const int badEvery = shared_.faults.badDatagramEvery;
  if (badEvery > 0 && ++goodSent_ % static_cast<uint64_t>(badEvery) == 0) SendBadDatagram();
}

void RtpStream::Transmit(const Bytes& packet, bool second) {
  (second ? second_ : rtp_).SendTo(packet.data(), packet.size(), setup_.destination);
  if (second) {
    std::lock_guard<std::mutex> guard(state_);
    ++info_.secondSourcePackets;
  }
  shared_.Emit({setup_.destination.Port(), false, false, second, false, packet});
}

void RtpStream::SendBadDatagram() {
  const unsigned kinds = shared_.faults.badDatagramKinds & kBadAll;
  if (kinds == 0) return;
  do {
    badKind_ = (badKind_ + 1) % 5;
  } while ((kinds & (1u << badKind_)) == 0);
  RtpHeader header;
  header.payloadType = static_cast<uint8_t>(setup_.payloadType);
  header.sequence = sequence_;
  header.ssrc = Info().ssrc;
  Bytes bad = RtpPacket(header, {}, Bytes(28, 0x55));
  switch (1u << badKind_) {
    case kBadShort:
      bad.resize(7);
      break;
    case kBadVersion:
      bad[0] = 0x40;
      break;
    case kBadCsrcPastEnd:
      bad.resize(20);
      bad[0] = 0x8F;
      break;
    case kBadExtensionPastEnd:
      bad.resize(40);
      bad[0] = 0x90;
      bad[12] = 0x10;
      bad[13] = 0x00;
      bad[14] = 0xFF;
      bad[15] = 0xFF;
      break;
    default: {
      std::uniform_int_distribution<int> size(40, 300);
      std::uniform_int_distribution<int> byte(0, 255);
      bad.resize(static_cast<size_t>(size(random_)));
      for (uint8_t& b : bad) b = static_cast<uint8_t>(byte(random_));
    }
  }
  const bool second = shared_.faults.badFromSecondSource;
  const UdpSocket& socket = second ? second_ : rtp_;
  socket.SendTo(bad.data(), bad.size(), setup_.destination);
  if (shared_.faults.badToRtcpPort) socket.SendTo(bad.data(), bad.size(), rtcpDestination_);
  {
    std::lock_guard<std::mutex> guard(state_);
    ++info_.badDatagrams;
  }
  shared_.Emit({setup_.destination.Port(), false, true, second, false, bad});
}

}  // namespace devicesim
