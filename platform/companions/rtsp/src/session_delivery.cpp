// Delivery: the reader and ticker threads of a playing session.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "rtsp_log.h"
#include "rtsp_session.h"

namespace lumora_rtsp {
namespace {

constexpr int64_t kLongestTickMs = 500;
constexpr int64_t kReportIntervalMs = 5000;  // RFC 3550 section 6.2: the minimum interval

int64_t NowMs() { return g_get_monotonic_time() / 1000; }

}  // namespace

void RtspSession::Touch() { lastActivityMs_.store(NowMs(), std::memory_order_relaxed); }

void RtspSession::MarkLost(Failure failure) {
  int none = static_cast<int>(Failure::kNone);
  if (lost_.compare_exchange_strong(none, static_cast<int>(failure)))
    Log("session lost: %s", NameOf(failure));
}

// RFC 3550 section 6.3.1: the interval varies at random between half and one and a half
// times the computed one, so that receivers do not report in step.
int64_t RtspSession::ReportIntervalMs() { return kReportIntervalMs / 2 + random_() % kReportIntervalMs; }

void RtspSession::StartThreads(Transport transport) {
  activeCallback_ = callback_;
  activeContext_ = context_;
  stopping_ = false;
  lost_ = static_cast<int>(Failure::kNone);
  firstPacket_ = false;
  Touch();
  const int64_t now = NowMs();
  keepAlive_ = std::make_unique<KeepAlivePlan>(sessionTimeoutSeconds_, getParameterListed_, now);
  keepAliveCSeq_ = -1;
  for (auto& stream : streams_) stream->nextReportMs = now + ReportIntervalMs();
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  Log("delivering %zu streams over %s, keep-alive by %s every %lld ms", streams_.size(),
      transport == Transport::kUdp ? "UDP" : "TCP interleaved", getParameterListed_ ? "GET_PARAMETER" : "OPTIONS",
      static_cast<long long>(keepAlive_->IntervalMs()));
  reader_ = std::thread([this] { ReaderLoop(); });
  ticker_ = std::thread([this] { TickerLoop(); });
}

void RtspSession::Wake() {
  const uint64_t one = 1;
  if (wakeFd_ >= 0 && write(wakeFd_, &one, sizeof one) < 0) Log("wake-up of the ticker failed");
}

void RtspSession::StopThreads() {
  if (!reader_.joinable() && !ticker_.joinable()) return;
  stopping_ = true;
  Wake();
  {
    std::lock_guard<std::mutex> guard(abortLock_);
    if (channel_ != nullptr) channel_->Interrupt();
  }
  if (reader_.joinable()) reader_.join();
  if (ticker_.joinable()) ticker_.join();
  {
    std::lock_guard<std::mutex> guard(abortLock_);
    if (channel_ != nullptr && !aborted_) channel_->Resume();
  }
  if (wakeFd_ >= 0) close(wakeFd_);
  wakeFd_ = -1;
  if (refused_ > 0 || skippedFrames_ > 0 || notRtp_ > 0)
    Log("delivery ended: %u packets refused by the callback, %u frames on unknown channels, %u not RTP",
        refused_.load(), skippedFrames_.load(), notRtp_.load());
  refused_ = skippedFrames_ = notRtp_ = 0;
}

bool RtspSession::WaitFirstPacket(int timeoutMs) {
  std::unique_lock<std::mutex> guard(abortLock_);
  firstPacketSeen_.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                            [this] { return firstPacket_ || aborted_ || lost_ != static_cast<int>(Failure::kNone); });
  return firstPacket_;
}

void RtspSession::Deliver(SessionStream& stream, const uint8_t* packet, size_t length) {
  Touch();
  if (!IsRtp(packet, length) || length > 65535) {
    ++notRtp_;
    return;
  }
  {
    std::lock_guard<std::mutex> guard(stream.statsLock);
    stream.stats.OnRtp(packet, length, g_get_monotonic_time());
  }
  if (!firstPacket_) {
    std::lock_guard<std::mutex> guard(abortLock_);
    firstPacket_ = true;
    firstPacketSeen_.notify_all();
  }
  if (activeCallback_ == nullptr) return;
  const LONG taken = activeCallback_(stream.index, static_cast<LONG>(stream.sdp.kind), static_cast<LONG>(length), packet,
                                     activeContext_);
  if (taken != 0 && refused_++ == 0) Log("the callback refused a packet of stream %d", stream.index);
}

