// The session up to PLAY, on the caller's thread, and its end.
#include <gst/rtsp/gstrtspmessage.h>

#include <cstring>

#include "rtsp_headers.h"
#include "rtsp_log.h"
#include "rtsp_session.h"
#include "rtsp_url.h"

namespace lumora_rtsp {
namespace {

using Headers = std::vector<std::pair<GstRTSPHeaderField, std::string>>;

// Goes out with each request, since SendOnce adds it itself.
constexpr const char* kUserAgent = "LumoraRtsp/1.0";
// A round is one send, the repeat after a lost connection included: a 401, a connection found
// closed, then a reconnect that succeeds use three of the five.
constexpr int kMostAuthRounds = 5;
constexpr size_t kMostPendingBytes = 8 << 20;

int StatusOf(GstRTSPMessage* answer) {
  GstRTSPStatusCode code = GST_RTSP_STS_INVALID;
  gst_rtsp_message_parse_response(answer, &code, nullptr, nullptr);
  return static_cast<int>(code);
}

bool ClosesAfter(GstRTSPMessage* answer) { return strcasecmp(HeaderOf(answer, GST_RTSP_HDR_CONNECTION).c_str(), "close") == 0; }

const char* KindName(MediaKind kind) { return kind == MediaKind::kVideo ? "video" : "audio"; }

}  // namespace

// Keeps a frame whole or not at all. With 8,388,000 bytes held, a frame of 1,000 is counted as
// dropped while a later one of 500 still fits, so the list keeps its order but may have gaps.
void PendingFrames::OnFrame(int channel, const uint8_t* data, size_t size) {
  if (bytes + size > kMostPendingBytes) {
    ++dropped;
    return;
  }
  frames.push_back(Frame{channel, std::vector<uint8_t>(data, data + size)});
  bytes += size;
}

// Swaps the connection and the cancellable under abortLock_, but connects without holding it, so
// that another thread can take the lock meanwhile. After a failure channel_ stays null.
Failure RtspSession::Connect() {
  GCancellable* cancel = nullptr;
  {
    std::lock_guard<std::mutex> guard(abortLock_);
    if (aborted_) return Failure::kAborted;
    channel_.reset();
    if (cancel_ != nullptr) g_object_unref(cancel_);
    cancel_ = g_cancellable_new();
    // A second reference keeps the cancellable alive through the connect, whatever becomes of
    // cancel_ once the lock is released.
    cancel = G_CANCELLABLE(g_object_ref(cancel_));
  }
  auto channel = std::make_unique<RtspChannel>();
  Failure failure = channel->Connect(config_.host, config_.port, config_.timeoutMs, cancel);
  g_object_unref(cancel);
  std::lock_guard<std::mutex> guard(abortLock_);
  // An abort may have come during the connect, after the first check; the new channel is then
  // dropped rather than published.
  if (failure == Failure::kNone && aborted_) failure = Failure::kAborted;
  if (failure == Failure::kNone) channel_ = std::move(channel);
  return failure;
}

// Sends without waiting; cseq lets the caller match the answer. The Session header goes along once
// a SETUP has given an id, and the authorization is asked for this very method and URI, since a
// digest login covers both.
Failure RtspSession::SendOnce(GstRTSPMethod method, const std::string& uri, const Headers& headers, int& cseq) {
  GstRTSPMessage request{};
  if (gst_rtsp_message_init_request(&request, method, uri.c_str()) != GST_RTSP_OK) return Failure::kInvalidCall;
  gst_rtsp_message_add_header(&request, GST_RTSP_HDR_USER_AGENT, kUserAgent);
  if (!sessionId_.empty()) gst_rtsp_message_add_header(&request, GST_RTSP_HDR_SESSION, sessionId_.c_str());
  const std::string authorization = auth_->HeaderFor(gst_rtsp_method_as_text(method), uri);
  if (!authorization.empty()) gst_rtsp_message_add_header(&request, GST_RTSP_HDR_AUTHORIZATION, authorization.c_str());
  for (const auto& [field, value] : headers) gst_rtsp_message_add_header(&request, field, value.c_str());
  const Failure failure = channel_->Send(&request, &cseq);
  // Runs after a failed send too, so the request's headers are released either way.
  gst_rtsp_message_unset(&request);
  return failure;
}

// One request and its answer. A 401 is answered with credentials (a new connection when the
// camera closes it after the 401); the status of the final answer is left to the caller.
Failure RtspSession::Request(GstRTSPMethod method, const std::string& uri, const Headers& headers,
                             GstRTSPMessage* answer, int& status) {
  // When this returns kNone the caller owns the answer and must unset it, even if the status is
  // 401.
  bool reconnect = false;
  for (int round = 0; round < kMostAuthRounds; ++round) {
    if (reconnect) {
      Log("reconnecting to send the credentials");
      const Failure connected = Connect();
      if (connected != Failure::kNone) return connected;
    }
    // Taken before the send, because the 401 may bring a new challenge: it tells a first demand
    // for credentials from a refusal of those just sent.
    const bool sent_credentials = auth_->HasChallenge();
    int cseq = 0;
    Failure failure = SendOnce(method, uri, headers, cseq);
    if (failure == Failure::kNone) failure = AwaitAnswer(*channel_, pending_, cseq, config_.timeoutMs, answer);
    // Only a connection lost after an earlier round is tried again, and only if this round did not
    // itself start with a reconnect; otherwise the loss goes to the caller.
    if (failure == Failure::kConnectionLost && round > 0 && !reconnect) {
      reconnect = true;  // closed silently after its 401
      continue;
    }
    if (failure != Failure::kNone) return failure;
    status = StatusOf(answer);
    if (status != GST_RTSP_STS_UNAUTHORIZED) {
      // Reached for statuses such as 404 as well: anything but a 401 means the login was not what
      // stopped the request.
      auth_->Accepted();
      return Failure::kNone;
    }
    const Authenticator::Verdict verdict = auth_->OnUnauthorized(answer, sent_credentials);
    if (verdict != Authenticator::Verdict::kRetry) {
      Log("%s: %s", gst_rtsp_method_as_text(method),
          verdict == Authenticator::Verdict::kNoCredentials ? "the server asks for credentials, none configured"
                                                            : "credentials refused");
      // Not reported as a failure here: status still holds 401, and the callers judge it.
      return Failure::kNone;
    }
    reconnect = ClosesAfter(answer);
    // The next round fills the same message again, so its contents are released first.
    gst_rtsp_message_unset(answer);
  }
  return Failure::kUnauthorized;
}

Failure RtspSession::Options() {
  GstRTSPMessage answer{};
  int status = 0;
  Failure failure = Request(GST_RTSP_OPTIONS, requestUrl_, {}, &answer, status);
  if (failure != Failure::kNone) return failure;
  // Read whatever the status is, and before the answer is released.
  getParameterListed_ = ReadPublicMethods(ListOf(&answer, GST_RTSP_HDR_PUBLIC).c_str()).count("GET_PARAMETER") > 0;
  gst_rtsp_message_unset(&answer);
  // Some cameras refuse OPTIONS and serve the rest: only a refused login ends here.
  if (status == GST_RTSP_STS_UNAUTHORIZED) return Failure::kUnauthorized;
  if (status < 200 || status >= 300) Log("OPTIONS answered %d, going on", status);
  return Failure::kNone;
}

Failure RtspSession::Describe() {
  GstRTSPMessage answer{};
  int status = 0;
  Failure failure = Request(GST_RTSP_DESCRIBE, requestUrl_, {{GST_RTSP_HDR_ACCEPT, "application/sdp"}}, &answer, status);
  if (failure != Failure::kNone) return failure;
  failure = FailureOfStatus(status);
  if (failure == Failure::kNone) {
    const std::string base = ChooseBase(HeaderOf(&answer, GST_RTSP_HDR_CONTENT_BASE),
                                        HeaderOf(&answer, GST_RTSP_HDR_CONTENT_LOCATION), requestUrl_);
    guint8* body = nullptr;
    guint size = 0;
    // The body belongs to the answer, so the SDP has to be read before the unset at the end.
    gst_rtsp_message_get_body(&answer, &body, &size);
    SdpDescription description;
    std::vector<std::string> notes;
    const bool usable = ReadSdp(body, size, base, description, notes);
    for (const std::string& note : notes) Log("%s", note.c_str());
    if (!usable) failure = Failure::kBadAnswer;
    aggregateUrl_ = description.aggregateControl;
    streams_.clear();
    // Each index is the list's size before the push: 0, 1, 2 in SDP order. Setup relies on this to
    // tell earlier streams from later ones.
    for (const SdpStream& stream : description.streams)
      streams_.push_back(std::make_unique<SessionStream>(static_cast<int>(streams_.size()), stream, random_()));
  } else {
    Log("DESCRIBE answered %d", status);
  }
  gst_rtsp_message_unset(&answer);
  return failure;
}

// The Transport asked for one stream, the answer read, and the transport that holds from then
// on (RFC 2326 section 12.39: the server's answer is what counts).
Failure RtspSession::Setup(SessionStream& stream, Transport& transport, bool& fallBack) {
  const StreamPlan& plan = stream.sdp.kind == MediaKind::kVideo ? config_.video : config_.audio;
  // Counts the earlier streams of the same kind, so that each gets its own pair: with
  // firstClientPort 5000 the second video stream starts at 5002. A first port of 0 stays 0 and
  // leaves the choice to the system.
  int kind_index = 0;
  for (const auto& other : streams_)
    if (other->index < stream.index && other->sdp.kind == stream.sdp.kind) ++kind_index;
  std::string asked;
  if (transport == Transport::kUdp) {
    const uint16_t first = plan.firstClientPort == 0 ? 0 : static_cast<uint16_t>(plan.firstClientPort + 2 * kind_index);
    const Failure opened = OpenPortPair(channel_->LocalAddress(), first, stream.ports);
    if (opened != Failure::kNone) return opened;
    asked = "RTP/AVP;unicast;client_port=" + std::to_string(stream.ports.rtpPort) + "-" +
            std::to_string(stream.ports.rtpPort + 1);
  } else {
    // Channels asked: the plan's pair for the first stream of a kind, the next free ones after.
    int rtp = plan.rtpChannel + 2 * kind_index;
    // Compares with the channels earlier streams really hold, which may be the server's choice.
    // With video planned at 0 and audio at 2, a third stream that is video again starts at 2,
    // finds it taken by audio and moves to 4-5.
    for (bool taken = true; taken && rtp < 254;) {
      taken = false;
      for (const auto& other : streams_)
        if (other->index < stream.index && (other->rtpChannel == rtp || other->rtcpChannel == rtp ||
                                            other->rtpChannel == rtp + 1 || other->rtcpChannel == rtp + 1))
          taken = true;
      if (taken) rtp += 2;
    }
    stream.rtpChannel = rtp;
    stream.rtcpChannel = rtp + 1;
    asked = "RTP/AVP/TCP;unicast;interleaved=" + std::to_string(rtp) + "-" + std::to_string(rtp + 1);
  }
  GstRTSPMessage answer{};
  int status = 0;
  Failure failure = Request(GST_RTSP_SETUP, stream.sdp.control, {{GST_RTSP_HDR_TRANSPORT, asked}}, &answer, status);
  if (failure != Failure::kNone) return failure;
  const std::string transport_text = HeaderOf(&answer, GST_RTSP_HDR_TRANSPORT);
  const std::string session_text = HeaderOf(&answer, GST_RTSP_HDR_SESSION);
  gst_rtsp_message_unset(&answer);
  failure = FailureOfStatus(status);
  if (failure != Failure::kNone) {
    Log("SETUP of stream %d answered %d", stream.index, status);
    // Tells the caller of Attempt that the transport was the obstacle. fallBack becomes true only
    // in tries that asked for UDP.
    fallBack = status == GST_RTSP_STS_UNSUPPORTED_TRANSPORT && transport == Transport::kUdp;
    return failure;
  }
  SessionHeader session;
  // The first usable Session header counts for the whole session; SendOnce then adds its id to the
  // later SETUPs and to PLAY.
  if (sessionId_.empty() && ReadSessionHeader(session_text.c_str(), session)) {
    sessionId_ = session.id;
    sessionTimeoutSeconds_ = session.timeoutSeconds;
  }
  const TransportAnswer given = ReadTransportAnswer(transport_text.c_str());
  if (transport == Transport::kUdp && given.kind == AnsweredTransport::kUdp && given.serverRtpPort != 0) {
    // A lone server port implies the next one for RTCP: 6970 gives 6971. The host is the RTSP
    // connection's peer.
    const int rtcp_port = given.serverRtcpPort != 0 ? given.serverRtcpPort : given.serverRtpPort + 1;
    stream.rtcpDestinationLength = WithPort(channel_->PeerAddress(), rtcp_port, stream.rtcpDestination);
    stream.transport = Transport::kUdp;
    return Failure::kNone;
  }
  // A missing Transport header is taken as consent when interleaved was asked, but not when UDP
  // was.
  if (given.kind == AnsweredTransport::kInterleaved || (transport_text.empty() && transport == Transport::kInterleaved)) {
    // With UDP still in force at index 1 or later, the earlier streams were set up over UDP, and a
    // switch now would mix both transports in one session.
    if (!config_.tcpAllowed || (transport == Transport::kUdp && stream.index > 0)) {
      Log("SETUP of stream %d: interleaved transport given, not usable here", stream.index);
      fallBack = transport == Transport::kUdp && config_.tcpAllowed;
      return Failure::kBadAnswer;
    }
    if (transport == Transport::kUdp) {
      Log("SETUP of stream %d: the server gives TCP interleaved for UDP, following it", stream.index);
      stream.ports.Close();
      // The caller's variable changes too: the next streams ask for interleaved channels at once,
      // and Attempt starts its threads for TCP and skips the wait for UDP packets.
      transport = Transport::kInterleaved;
    }
    // Channels in the answer win over those asked. If neither exists, as can happen when UDP was
    // asked, RTP takes 0; RTCP without a channel takes the one after RTP.
    if (given.rtpChannel >= 0) stream.rtpChannel = given.rtpChannel;
    if (stream.rtpChannel < 0) stream.rtpChannel = 0;
    stream.rtcpChannel = given.rtcpChannel >= 0 ? given.rtcpChannel : stream.rtpChannel + 1;
    stream.transport = Transport::kInterleaved;
    return Failure::kNone;
  }
  if (transport == Transport::kUdp) {
    Log("SETUP of stream %d: UDP refused (no server_port, multicast or an unreadable transport)", stream.index);
    fallBack = config_.tcpAllowed;
  } else {
    Log("SETUP of stream %d: the server gives no interleaved transport", stream.index);
  }
  return Failure::kBadAnswer;
}

Failure RtspSession::SetupAll(Transport& transport, bool& fallBack) {
  // Goes in index order, which Setup needs for its port and channel choices, and stops at the
  // first failure. The log goes by stream->transport, as the server may have changed what was
  // asked.
  for (auto& stream : streams_) {
    const Failure failure = Setup(*stream, transport, fallBack);
    if (failure != Failure::kNone) return failure;
    if (stream->transport == Transport::kUdp)
      Log("stream %d (%s %s/%d): UDP port %d", stream->index, KindName(stream->sdp.kind), stream->sdp.encoding.c_str(),
          stream->sdp.clockRate, stream->ports.rtpPort);
    else
      Log("stream %d (%s %s/%d): interleaved channels %d-%d", stream->index, KindName(stream->sdp.kind),
          stream->sdp.encoding.c_str(), stream->sdp.clockRate, stream->rtpChannel, stream->rtcpChannel);
  }
  return Failure::kNone;
}

Failure RtspSession::Play() {
  GstRTSPMessage answer{};
  int status = 0;
  // One PLAY on the aggregate URL from the SDP starts all streams together, from the beginning and
  // with no end.
  Failure failure = Request(GST_RTSP_PLAY, aggregateUrl_, {{GST_RTSP_HDR_RANGE, "npt=0.000-"}}, &answer, status);
  if (failure != Failure::kNone) return failure;
  gst_rtsp_message_unset(&answer);
  failure = FailureOfStatus(status);
  if (failure != Failure::kNone) Log("PLAY answered %d", status);
  return failure;
}

Failure RtspSession::Attempt(Transport transport, bool& fallBack) {
  // Clears what an earlier try left, such as its session id, which SendOnce would otherwise send
  // to the new connection.
  Close();
  // A new Authenticator for each try, so no challenge carries over; without authentication it gets
  // empty credentials.
  auth_ = std::make_unique<Authenticator>(config_.authenticate ? config_.user : "",
                                          config_.authenticate ? config_.password : "", random_);
  requestUrl_ = config_.RequestUrl();
  Failure failure = Connect();
  if (failure == Failure::kNone) failure = Options();
  if (failure == Failure::kNone) failure = Describe();
  if (failure == Failure::kNone) failure = SetupAll(transport, fallBack);
  if (failure == Failure::kNone) failure = Play();
  if (failure != Failure::kNone) return failure;
  if (pending_.dropped > 0) Log("%zu interleaved frames before the PLAY answer dropped (over 8 MiB)", pending_.dropped);
  StartThreads(transport);
  // UDP can be set up without error and still be blocked on the way, so the first packet is the
  // proof. The wait is made only if TCP is allowed, as there is nothing to fall back to otherwise.
  if (transport == Transport::kUdp && config_.tcpAllowed && !WaitFirstPacket(5000)) {
    if (IsAborted()) return Failure::kAborted;
    Log("no RTP over UDP within 5 s");
    fallBack = true;
    // The threads stop first, because Teardown reads its answer from the channel on this thread.
    StopThreads();
    Teardown();
    return Failure::kTimedOut;
  }
  return Failure::kNone;
}

// A courtesy to the server, so failures are ignored and a 401 is not answered. It must run before
// Close, which clears the session id and the channel it needs.
void RtspSession::Teardown() {
  if (channel_ == nullptr || sessionId_.empty()) return;
  int cseq = 0;
  if (IsAborted()) return;
  if (SendOnce(GST_RTSP_TEARDOWN, aggregateUrl_, {}, cseq) != Failure::kNone) return;
  GstRTSPMessage answer{};
  // Waits 2 s at most: a time-out of 10,000 ms is cut to 2,000, one of 500 stays.
  if (AwaitAnswer(*channel_, pending_, cseq, std::min(config_.timeoutMs, 2000), &answer) == Failure::kNone)
    gst_rtsp_message_unset(&answer);
}

// Releases local state only and sends nothing. aborted_ is left as it is, so an aborted session is
// not revived by it.
void RtspSession::Close() {
  {
    std::lock_guard<std::mutex> guard(abortLock_);
    channel_.reset();
  }
  // UdpPortPair has no destructor to close its sockets, so this comes before the streams are
  // dropped.
  for (auto& stream : streams_) stream->ports.Close();
  streams_.clear();
  pending_ = PendingFrames{};
  sessionId_.clear();
  // The RTSP default, used until a Session header names another time-out.
  sessionTimeoutSeconds_ = 60;
  getParameterListed_ = false;
  aggregateUrl_.clear();
}

}  // namespace lumora_rtsp
