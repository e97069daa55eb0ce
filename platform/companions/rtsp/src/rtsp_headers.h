// The headers of RTSP answers that the session acts on (RFC 2326 section 12).
#pragma once

#include <set>
#include <string>
#include <vector>

namespace lumora_rtsp {

// "Session: <id>[;timeout=<seconds>]" (12.37); the timeout is 60 s when absent or unusable.
struct SessionHeader {
  std::string id;
  int timeoutSeconds = 60;
};
bool ReadSessionHeader(const char* value, SessionHeader& session);

// The items of a comma-separated list, blanks and quotes around each removed, empty ones left out.
std::vector<std::string> ReadCommaList(const char* value);

// The methods of a "Public" header (12.28), upper case.
std::set<std::string> ReadPublicMethods(const char* value);

// What a SETUP answer's "Transport" header (12.39) gives.
enum class AnsweredTransport { kUnusable, kUdp, kInterleaved, kMulticast };
struct TransportAnswer {
  AnsweredTransport kind = AnsweredTransport::kUnusable;
  int rtpChannel = -1;     // interleaved: as answered, -1 when not given
  int rtcpChannel = -1;
  int serverRtpPort = 0;   // UDP: 0 when not given
  int serverRtcpPort = 0;  // UDP: 0 when not given
};
TransportAnswer ReadTransportAnswer(const char* value);

}  // namespace lumora_rtsp