void RtspSession::OnFrame(int channel, const uint8_t* data, size_t size) {
  for (auto& stream : streams_) {
    if (stream->transport != Transport::kInterleaved) continue;
    if (channel == stream->rtpChannel) {
      Deliver(*stream, data, size);
      return;
    }
    if (channel == stream->rtcpChannel) {
      std::lock_guard<std::mutex> guard(stream->statsLock);
      stream->stats.OnRtcp(data, size, g_get_monotonic_time());
      return;
    }
  }
  if (skippedFrames_++ == 0) Log("interleaved frame on channel %d skipped (no stream of ours)", channel);
}

void RtspSession::OnKeepAliveAnswer(GstRTSPMessage* answer) {
  const int cseq = CSeqOf(answer);
  GstRTSPStatusCode code = GST_RTSP_STS_INVALID;
  gst_rtsp_message_parse_response(answer, &code, nullptr, nullptr);
  std::lock_guard<std::mutex> guard(keepAliveLock_);
  if (cseq != keepAliveCSeq_ && cseq >= 0) {
    Log("answer with CSeq %d ignored (keep-alive was %d)", cseq, keepAliveCSeq_);
    return;
  }
  keepAliveCSeq_ = -1;
  // RFC 2617 section 3.2.1: a nonce that went stale during the session is renewed by a 401
  // with stale=true; the keep-alive goes out again at once with the new one.
  if (code == GST_RTSP_STS_UNAUTHORIZED && auth_->OnUnauthorized(answer, true) == Authenticator::Verdict::kRetry) {
    Log("keep-alive: the server renewed its nonce, sending it again");
    keepAlive_->Again(NowMs());
    Wake();
    return;
  }
  if (code != GST_RTSP_STS_UNAUTHORIZED) auth_->Accepted();
  if (code == GST_RTSP_STS_SESSION_NOT_FOUND) {
    MarkLost(Failure::kRefused);
    return;
  }
  if (code < 200 || code >= 300) {
    Log("keep-alive by %s answered %d", keepAliveWasGetParameter_ ? "GET_PARAMETER" : "OPTIONS", static_cast<int>(code));
    if (keepAliveWasGetParameter_) Log("keeping the session alive by OPTIONS from now on");
  }
  keepAlive_->Answered(keepAliveWasGetParameter_, static_cast<int>(code));
}

void RtspSession::ReaderLoop() {
  for (const PendingFrames::Frame& frame : pending_.frames) OnFrame(frame.channel, frame.bytes.data(), frame.bytes.size());
  pending_.frames.clear();
  int unreadable = 0;
  while (!stopping_) {
    GstRTSPMessage message{};
    Received kind = Received::kOther;
    const Failure failure = ReceiveOne(*channel_, *this, config_.timeoutMs, &message, kind);
    if (stopping_) {
      if (failure == Failure::kNone && kind == Received::kAnswer) gst_rtsp_message_unset(&message);
      break;
    }
    if (failure == Failure::kTimedOut) continue;  // the ticker judges silence
    if (failure != Failure::kNone) {
      MarkLost(failure == Failure::kAborted ? Failure::kAborted : Failure::kConnectionLost);
      break;
    }
    unreadable = kind == Received::kUnreadable ? unreadable + 1 : 0;
    if (unreadable >= kMostUnreadableInARow) {
      MarkLost(Failure::kBadAnswer);
      break;
    }
    // Frames touch through delivery (RTP only): a camera whose media stopped is not kept
    // alive by its RTCP.
    if (kind != Received::kFrame) Touch();
    if (kind == Received::kAnswer) {
      OnKeepAliveAnswer(&message);
      gst_rtsp_message_unset(&message);
    }
  }
}

void RtspSession::SendKeepAlive(int64_t nowMs) {
  bool get_parameter = false;
  {
    std::lock_guard<std::mutex> guard(keepAliveLock_);
    keepAlive_->Sent(nowMs);
    get_parameter = keepAlive_->UsesGetParameter();
  }
  int cseq = 0;
  // Held while sending: the reader matches the answer only once its CSeq is recorded.
  std::lock_guard<std::mutex> guard(keepAliveLock_);
  keepAliveWasGetParameter_ = get_parameter;
  const Failure failure =
      SendOnce(get_parameter ? GST_RTSP_GET_PARAMETER : GST_RTSP_OPTIONS,
               get_parameter ? aggregateUrl_ : requestUrl_, {}, cseq);
  keepAliveCSeq_ = cseq;
  if (failure != Failure::kNone && failure != Failure::kAborted) MarkLost(Failure::kConnectionLost);
}

