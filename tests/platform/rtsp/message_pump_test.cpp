// Reading a server's byte stream: '$' frames around answers, answers to other requests, and
// the server's own requests answered by RFC 2326's rules.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "message_pump.h"
#include "server_bytes.h"

namespace {

using lumora_rtsp::Failure;

// Copies each payload into a string, so that the checks after the wait do not depend on how long
// the buffer handed to OnFrame stays valid.
struct Frames final : lumora_rtsp::FrameSink {
  void OnFrame(int channel, const uint8_t* data, size_t size) override {
    seen.push_back({channel, std::string(reinterpret_cast<const char*>(data), size)});
  }
  std::vector<std::pair<int, std::string>> seen;
};

// Builds an interleaved frame: '$', one channel byte, the length as two bytes with the high one
// first, then the payload. The 9 bytes of "early-rtp" give the length bytes 0 and 9. A payload may
// have at most 65535 bytes, since higher bits of the size are cut off.
std::string Frame(int channel, const std::string& payload) {
  return std::string("$") + static_cast<char>(channel) + static_cast<char>(payload.size() >> 8) +
         static_cast<char>(payload.size() & 0xff) + payload;
}

class ServerStream : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(bytes_.Channel(), nullptr); }

  void Send(const std::string& text) { ASSERT_TRUE(bytes_.Write(text.data(), text.size())); }

  // What the library wrote back, after the OPTIONS it opened with.
  std::string ReadAnswers() {
    std::string text;
    pollfd fd{bytes_.ServerSocket(), POLLIN, 0};
    // Reads until the socket has been quiet for 200 ms, so an answer that arrives in several
    // pieces is joined, and each call lasts at least that long.
    while (poll(&fd, 1, 200) > 0) {
      char buffer[4096];
      const ssize_t got = read(bytes_.ServerSocket(), buffer, sizeof buffer);
      if (got <= 0) break;
      text.append(buffer, static_cast<size_t>(got));
    }
    // Only text that begins with the opening OPTIONS loses its first message, up to and including
    // the blank line (the four bytes of the terminator). Later calls find answers alone and return
    // them whole.
    const size_t end_of_options = text.find("OPTIONS ") == 0 ? text.find("\r\n\r\n") : std::string::npos;
    return end_of_options == std::string::npos ? text : text.substr(end_of_options + 4);
  }

  ServerBytes bytes_;
  // Bound from bytes_, so bytes_ has to stay declared before it: members are initialised in the
  // order of declaration.
  lumora_rtsp::RtspChannel& channel_ = *bytes_.Channel();
  Frames frames_;
};

TEST_F(ServerStream, FramesAndOtherAnswersBeforeTheAnswerAwaited) {
  // The largest payload that the two length bytes can express.
  const std::string big(65535, 'x');
  Send(Frame(0, "early-rtp") + "RTSP/1.0 200 OK\r\nCSeq: 1\r\n\r\n" + Frame(7, "other") + Frame(1, big) +
       "RTSP/1.0 200 OK\r\nCSeq: 2\r\nSession: abc\r\nContent-Length: 5\r\n\r\nv=0\r\n" + Frame(0, "late"));
  GstRTSPMessage answer{};
  ASSERT_EQ(lumora_rtsp::AwaitAnswer(channel_, frames_, 2, 5000, &answer), Failure::kNone);
  EXPECT_EQ(lumora_rtsp::CSeqOf(&answer), 2);
  EXPECT_EQ(lumora_rtsp::HeaderOf(&answer, GST_RTSP_HDR_SESSION), "abc");
  gst_rtsp_message_unset(&answer);
  ASSERT_EQ(frames_.seen.size(), 3u);  // the frame behind the answer is still unread
  EXPECT_EQ(frames_.seen[0], std::make_pair(0, std::string("early-rtp")));
  EXPECT_EQ(frames_.seen[1], std::make_pair(7, std::string("other")));
  EXPECT_EQ(frames_.seen[2].second.size(), 65535u);
}

