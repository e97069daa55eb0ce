// The calls of one session.
#include "rtsp_session.h"

#include "rtsp_log.h"

namespace lumora_rtsp {

RtspSession::RtspSession(std::function<uint32_t()> random) : random_(std::move(random)) {}

// Stop ends the delivery before the cancellable is released.
RtspSession::~RtspSession() {
  Stop();
  if (cancel_ != nullptr) g_object_unref(cancel_);
}

LONG RtspSession::SetCallback(RtspPacketCallback callback, void* context) {
  if (callback == nullptr) return ResultOf(Failure::kInvalidCall);
  std::lock_guard<std::mutex> guard(callLock_);
  callback_ = callback;
  context_ = context;
  return RTSP_OK;
}

// The blocks are read before the lock is taken, and a failure keeps the earlier configuration. A
// running session goes on with config_; the new one counts from the next Start.
LONG RtspSession::Configure(const RtspConfigBlock1* block1, const RtspConfigBlock2* block2,
                            const RtspConfigBlock3* block3) {
  SessionConfig config;
  const Failure failure = ReadConfig(block1, block2, block3, config);
  if (failure != Failure::kNone) return ResultOf(failure);
  std::lock_guard<std::mutex> guard(callLock_);
  next_ = config;
  configured_ = true;
  return RTSP_OK;
}

// Holds callLock_ through the whole handshake, so other calls wait, except Abort and Health.
LONG RtspSession::Start() {
  std::lock_guard<std::mutex> guard(callLock_);
  if (!configured_) return ResultOf(Failure::kInvalidCall);
  if (delivering_) {
    Log("start while delivering: the running session ends first");
    // Cleared first, so that Health no longer reports on a session being taken down.
    live_ = false;
    StopThreads();
    Teardown();
    Close();
    delivering_ = false;
  }
  config_ = next_;
  const Transport first = config_.udpAllowed ? Transport::kUdp : Transport::kInterleaved;
  Log("starting %s (%s%s)", config_.RequestUrl().c_str(), first == Transport::kUdp ? "UDP" : "TCP interleaved",
      config_.udpAllowed && config_.tcpAllowed ? ", TCP interleaved as fallback" : "");
  bool fall_back = false;
  Failure failure = Attempt(first, fall_back);
  // The second attempt needs Attempt's consent, a configuration that allows TCP, and no abort.
  if (failure != Failure::kNone && failure != Failure::kAborted && fall_back && first == Transport::kUdp &&
      config_.tcpAllowed) {
    Log("UDP not usable (%s): a new session over TCP interleaved", NameOf(failure));
    StopThreads();
    Close();
    bool again = false;
    failure = Attempt(Transport::kInterleaved, again);
  }
  if (failure != Failure::kNone) {
    Log("start failed: %s", NameOf(failure));
    StopThreads();
    Close();
    return ResultOf(failure);
  }
  delivering_ = true;
  live_ = true;
  return RTSP_OK;
}

// Takes no lock, since both values are atomic, and so answers while another call runs.
LONG RtspSession::Health() const {
  if (!live_) return ResultOf(Failure::kInvalidCall);
  return ResultOf(static_cast<Failure>(lost_.load()));
}

LONG RtspSession::Stop() {
  std::lock_guard<std::mutex> guard(callLock_);
  live_ = false;
  StopThreads();
  const bool lost_connection = lost_ == static_cast<int>(Failure::kConnectionLost);
  // TEARDOWN needs a working connection, so it is skipped when that was lost or nothing was being
  // delivered.
  if (delivering_ && !lost_connection) Teardown();
  Close();
  delivering_ = false;
  std::lock_guard<std::mutex> abort_guard(abortLock_);
  // An abort stays in force until it is cleared here, after everything has ended.
  aborted_ = false;
  return RTSP_OK;
}

bool RtspSession::IsAborted() {
  std::lock_guard<std::mutex> guard(abortLock_);
  return aborted_;
}

// Takes only abortLock_, because Start may hold callLock_ while it waits. The three steps reach a
// connect in progress, a blocked send or receive, and the wait for the first packet.
void RtspSession::Abort() {
  std::lock_guard<std::mutex> guard(abortLock_);
  aborted_ = true;
  if (cancel_ != nullptr) g_cancellable_cancel(cancel_);
  if (channel_ != nullptr) channel_->Interrupt();
  firstPacketSeen_.notify_all();
}

}  // namespace lumora_rtsp
