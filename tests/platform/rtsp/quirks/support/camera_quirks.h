// The switches of the scripted RTSP camera: each one a way in which real cameras stretch
// RTSP 1.0 (RFC 2326), SDP (RFC 4566), Digest (RFC 2617) or RTP/RTCP (RFC 3550). The defaults
// are a camera that keeps to the RFCs: H.264 (payload type 96) and mu-law (0) in that order,
// Content-Base with relative track controls, a 60 s session time-out that it enforces, RTCP
// sender reports every second.
#pragma once

#include <string>

namespace rtsp_camera {

enum class CameraAuth {
  kNone,
  kBasic,
  kDigest,           // RFC 2069 form: no qop
  kDigestQop,        // RFC 2617 qop="auth": nc and cnonce checked
  kDigestThenBasic,  // two WWW-Authenticate headers, Digest first
  kBasicThenDigest,  // two WWW-Authenticate headers, Basic first
};

// What the SETUP answer's Transport gives.
enum class SetupTransport {
  kAsAsked,
  kInterleavedForUdp,  // UDP asked, TCP interleaved given (on the RTSP connection)
  kUdpForInterleaved,  // TCP interleaved asked, UDP given
  kRefuseUdp,          // 461 Unsupported Transport to every UDP transport
};

// The server_port parameter of a UDP SETUP answer.
enum class ServerPorts {
  kPair,     // server_port=P-P+1
  kSpread,   // server_port=P-Q with Q not P+1: RTCP belongs on Q
  kSingle,   // server_port=P: RTCP belongs on P+1
  kMissing,  // no server_port
  kZero,     // server_port=0-0
};

// Where the control URLs of the SDP point and which headers of the DESCRIBE answer say the base.
enum class ControlLayout {
  kContentBase,          // Content-Base rtsp://H/live/, tracks "trackID=1", "trackID=2"
  kContentLocation,      // no Content-Base; Content-Location rtsp://H/located/
  kRequestUrl,           // neither header: the request URL is the base
  kAbsolute,             // absolute track URLs and an absolute session control elsewhere
  kAggregateStar,        // session-level "a=control:*": the aggregate URL is the base itself
  kBaseWithoutSlash,     // Content-Base rtsp://H/live.sdp (tracks joined with a '/')
  kBaseWithQuery,        // Content-Base rtsp://H/cam/realmonitor?channel=1&subtype=0/
  kRelativeContentBase,  // Content-Base /relative/base/ (resolved against the request URL)
};

struct CameraQuirks {
  // Where the camera listens: 127.0.0.1, or ::1.
  bool ipv6 = false;
  // The path (with query) of the URL the camera describes; other DESCRIBE URLs get 404.
  std::string path = "/live";

  // Keep-alive (RFC 2326 section 12.37): the camera drops a session that no request names
  // for `sessionTimeout` seconds, said in the Session header unless `timeoutInSession` is
  // false (then the RFC's default of 60 s holds).
  int sessionTimeout = 60;
  bool timeoutInSession = true;
  bool getParameterInPublic = true;  // false: GET_PARAMETER is not listed and gets 501
  int getParameterStatus = 200;      // the answer to a GET_PARAMETER with a session
  bool keepAliveWrongCseq = false;   // keep-alive answers carry another CSeq than asked
  bool staleAnswerFirst = false;     // every answer follows a stray copy with the last CSeq

  // Authentication of every request but OPTIONS.
  CameraAuth auth = CameraAuth::kNone;
  bool opaque = false;         // the Digest challenge has an opaque to be returned
  std::string staleNonceOn;    // first authorised request of this method: 401 stale=true
  bool closeAfter401 = false;  // the connection is closed after each 401

  // Transport.
  bool silentOverUdp = false;  // UDP sessions are set up and played but get no RTP or RTCP
  SetupTransport setupTransport = SetupTransport::kAsAsked;
  ServerPorts serverPorts = ServerPorts::kPair;

  // Interleaved data (RFC 2326 section 10.12).
  bool otherChannels = false;           // channels 2i and 2i+1 given whatever was asked
  bool framesOnUnknownChannel = false;  // RTP-like frames on a channel no SETUP gave
  int framesBeforePlayAnswer = 0;       // media sent before the PLAY answer
  bool serverRequests = false;          // OPTIONS, GET_PARAMETER, ANNOUNCE to the client
  bool bigFrame = false;                // one 65,535-byte mu-law packet early in the stream

  ControlLayout controls = ControlLayout::kContentBase;

  // SDP.
  bool noOrigin = false;                  // no o= line
  bool fmtpBareKey = false;               // a key without value in the H.264 fmtp
  bool fmtpTrailingSemicolon = false;     // the H.264 fmtp ends with ';'
  bool foreignPayloadAttributes = false;  // rtpmap and fmtp for a payload type not in m=
  bool applicationMedia = false;          // an m=application (ONVIF metadata) before the video
  bool onlyApplication = false;           // no audio or video media at all

  // RTP and RTCP.
  bool sendRtcp = true;           // a sender report per stream every second
  bool setupSsrcDiffers = false;  // the SETUP answer's ssrc= is not the stream's
  int ssrcChangeAfter = 0;        // > 0: the video SSRC (and sequence) restart after so many packets
};

}  // namespace rtsp_camera