void RtspSession::SendReport(SessionStream& stream, int64_t nowMs) {
  stream.nextReportMs = nowMs + ReportIntervalMs();
  // One CNAME for all streams of the session (RFC 3550 section 6.5.1: it binds them together).
  char cname[32];
  snprintf(cname, sizeof cname, "lumora-%08x", streams_.front()->ourSsrc);
  std::vector<uint8_t> report;
  {
    std::lock_guard<std::mutex> guard(stream.statsLock);
    report = stream.stats.BuildReport(stream.ourSsrc, cname, g_get_monotonic_time());
  }
  if (stream.transport == Transport::kUdp) {
    if (stream.rtcpDestinationLength == 0) return;
    sendto(stream.ports.rtcpFd, report.data(), report.size(), MSG_NOSIGNAL,
           reinterpret_cast<const sockaddr*>(&stream.rtcpDestination), stream.rtcpDestinationLength);
    return;
  }
  GstRTSPMessage frame{};
  gst_rtsp_message_init_data(&frame, static_cast<guint8>(stream.rtcpChannel));
  gst_rtsp_message_set_body(&frame, report.data(), static_cast<guint>(report.size()));
  channel_->Send(&frame);
  gst_rtsp_message_unset(&frame);
}

void RtspSession::ReadUdp(SessionStream& stream, bool rtcp) {
  uint8_t buffer[65536];
  for (int burst = 0; burst < 256; ++burst) {
    const ssize_t got = recv(rtcp ? stream.ports.rtcpFd : stream.ports.rtpFd, buffer, sizeof buffer, 0);
    if (got < 0) return;
    if (!rtcp) {
      Deliver(stream, buffer, static_cast<size_t>(got));
      continue;
    }
    std::lock_guard<std::mutex> guard(stream.statsLock);
    stream.stats.OnRtcp(buffer, static_cast<size_t>(got), g_get_monotonic_time());
  }
}

void RtspSession::TickerLoop() {
  std::vector<pollfd> fds;
  std::vector<std::pair<SessionStream*, bool>> owners;
  fds.push_back(pollfd{wakeFd_, POLLIN, 0});
  owners.emplace_back(nullptr, false);
  for (auto& stream : streams_) {
    if (stream->transport != Transport::kUdp) continue;
    fds.push_back(pollfd{stream->ports.rtpFd, POLLIN, 0});
    owners.emplace_back(stream.get(), false);
    fds.push_back(pollfd{stream->ports.rtcpFd, POLLIN, 0});
    owners.emplace_back(stream.get(), true);
  }
  while (!stopping_) {
    const int64_t now = NowMs();
    int64_t next = now + kLongestTickMs;
    bool keep_alive_due = false;
    {
      std::lock_guard<std::mutex> guard(keepAliveLock_);
      keep_alive_due = keepAlive_->Due(now);
      next = std::min(next, keepAlive_->NextMs());
    }
    if (keep_alive_due) SendKeepAlive(now);
    for (auto& stream : streams_) {
      if (now >= stream->nextReportMs) SendReport(*stream, now);
      next = std::min(next, stream->nextReportMs);
    }
    // A camera may send no RTCP at all; only RTP and RTSP traffic count as a sign of life.
    if (now - lastActivityMs_.load(std::memory_order_relaxed) > config_.timeoutMs) MarkLost(Failure::kTimedOut);
    const int wait = static_cast<int>(std::clamp<int64_t>(next - NowMs(), 1, kLongestTickMs));
    if (poll(fds.data(), fds.size(), wait) <= 0) continue;
    uint64_t wakes = 0;
    if ((fds[0].revents & POLLIN) && read(wakeFd_, &wakes, sizeof wakes) < 0) Log("wake-up of the ticker not read");
    for (size_t i = 1; i < fds.size(); ++i)
      if (fds[i].revents & POLLIN) ReadUdp(*owners[i].first, owners[i].second);
  }
}

}  // namespace lumora_rtsp