// GStreamer's parser refuses an answer without a CSeq or with one never sent; the answer
// awaited behind them is still found, and an answer to an older request is passed over.
TEST_F(ServerStream, AnswersOfOtherRequestsArePassedOver) {
  Send("RTSP/1.0 200 OK\r\nSession: x\r\n\r\nRTSP/1.0 200 OK\r\nCSeq: 9\r\nContent-Length: 3\r\n\r\nabc"
       "RTSP/1.0 200 OK\r\nCSeq: 1\r\n\r\nRTSP/1.0 404 Not Found\r\nCSeq: 2\r\n\r\n");
  GstRTSPMessage answer{};
  ASSERT_EQ(lumora_rtsp::AwaitAnswer(channel_, frames_, 2, 5000, &answer), Failure::kNone);
  GstRTSPStatusCode code = GST_RTSP_STS_INVALID;
  gst_rtsp_message_parse_response(&answer, &code, nullptr, nullptr);
  EXPECT_EQ(code, GST_RTSP_STS_NOT_FOUND);
  gst_rtsp_message_unset(&answer);
  // The answer with CSeq 2 was consumed by the first wait and is not kept, so waiting for the same
  // number again runs into the time-out.
  EXPECT_EQ(lumora_rtsp::AwaitAnswer(channel_, frames_, 2, 1000, &answer), Failure::kTimedOut);
}

TEST_F(ServerStream, GarbageEndsTheWait) {
  std::string garbage;
  // The test above passes over two refused answers; forty in a row must end the wait with
  // kBadAnswer well before its 5 s are used up.
  for (int i = 0; i < 40; ++i) garbage += "RTSP/1.0 200 OK\r\n\r\n";
  Send(garbage);
  GstRTSPMessage answer{};
  EXPECT_EQ(lumora_rtsp::AwaitAnswer(channel_, frames_, 2, 5000, &answer), Failure::kBadAnswer);
}

TEST_F(ServerStream, ServerRequestsAreAnsweredWithTheirCSeqAndSession) {
  // The status is compared as a prefix, so the reason phrase after 451 or 501 is left open.
  const struct {
    std::string request;
    const char* status;
  } rows[] = {
      {"GET_PARAMETER rtsp://cam/live RTSP/1.0\r\nCSeq: 31\r\nSession: s1\r\n\r\n", "RTSP/1.0 200 OK"},
      {"OPTIONS * RTSP/1.0\r\nCSeq: 32\r\n\r\n", "RTSP/1.0 200 OK"},
      {"SET_PARAMETER rtsp://cam/live RTSP/1.0\r\nCSeq: 33\r\nSession: s1\r\nContent-Length: 4\r\n\r\na: b",
       "RTSP/1.0 451"},
      {"ANNOUNCE rtsp://cam/live RTSP/1.0\r\nCSeq: 34\r\n\r\n", "RTSP/1.0 501"},
  };
  for (const auto& row : rows) {
    // The frame behind each request shows that the request was read to its exact end: if the
    // 4-byte body of SET_PARAMETER were left in the stream, the next ReceiveOne would not start at
    // the '$'.
    Send(row.request + Frame(0, "after"));
    GstRTSPMessage message{};
    lumora_rtsp::Received kind = lumora_rtsp::Received::kOther;
    ASSERT_EQ(lumora_rtsp::ReceiveOne(channel_, frames_, 5000, &message, kind), Failure::kNone);
    EXPECT_EQ(kind, lumora_rtsp::Received::kServerRequest);
    ASSERT_EQ(lumora_rtsp::ReceiveOne(channel_, frames_, 5000, &message, kind), Failure::kNone);
    EXPECT_EQ(kind, lumora_rtsp::Received::kFrame);
    const std::string answer = ReadAnswers();
    EXPECT_EQ(answer.rfind(row.status, 0), 0u) << answer;
    // Eight characters are "CSeq: " and two digits, as in "CSeq: 31", so the numbers in the rows
    // must keep two digits.
    const std::string cseq = row.request.substr(row.request.find("CSeq: "), 8);
    EXPECT_NE(answer.find(cseq), std::string::npos) << answer;
    if (row.request.find("Session: s1") != std::string::npos) {
      EXPECT_NE(answer.find("Session: s1"), std::string::npos) << answer;
    }
  }
}

// A web server's answer is no RTSP answer: the wait goes on until the time-out or the close.
TEST_F(ServerStream, NotAnRtspServer) {
  Send("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
  GstRTSPMessage answer{};
  EXPECT_EQ(lumora_rtsp::AwaitAnswer(channel_, frames_, 1, 1000, &answer), Failure::kTimedOut);
  bytes_.Close();
  EXPECT_EQ(lumora_rtsp::AwaitAnswer(channel_, frames_, 1, 5000, &answer), Failure::kConnectionLost);
}

}  // namespace
