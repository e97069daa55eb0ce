// The answer headers a session acts on: Session, Public and Transport.
#include <gtest/gtest.h>

#include "rtsp_headers.h"

namespace {

using lumora_rtsp::AnsweredTransport;

// The id keeps its case and loses the blanks around it, while the parameter name matches in any
// case. A time-out that is missing, zero or not a number leaves the default of 60 s, unknown
// parameters are passed over, and a header without an id is refused.
TEST(RtspHeaders, SessionIdAndTimeout) {
  const struct {
    const char* value;
    bool read;
    const char* id;
    int timeout;
  } rows[] = {
      {"12345678", true, "12345678", 60},
      {"12345678;timeout=30", true, "12345678", 30},
      {" AbC ; Timeout = 8 ", true, "AbC", 8},
      {"abc;timeout=0", true, "abc", 60},
      {"abc;timeout=x", true, "abc", 60},
      {"abc;foo=1;timeout=20", true, "abc", 20},
      {";timeout=20", false, "", 60},
      {"", false, "", 60},
  };
  for (const auto& row : rows) {
    // A new object for each row, so that a time-out read in one row can't pass for the default in
    // the next.
    lumora_rtsp::SessionHeader session;
    EXPECT_EQ(lumora_rtsp::ReadSessionHeader(row.value, session), row.read) << row.value;
    // For a refused value the id and timeout columns are not compared.
    if (!row.read) continue;
    EXPECT_EQ(session.id, row.id) << row.value;
    EXPECT_EQ(session.timeoutSeconds, row.timeout) << row.value;
  }
  lumora_rtsp::SessionHeader session;
  // A null pointer is refused like an empty value, so a caller can pass on the result of a header
  // lookup that found nothing.
  EXPECT_FALSE(lumora_rtsp::ReadSessionHeader(nullptr, session));
}

TEST(RtspHeaders, PublicMethods) {
  // The list mixes missing and extra blanks, a lower-case name and an empty item: names come out
  // trimmed and in upper case, and the gap between the two commas adds no entry.
  const auto methods = lumora_rtsp::ReadPublicMethods("OPTIONS, DESCRIBE,SETUP , get_parameter,,PLAY");
  EXPECT_EQ(methods.count("GET_PARAMETER"), 1u);
  EXPECT_EQ(methods.count("PLAY"), 1u);
  EXPECT_EQ(methods.count(""), 0u);
  EXPECT_TRUE(lumora_rtsp::ReadPublicMethods(nullptr).empty());
  EXPECT_EQ(lumora_rtsp::ReadPublicMethods("OPTIONS, DESCRIBE").count("GET_PARAMETER"), 0u);
}

// Each row gives the kind of transport and the numbers read from it. A comma separates
// alternatives and the first one counts, so the row that offers interleaved=2-3 before a UDP
// transport gives channels 2 and 3.
TEST(RtspHeaders, TransportAnswers) {
  const struct {
    const char* value;
    AnsweredTransport kind;
    // Absent values differ by type: a channel is -1, since channel 0 is valid, and a port is 0.
    // The second number is never made up from the first: interleaved=4 gives 4 and -1,
    // server_port=6970 gives 6970 and 0.
    int rtpChannel, rtcpChannel, serverRtp, serverRtcp;
  } rows[] = {
      {"RTP/AVP;unicast;client_port=5000-5001;server_port=6970-6971;ssrc=1234ABCD", AnsweredTransport::kUdp, -1, -1, 6970,
       6971},
      {"RTP/AVP/UDP;unicast;client_port=5000-5001;server_port=6970", AnsweredTransport::kUdp, -1, -1, 6970, 0},
      {"RTP/AVP;unicast;client_port=5000-5001", AnsweredTransport::kUdp, -1, -1, 0, 0},  // no server_port
      {"RTP/AVP;unicast;client_port=5000-5001;server_port=0-0", AnsweredTransport::kUdp, -1, -1, 0, 0},
      {"RTP/AVP;unicast;destination=[2001:db8::9];source=[2001:db8::1];client_port=5000-5001;server_port=7000-7001",
       AnsweredTransport::kUdp, -1, -1, 7000, 7001},
      {"RTP/AVP/TCP;unicast;interleaved=0-1", AnsweredTransport::kInterleaved, 0, 1, 0, 0},
      {"RTP/AVP/TCP;unicast;interleaved=6-7;ssrc=00000001", AnsweredTransport::kInterleaved, 6, 7, 0, 0},
      {"RTP/AVP/TCP;unicast;interleaved=4", AnsweredTransport::kInterleaved, 4, -1, 0, 0},
      {"RTP/AVP/TCP;unicast", AnsweredTransport::kInterleaved, -1, -1, 0, 0},
      {"RTP/AVP;multicast;destination=232.0.1.1;port=5000-5001;ttl=1", AnsweredTransport::kMulticast, -1, -1, 0, 0},
      {"RTP/AVP/TCP;unicast;interleaved=2-3,RTP/AVP;unicast;client_port=1-2", AnsweredTransport::kInterleaved, 2, 3, 0, 0},
      {"garbage", AnsweredTransport::kUnusable, -1, -1, 0, 0},
      {"", AnsweredTransport::kUnusable, -1, -1, 0, 0},
  };
  for (const auto& row : rows) {
    const auto answer = lumora_rtsp::ReadTransportAnswer(row.value);
    EXPECT_EQ(answer.kind, row.kind) << row.value;
    EXPECT_EQ(answer.rtpChannel, row.rtpChannel) << row.value;
    EXPECT_EQ(answer.rtcpChannel, row.rtcpChannel) << row.value;
    EXPECT_EQ(answer.serverRtpPort, row.serverRtp) << row.value;
    EXPECT_EQ(answer.serverRtcpPort, row.serverRtcp) << row.value;
  }
  EXPECT_EQ(lumora_rtsp::ReadTransportAnswer(nullptr).kind, AnsweredTransport::kUnusable);
}

}  // namespace
