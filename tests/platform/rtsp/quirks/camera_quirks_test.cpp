// The client library (LumoraRtsp.so, through its eight calls) against the scripted camera, one
// row for each way real cameras stretch RTSP: the camera's switch, how the client is set up,
// and what must still arrive (packets per stream, whole and as sent, or the failure code; the
// keep-alive method and its spacing; where the receiver reports went). Every row also holds
// the client to what the RFCs require of it, as the camera checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "rtsp_library.h"
#include "scripted_camera.h"

namespace {

using rtsp_camera::CameraAuth;
using rtsp_camera::CameraQuirks;
using rtsp_camera::ControlLayout;
using rtsp_camera::ScriptedCamera;
using rtsp_camera::SeenRequest;
using rtsp_camera::SeenRtcp;
using rtsp_camera::SentPacket;
using rtsp_camera::ServerPorts;
using rtsp_camera::SetupTransport;
using rtsp_test::SeenPacket;

constexpr int kUdp = 0;  // transport modes of the receiver
constexpr int kUdpThenTcp = 1;
constexpr int kTcp = 2;

// Rows() fills this struct and the ones below by designated initialisers, which must follow the
// order of declaration; moving a member here breaks rows that name it. Left empty, it means UDP
// first with TCP as the fallback, and no account.
struct ClientSide {
  int mode = kUdpThenTcp;
  const char* host = nullptr;  // default: the camera's address as an IP literal
  const char* path = nullptr;  // default: the camera's path
  bool account = false;        // the camera's account (admin / secret)
  // Used only when account is true.
  const char* password = "secret";
  int timeoutSeconds = 10;
};

// kAny leaves the carriage unchecked. kUdp and kInterleaved require it of each delivered packet,
// and kInterleaved also turns on the comparison of order and completeness in CheckDelivered.
enum class Carrier { kAny, kUdp, kInterleaved };

// What one run left behind, gathered once the session is closed. The lists are held by value,
// while the camera is a reference and must outlive this struct.
struct Observed {
  const ScriptedCamera& camera;
  std::vector<SeenPacket> delivered;
  std::vector<SentPacket> sent;
  std::vector<SeenRequest> requests;
  std::vector<SeenRtcp> rtcp;
};

// The defaults describe a plain successful run. A start other than RTSP_OK skips the waiting and
// the health check, and then no packet may have been delivered.
struct Expect {
  LONG start = RTSP_OK;   // what DllRtsp_StartDelivery returns
  LONG health = RTSP_OK;  // what DllRtsp_HealthCheckDemand comes to
  size_t video = 40;      // packets that must arrive on each stream
  size_t audio = 20;
  Carrier carrier = Carrier::kAny;  // how the packets that arrived were carried
  // Null skips the check of method and spacing, but the number in keepAlives is still waited for.
  const char* keepAlive = nullptr;  // "GET_PARAMETER", "OPTIONS", "GET_PARAMETER then OPTIONS"
  int keepAlives = 0;               // at least so many after PLAY
  bool reportsAtAnnounced = false;  // receiver reports of both streams where the SETUP answer said
  double holdSeconds = 0;           // delivery kept at least so long
  double waitSeconds = 30;          // the bound of every wait
  // Runs after the common checks; an empty function is skipped.
  std::function<void(const Observed&)> more;
};

struct QuirkCase {
  const char* name;
  CameraQuirks camera;
  ClientSide client;
  Expect expect;
};

// GoogleTest prints a parameter through this operator when a test fails, so the row appears by
// name and not as a dump of its bytes.
std::ostream& operator<<(std::ostream& out, const QuirkCase& row) { return out << row.name; }

// ---- What the camera saw --------------------------------------------------------------------

std::vector<SeenRequest> Named(const std::vector<SeenRequest>& requests, const std::string& method) {
  // Keeps the order in which the camera recorded the requests; SchemeUsed relies on it when it
  // takes the last DESCRIBE.
  std::vector<SeenRequest> found;
  for (const SeenRequest& request : requests)
    if (request.method == method) found.push_back(request);
  return found;
}

// A UDP transport is written RTP/AVP or RTP/AVP/UDP and does not match. An empty header also
// counts as not TCP.
bool IsTcpTransport(const std::string& transport) { return transport.find("RTP/AVP/TCP") != std::string::npos; }

// OPTIONS and GET_PARAMETER naming a session after the last PLAY the camera answered with 200.
std::vector<SeenRequest> KeepAlives(const std::vector<SeenRequest>& requests, double* playAt) {
  std::vector<SeenRequest> found;
  *playAt = -1;
  for (const SeenRequest& request : requests) {
    if (request.method == "PLAY" && request.status == 200) {
      *playAt = request.at;
      // A later successful PLAY starts the collection afresh, so after a fallback from UDP to TCP
      // only the keep-alives of the new session count, and playAt is the start of that session.
      found.clear();
    } else if (*playAt >= 0 && (request.method == "OPTIONS" || request.method == "GET_PARAMETER") &&
               !request.Header("Session").empty()) {
      // The session is what tells a keep-alive from an OPTIONS sent merely to ask for the methods.
      found.push_back(request);
    }
  }
  return found;
}

// 201 is the RTCP packet type of a receiver report. One datagram or frame may hold several RTCP
// packets, so all its types are searched.
bool ReportsAtAnnounced(const std::vector<SeenRtcp>& rtcp, int stream) {
  for (const SeenRtcp& seen : rtcp)
    if (seen.stream == stream && seen.atAnnounced && std::count(seen.types.begin(), seen.types.end(), 201) > 0)
      return true;
  return false;
}

// The whole conversation as text for failure messages: requests with status, transport and
// authentication scheme, then events and violations.
std::string Story(const ScriptedCamera& camera) {
  std::ostringstream out;
  out << "camera at " << camera.Authority() << "\n";
  for (const SeenRequest& request : camera.Record().Requests())
    out << "  [" << request.connection << " @" << request.at << "s] " << request.method << " " << request.uri << " -> "
        << request.status << (request.Header("Transport").empty() ? "" : "  Transport: " + request.Header("Transport"))
        << (request.authScheme.empty() ? "" : "  auth " + request.authScheme) << "\n";
  for (const std::string& event : camera.Record().Events()) out << "  event: " << event << "\n";
  for (const std::string& violation : camera.Record().Violations()) out << "  VIOLATION: " << violation << "\n";
  return out.str();
}

// ---- Checks of every row --------------------------------------------------------------------

// Every packet delivered is one the camera sent, whole, on the stream and with the kind that
// its SDP order gives; over TCP nothing is lost or reordered.
void CheckDelivered(const Observed& seen, const Expect& expect) {
  // The stream is part of the key, so a packet that arrives with the right bytes on the wrong
  // stream is not found and counts as unknown. The pointers lead into seen.sent, which must not
  // change while the map is in use.
  std::map<std::pair<int, uint64_t>, const SentPacket*> sentByHash;
  for (const SentPacket& packet : seen.sent) sentByHash[{packet.stream, packet.hash}] = &packet;
  std::map<int, std::vector<uint64_t>> deliveredOrder;
  // Counted and reported once after the loop, so that a badly broken run does not print a failure
  // for each packet.
  size_t unknown = 0;
  for (const SeenPacket& packet : seen.delivered) {
    auto found = sentByHash.find({packet.streamIndex, packet.hash});
    if (found == sentByHash.end()) {
      ++unknown;
      continue;
    }
    const SentPacket& sent = *found->second;
    EXPECT_EQ(packet.length, sent.length);
    // Stream 0 is the camera's video and the other its audio.
    EXPECT_EQ(packet.mediaKind, sent.stream == 0 ? RTSP_MEDIA_VIDEO : RTSP_MEDIA_AUDIO);
    if (expect.carrier != Carrier::kAny) {
      EXPECT_EQ(sent.interleaved, expect.carrier == Carrier::kInterleaved);
    }
    deliveredOrder[packet.streamIndex].push_back(packet.hash);
  }
  EXPECT_EQ(unknown, 0u) << "packets delivered that the camera did not send on that stream";
  // UDP may drop or reorder packets, so only interleaved delivery is held to the order of sending.
  if (expect.carrier != Carrier::kInterleaved) return;
  for (const auto& [stream, hashes] : deliveredOrder) {
    std::vector<uint64_t> sentOrder;
    // Packets sent over UDP, for instance before a fallback, are left out, as they are not part of
    // the TCP sequence.
    for (const SentPacket& packet : seen.sent)
      if (packet.stream == stream && packet.interleaved) sentOrder.push_back(packet.hash);
    // The camera may have sent more than was delivered by the time of the stop, so the delivered
    // list must be a prefix of the sent one: with 50 sent and 42 delivered, the first 42 must
    // match, and a single gap shifts the rest and fails. This assertion also keeps std::equal
    // below, which is given no end for its second range, from reading past sentOrder.
    ASSERT_LE(hashes.size(), sentOrder.size());
    EXPECT_TRUE(std::equal(hashes.begin(), hashes.end(), sentOrder.begin()))
        << "stream " << stream << ": over TCP the packets arrive all and in order";
  }
}

void CheckKeepAlives(const Observed& seen, const Expect& expect, const CameraQuirks& camera) {
  double playAt = 0;
  const std::vector<SeenRequest> keepAlives = KeepAlives(seen.requests, &playAt);
  ASSERT_GE(static_cast<int>(keepAlives.size()), expect.keepAlives);
  const std::string rule = expect.keepAlive;
  for (size_t i = 0; i < keepAlives.size(); ++i) {
    // With the combined rule only the first keep-alive may be GET_PARAMETER; after its refusal
    // each later one must be OPTIONS.
    const std::string wanted = rule == "GET_PARAMETER then OPTIONS" ? (i == 0 ? "GET_PARAMETER" : "OPTIONS") : rule;
    EXPECT_EQ(keepAlives[i].method, wanted) << "keep-alive " << i;
  }
  // Half the session's time-out: not much sooner, and well before the camera drops it.
  const double timeout = camera.timeoutInSession ? camera.sessionTimeout : 60.0;
  // The first gap is measured from PLAY, the others from the keep-alive before. With a time-out of
  // 4 s each gap must lie between 1.0 and 3.4 s, around the intended 2 s.
  double last = playAt;
  for (const SeenRequest& request : keepAlives) {
    EXPECT_GE(request.at - last, 0.25 * timeout) << "keep-alives more often than the time-out asks";
    EXPECT_LE(request.at - last, 0.85 * timeout) << "a keep-alive that leaves the session close to its time-out";
    last = request.at;
  }
}

// Checks each SETUP, whether or not the camera accepted it. In the mode kUdpThenTcp both
// transports pass.
void CheckTransportsAsked(const Observed& seen, int mode) {
  for (const SeenRequest& setup : Named(seen.requests, "SETUP")) {
    const bool tcp = IsTcpTransport(setup.Header("Transport"));
    EXPECT_FALSE(mode == kUdp && tcp) << "TCP asked in the UDP-only mode";
    EXPECT_FALSE(mode == kTcp && !tcp) << "UDP asked in the TCP-only mode";
  }
}

// ---- Row-specific checks --------------------------------------------------------------------

void FellBackToTcp(const Observed& seen) {
  bool udpAsked = false;
  bool tcpAfter = false;
  for (const SeenRequest& request : seen.requests) {
    if (request.method != "SETUP") continue;
    const bool tcp = IsTcpTransport(request.Header("Transport"));
    // The status of the UDP request is not looked at, so this holds both for a camera that refuses
    // UDP and for one that accepts it and then sends nothing. The TCP SETUP must come later and be
    // answered with 200.
    udpAsked = udpAsked || !tcp;
    tcpAfter = tcpAfter || (tcp && udpAsked && request.status == 200);
  }
  EXPECT_TRUE(tcpAfter) << "a session over TCP interleaved after UDP was asked";
}

void OnlyDigest(const Observed& seen) {
  int authorised = 0;
  for (const SeenRequest& request : seen.requests) {
    // Requests without credentials are passed over, such as the first one, sent before the camera
    // has asked for any. The count checked at the end keeps the test from passing when no request
    // carried credentials at all.
    if (request.authScheme.empty()) continue;
    ++authorised;
    EXPECT_EQ(request.authScheme, "Digest") << request.method << ": Digest is preferred to Basic";
  }
  EXPECT_GT(authorised, 0);
}

void SchemeUsed(const Observed& seen, const std::string& scheme) {
  const std::vector<SeenRequest> describes = Named(seen.requests, "DESCRIBE");
  ASSERT_FALSE(describes.empty());
  // The last DESCRIBE is the one that counts, since an earlier one may have been answered with
  // 401.
  EXPECT_EQ(describes.back().authScheme, scheme);
  EXPECT_EQ(describes.back().status, 200);
}

void StaleRenewed(const Observed& seen) { EXPECT_TRUE(seen.camera.StaleNonceRenewed()); }

void ReconnectedAfter401(const Observed& seen) {
  EXPECT_GE(seen.camera.Connections(), 2);
  bool refused = false;
  bool later = false;
  for (const SeenRequest& request : seen.requests) {
    // Connections are numbered from 1. The 401 has to fall on the first and the successful
    // DESCRIBE on a later one, so a retry on the old connection does not satisfy the check.
    if (request.status == 401 && request.connection == 1) refused = true;
    if (request.method == "DESCRIBE" && request.status == 200 && request.connection > 1) later = true;
  }
  EXPECT_TRUE(refused && later) << "401 on the first connection, DESCRIBE answered on a new one";
}

void EarlyPacketsKept(const Observed& seen) {
  std::set<uint64_t> delivered;
  for (const SeenPacket& packet : seen.delivered) delivered.insert(packet.hash);
  int early = 0;
  for (const SentPacket& packet : seen.sent) {
    // The camera marks the packets that it sent ahead of its PLAY answer; each of them must have
    // reached the listener, over UDP as well.
    if (!packet.beforePlayAnswer) continue;
    ++early;
    EXPECT_EQ(delivered.count(packet.hash), 1u) << "packet " << packet.seq << " sent before the PLAY answer";
  }
  // Matches framesBeforePlayAnswer = 10 in the rows that use this check, so the two numbers have
  // to change together. It also shows that the camera really sent early packets.
  EXPECT_EQ(early, 10);
}

void ServerRequestsAnswered(const Observed& seen) {
  const std::vector<rtsp_camera::ClientAnswer> answers = seen.camera.Record().Answers();
  for (int cseq = 1; cseq <= 3; ++cseq) {
    int count = 0;
    for (const auto& answer : answers)
      if (answer.cseq == cseq) {
        ++count;
        // RFC 2326 section 7.1.1: a 2xx, or 405/451/454/455/501 for what the client will not do.
        EXPECT_TRUE(answer.status == 200 || answer.status == 405 || answer.status == 451 || answer.status == 454 ||
                    answer.status == 455 || answer.status == 501)
            << answer.method << " answered " << answer.status;
      }
    // Exactly one answer: none means that a request was ignored, two that it was answered twice.
    EXPECT_EQ(count, 1) << "one answer to the camera's request with CSeq " << cseq;
  }
  // Packets sent after the requests arrived too (CheckDelivered holds their order).
  size_t after = 0;
  for (const SeenPacket& packet : seen.delivered) after += packet.streamIndex == 0 ? 1 : 0;
  EXPECT_GT(after, 30u);
}

void BigFrameWhole(const Observed& seen) {
  uint64_t big = 0;
  for (const SentPacket& packet : seen.sent)
    if (packet.length == 65535) big = packet.hash;
  // Zero stands for no such packet sent, which would make the search below meaningless.
  ASSERT_NE(big, 0u);
  bool arrived = false;
  for (const SeenPacket& packet : seen.delivered) arrived = arrived || (packet.hash == big && packet.length == 65535);
  EXPECT_TRUE(arrived) << "the 65,535-byte packet arrives whole";
}

// With only application media in the SDP the client has to give up after DESCRIBE, before it sets
// up any stream.
void NoSetup(const Observed& seen) { EXPECT_TRUE(Named(seen.requests, "SETUP").empty()); }

void NewSsrcDelivered(const Observed& seen) {
  std::map<uint64_t, uint32_t> ssrcOf;
  std::vector<uint32_t> videoSsrcs;
  for (const SentPacket& packet : seen.sent) {
    if (packet.stream != 0) continue;
    // Delivered packets carry no SSRC in the recorder's fields used here, so it is looked up by
    // hash in what the camera sent.
    ssrcOf[packet.hash] = packet.ssrc;
    if (std::find(videoSsrcs.begin(), videoSsrcs.end(), packet.ssrc) == videoSsrcs.end())
      videoSsrcs.push_back(packet.ssrc);
  }
  // The list is in order of first appearance, so index 1 is the source after the change. The rows
  // wait for 60 video packets, so that enough of them come behind the change.
  ASSERT_EQ(videoSsrcs.size(), 2u);
  size_t afterChange = 0;
  for (const SeenPacket& packet : seen.delivered)
    if (packet.streamIndex == 0 && ssrcOf[packet.hash] == videoSsrcs[1]) ++afterChange;
  EXPECT_GE(afterChange, 20u) << "video goes on after its SSRC changed";
}

void DefaultTimeoutKeepAlive(const Observed& seen) {
  double playAt = 0;
  const std::vector<SeenRequest> keepAlives = KeepAlives(seen.requests, &playAt);
  ASSERT_FALSE(keepAlives.empty());
  // 60 s when the Session header gives none (RFC 2326 section 12.37): half of it.
  EXPECT_GE(keepAlives.front().at - playAt, 20.0);
  EXPECT_LE(keepAlives.front().at - playAt, 45.0);
}

void ReportsNameSentSources(const Observed& seen) {
  for (int stream = 0; stream < 2; ++stream) {
    // The sources are taken from the packets themselves. A client that reported on the SSRC of the
    // SETUP answer, where that differs from the stream, would name one that is not in this set.
    std::set<uint32_t> sources;
    for (const SentPacket& packet : seen.sent)
      if (packet.stream == stream) sources.insert(packet.ssrc);
    for (const SeenRtcp& rtcp : seen.rtcp)
      for (uint32_t ssrc : rtcp.reportedSsrcs) {
        // Reports of the other stream pass here and are checked in their own turn of the outer
        // loop.
        EXPECT_TRUE(rtcp.stream != stream || sources.count(ssrc) == 1) << "a report block on a source never heard";
      }
  }
}

// ---- The table ------------------------------------------------------------------------------

std::vector<QuirkCase> Rows() {
  // Client settings shared by many rows. A row with {} for its client uses the defaults, UDP first
  // and then TCP, which the fallback rows need.
  const ClientSide tcp{.mode = kTcp};
  const ClientSide udp{.mode = kUdp};
  const ClientSide account{.account = true};
  // Asks for interleaved delivery and for the order of requests that led to it; for rows in which
  // UDP is tried and cannot work.
  const Expect fallback{.carrier = Carrier::kInterleaved, .more = FellBackToTcp};
  // Each row is name, camera, client and expectation. The times hang together: with sessionTimeout
  // = 4 a keep-alive is due about every 2 s, so three of them fit into holdSeconds = 7, and 7 s is
  // also longer than the session would last without them. The default of 60 s puts the first
  // keep-alive near 30 s, hence waitSeconds = 55. The rows without RTCP hold for 8 s against a
  // client time-out of 3 s, so a client that counted missing reports as silence would fail.
  return {
      // Keep-alive.
      {"KeepAliveByGetParameterWhenPublicListsIt",
       {.sessionTimeout = 4},
       udp,
       {.keepAlive = "GET_PARAMETER", .keepAlives = 3, .holdSeconds = 7}},
      {"KeepAliveOverTcpBetweenFrames",
       {.sessionTimeout = 4},
       tcp,
       {.carrier = Carrier::kInterleaved, .keepAlive = "GET_PARAMETER", .keepAlives = 3, .holdSeconds = 7}},
      {"KeepAliveByOptionsWhenPublicLacksGetParameter",
       {.sessionTimeout = 4, .getParameterInPublic = false},
       udp,
       {.keepAlive = "OPTIONS", .keepAlives = 3, .holdSeconds = 7}},
      {"KeepAliveByOptionsOnceGetParameterFails",
       {.sessionTimeout = 4, .getParameterStatus = 405},
       udp,
       {.keepAlive = "GET_PARAMETER then OPTIONS", .keepAlives = 3, .holdSeconds = 7}},
      {"KeepAliveAnswerWithOtherCseqIgnored",
       {.sessionTimeout = 4, .keepAliveWrongCseq = true},
       udp,
       {.keepAlive = "GET_PARAMETER", .keepAlives = 3, .holdSeconds = 9}},
      {"StrayAnswersWithTheLastCseqIgnored", {.staleAnswerFirst = true}, udp, {}},
      {"KeepAliveAtHalfOfTheDefaultSixtySeconds",
       {.timeoutInSession = false},
       udp,
       {.keepAlive = "GET_PARAMETER", .keepAlives = 1, .waitSeconds = 55, .more = DefaultTimeoutKeepAlive}},

      // Authentication.
      {"BasicAccount",
       {.auth = CameraAuth::kBasic},
       account,
       {.more = [](const Observed& s) { SchemeUsed(s, "Basic"); }}},
      {"DigestWithoutQop",
       {.auth = CameraAuth::kDigest},
       account,
       {.more = [](const Observed& s) { SchemeUsed(s, "Digest"); }}},
      {"DigestWithQopAuth",
       {.sessionTimeout = 4, .auth = CameraAuth::kDigestQop},
       account,
       {.keepAlive = "GET_PARAMETER", .keepAlives = 2, .more = [](const Observed& s) { SchemeUsed(s, "Digest"); }}},
      {"DigestOpaqueReturned", {.auth = CameraAuth::kDigestQop, .opaque = true}, account, {}},
      {"DigestWithoutQopOpaqueReturned", {.auth = CameraAuth::kDigest, .opaque = true}, account, {}},
      {"StaleNonceAtPlayRenewed",
       {.auth = CameraAuth::kDigestQop, .staleNonceOn = "PLAY"},
       account,
       {.more = StaleRenewed}},
      {"StaleNonceAtKeepAliveRenewed",
       {.sessionTimeout = 4, .auth = CameraAuth::kDigestQop, .staleNonceOn = "GET_PARAMETER"},
       account,
       {.keepAlives = 3, .holdSeconds = 7, .more = StaleRenewed}},
      {"DigestPreferredWhenOfferedFirst", {.auth = CameraAuth::kDigestThenBasic}, account, {.more = OnlyDigest}},
      {"DigestPreferredWhenOfferedAfterBasic", {.auth = CameraAuth::kBasicThenDigest}, account, {.more = OnlyDigest}},
      {"CameraClosingAfterIts401",
       {.auth = CameraAuth::kDigestQop, .closeAfter401 = true},
       account,
       {.more = ReconnectedAfter401}},
      {"CameraClosingAfterIts401OverTcp",
       {.auth = CameraAuth::kBasic, .closeAfter401 = true},
       {.mode = kTcp, .account = true},
       {.carrier = Carrier::kInterleaved, .more = ReconnectedAfter401}},
      {"WrongPasswordRefused",
       {.auth = CameraAuth::kDigestQop},
       {.account = true, .password = "wrong"},
       {.start = RTSP_E_UNAUTHORIZED}},
      {"NoAccountForAnAskingCamera", {.auth = CameraAuth::kBasic}, {}, {.start = RTSP_E_UNAUTHORIZED}},

      // Transport.
      {"NoRtpOverUdpFallsBackToTcp", {.silentOverUdp = true}, {}, fallback},
      {"NoRtpOverUdpOnlyTimesOut",
       {.silentOverUdp = true},
       {.mode = kUdp, .timeoutSeconds = 4},
       {.health = RTSP_E_TIMED_OUT, .video = 0, .audio = 0}},
      {"TcpAnswerToUdpFollowed",
       {.setupTransport = SetupTransport::kInterleavedForUdp},
       {},
       {.carrier = Carrier::kInterleaved}},
      {"TcpAnswerToUdpRefusedInUdpMode",
       {.setupTransport = SetupTransport::kInterleavedForUdp},
       udp,
       {.start = RTSP_E_BAD_ANSWER}},
      {"UdpAnswerToTcpRefusedInTcpMode",
       {.setupTransport = SetupTransport::kUdpForInterleaved},
       tcp,
       {.start = RTSP_E_BAD_ANSWER}},
      {"UdpRefusedFallsBackToTcp", {.setupTransport = SetupTransport::kRefuseUdp}, {}, fallback},
      {"UdpRefusedInUdpMode", {.setupTransport = SetupTransport::kRefuseUdp}, udp, {.start = RTSP_E_REFUSED}},
      {"MissingServerPortFallsBackToTcp", {.serverPorts = ServerPorts::kMissing}, {}, fallback},
      {"ZeroServerPortFallsBackToTcp", {.serverPorts = ServerPorts::kZero}, {}, fallback},
      {"MissingServerPortInUdpMode", {.serverPorts = ServerPorts::kMissing}, udp, {.start = RTSP_E_BAD_ANSWER}},

      // Interleaved data.
      {"ChannelsOfTheAnswerFollowed",
       {.otherChannels = true},
       tcp,
       {.carrier = Carrier::kInterleaved, .reportsAtAnnounced = true}},
      {"FramesOnOtherChannelsSkipped", {.framesOnUnknownChannel = true}, tcp, {.carrier = Carrier::kInterleaved}},
      {"DataBeforeThePlayAnswerKept",
       {.framesBeforePlayAnswer = 10},
       tcp,
       {.carrier = Carrier::kInterleaved, .more = EarlyPacketsKept}},
      {"UdpDataBeforeThePlayAnswerKept",
       {.framesBeforePlayAnswer = 10},
       udp,
       {.carrier = Carrier::kUdp, .more = EarlyPacketsKept}},
      {"ServerRequestsBetweenFramesAnswered",
       {.serverRequests = true},
       tcp,
       {.carrier = Carrier::kInterleaved, .more = ServerRequestsAnswered}},
      {"ServerRequestsDuringUdpAnswered",
       {.serverRequests = true},
       udp,
       {.carrier = Carrier::kUdp, .more = ServerRequestsAnswered}},
      {"FrameOf65535Bytes", {.bigFrame = true}, tcp, {.carrier = Carrier::kInterleaved, .more = BigFrameWhole}},

      // Control URLs.
      {"ControlJoinedWithContentBase", {.controls = ControlLayout::kContentBase}, udp, {}},
      {"ControlJoinedWithContentLocation", {.controls = ControlLayout::kContentLocation}, udp, {}},
      {"ControlJoinedWithTheRequestUrl", {.controls = ControlLayout::kRequestUrl}, udp, {}},
      {"AbsoluteControls", {.controls = ControlLayout::kAbsolute}, udp, {}},
      {"AggregateControlStar", {.controls = ControlLayout::kAggregateStar}, udp, {}},
      {"ContentBaseWithoutTrailingSlash", {.controls = ControlLayout::kBaseWithoutSlash}, udp, {}},
      {"ContentBaseWithQuery",
       {.path = "/cam/realmonitor?channel=1&subtype=0", .controls = ControlLayout::kBaseWithQuery},
       udp,
       {}},
      {"RelativeContentBase", {.controls = ControlLayout::kRelativeContentBase}, tcp, {}},

      // IPv6 hosts.
      {"Ipv6HostOverUdp", {.ipv6 = true}, {.mode = kUdp, .host = "::1"}, {.carrier = Carrier::kUdp}},
      {"Ipv6HostInBracketsOverTcp",
       {.ipv6 = true},
       {.mode = kTcp, .host = "[::1]"},
       {.carrier = Carrier::kInterleaved}},
      {"Ipv6HostWithZone", {.ipv6 = true}, {.mode = kUdp, .host = "::1%1"}, {.carrier = Carrier::kUdp}},
      {"Ipv6HostInBracketsWithZone",
       {.ipv6 = true},
       {.mode = kTcp, .host = "[::1%1]"},
       {.carrier = Carrier::kInterleaved}},

      // SDP.
      {"SdpWithoutOrigin", {.noOrigin = true}, udp, {}},
      {"FmtpKeyWithoutValue", {.fmtpBareKey = true}, udp, {}},
      {"FmtpTrailingSemicolon", {.fmtpTrailingSemicolon = true}, udp, {}},
      {"AttributesOfAnotherPayloadType", {.foreignPayloadAttributes = true}, udp, {}},
      {"ApplicationMediaSkipped", {.applicationMedia = true}, udp, {}},
      {"NoAudioOrVideoLeft", {.onlyApplication = true}, udp, {.start = RTSP_E_BAD_ANSWER, .more = NoSetup}},

      // RTCP.
      {"ReportsToTheSecondServerPort",
       {.serverPorts = ServerPorts::kSpread},
       udp,
       {.reportsAtAnnounced = true, .more = ReportsNameSentSources}},
      {"ReportsToRtpPlusOneForOneServerPort",
       {.serverPorts = ServerPorts::kSingle},
       udp,
       {.reportsAtAnnounced = true, .more = ReportsNameSentSources}},
      {"ReportsToTheServerPortPair", {}, udp, {.reportsAtAnnounced = true, .more = ReportsNameSentSources}},
      {"CameraWithoutRtcpNeverTimesOut",
       {.sendRtcp = false},
       {.mode = kUdp, .timeoutSeconds = 3},
       {.reportsAtAnnounced = true, .holdSeconds = 8}},
      {"CameraWithoutRtcpOverTcp",
       {.sendRtcp = false},
       {.mode = kTcp, .timeoutSeconds = 3},
       {.carrier = Carrier::kInterleaved, .holdSeconds = 8}},
      {"SetupSsrcDifferingFromTheStream", {.setupSsrcDiffers = true}, udp, {.more = ReportsNameSentSources}},
      {"SetupSsrcDifferingOverTcp", {.setupSsrcDiffers = true}, tcp, {.carrier = Carrier::kInterleaved}},
      {"SsrcChangingMidStream", {.ssrcChangeAfter = 30}, udp, {.video = 60, .more = NewSsrcDelivered}},
      {"SsrcChangingMidStreamOverTcp",
       {.ssrcChangeAfter = 30},
       tcp,
       {.video = 60, .carrier = Carrier::kInterleaved, .more = NewSsrcDelivered}},
  };
}

// ---- The run --------------------------------------------------------------------------------

class CameraQuirkTest : public ::testing::TestWithParam<QuirkCase> {};

// Runs one row from start to finish: start the camera, drive the library through its calls, wait
// until all that the row expects has arrived, close the session, and only then judge what both
// sides recorded.
TEST_P(CameraQuirkTest, WhatMustArriveArrives) {
  const QuirkCase& row = GetParam();
  const Expect& expect = row.expect;
  ScriptedCamera camera(row.camera, "admin", "secret");
  ASSERT_TRUE(camera.Ready()) << "camera or its media (" << LUMORA_CAMERA_MEDIA << ") missing";
  rtsp_test::RtspLibrary library;
  ASSERT_TRUE(library.Loaded());
  rtsp_test::PacketRecorder recorder;
  // The row's own host wins, since the IPv6 rows test different spellings of it; otherwise the
  // loopback address of the camera's family is used.
  const std::string host = row.client.host != nullptr ? row.client.host : row.camera.ipv6 ? "::1" : "127.0.0.1";
  rtsp_test::ReceiverBlocks blocks(host, camera.Port(), row.client.path != nullptr ? row.client.path : row.camera.path,
                                   row.client.mode, row.client.timeoutSeconds);
  // Without this call the library has no account, which the row NoAccountForAnAskingCamera needs
  // for its refusal.
  if (row.client.account) blocks.SetAccount("admin", row.client.password);

  LONG session = 0;
  ASSERT_EQ(library.Initialize(&session), RTSP_OK);
  // The listener is set before StartDelivery, so that packets sent ahead of the PLAY answer can
  // already be recorded.
  ASSERT_EQ(library.SetCallbackListener(&session, &rtsp_test::PacketRecorder::Callback, &recorder), RTSP_OK);
  ASSERT_EQ(library.SetConfigExt(&session, &blocks.block1, &blocks.block2, &blocks.block3), RTSP_OK);
  const LONG started = library.StartDelivery(&session, &blocks.delivery1, &blocks.delivery2);
  // Not an ASSERT, so that a wrong result still reaches StopDelivery, Finalize and the checks that
  // explain it.
  EXPECT_EQ(started, expect.start) << Story(camera);
  LONG health = RTSP_OK;
  if (started == RTSP_OK) {
    const double begin = camera.Record().Now();
    // Evaluated again and again by WaitFor, each time from fresh copies of the records, until all
    // conditions hold at the same moment.
    auto arrived = [&] {
      size_t counts[2] = {0, 0};
      for (const SeenPacket& packet : recorder.Packets())
        if (packet.streamIndex >= 0 && packet.streamIndex < 2) ++counts[packet.streamIndex];
      double playAt = 0;
      // Keep-alives count from the last successful PLAY, so the number can fall back to zero when
      // the client changes its transport.
      const bool keptAlive =
          static_cast<int>(KeepAlives(camera.Record().Requests(), &playAt).size()) >= expect.keepAlives;
      const std::vector<SeenRtcp> rtcp = camera.Record().Rtcp();
      const bool reported = !expect.reportsAtAnnounced || (ReportsAtAnnounced(rtcp, 0) && ReportsAtAnnounced(rtcp, 1));
      // The hold time keeps the session open even when the packets have long arrived. A row that
      // expects none, with video and audio at 0, passes here at once and does its waiting in the
      // health check below.
      return counts[0] >= expect.video && counts[1] >= expect.audio && keptAlive && reported &&
             camera.Record().Now() - begin >= expect.holdSeconds;
    };
    // The hold time is added to the bound: a row with holdSeconds = 7 and the default waitSeconds
    // has 37 s in all.
    EXPECT_TRUE(rtsp_test::WaitFor(arrived, expect.holdSeconds + expect.waitSeconds))
        << "packets " << recorder.Packets().size() << "\n"
        << Story(camera);
    // An expected failure takes time to show, so the health is polled until it is no longer
    // RTSP_OK. An expected RTSP_OK is asked for once, after the wait, when a false time-out would
    // already have struck.
    if (expect.health != RTSP_OK)
      rtsp_test::WaitFor([&] { return (health = library.HealthCheckDemand(&session)) != RTSP_OK; }, expect.waitSeconds);
    else
      health = library.HealthCheckDemand(&session);
    EXPECT_EQ(health, expect.health) << Story(camera);
  }
  // Called after a failed start as well: both must succeed then too, and Finalize must set the
  // handle back to 0.
  EXPECT_EQ(library.StopDelivery(&session), RTSP_OK);
  EXPECT_EQ(library.Finalize(&session), RTSP_OK);
  EXPECT_EQ(session, 0);

  // Braced initialisers are evaluated from left to right, so the delivered packets are copied
  // before the sent ones. Whatever the camera still sends in between only lengthens the sent list,
  // which CheckDelivered allows.
  const Observed seen{camera, recorder.Packets(), camera.Record().Sent(), camera.Record().Requests(),
                      camera.Record().Rtcp()};
  EXPECT_TRUE(camera.Record().Violations().empty()) << Story(camera);
  // A session that the camera let lapse is found by the word "expired" in its events, so that
  // wording must stay as the camera writes it.
  for (const std::string& event : camera.Record().Events())
    EXPECT_EQ(event.find("expired"), std::string::npos) << "the camera dropped a session: " << event;
  CheckTransportsAsked(seen, row.client.mode);
  EXPECT_TRUE(started == RTSP_OK || seen.delivered.empty());
  // A fatal assertion in one of these helpers leaves only that helper, so the checks after it
  // still run.
  CheckDelivered(seen, expect);
  if (expect.keepAlive != nullptr) CheckKeepAlives(seen, expect, row.camera);
  if (expect.more) expect.more(seen);
  // Prints the conversation once more for failures from the helpers, whose own messages do not
  // contain it.
  if (HasFailure()) std::cerr << Story(camera);
}

INSTANTIATE_TEST_SUITE_P(Cameras, CameraQuirkTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<QuirkCase>& info) { return std::string(info.param.name); });

}  // namespace
