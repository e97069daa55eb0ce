// The simulated QMX recorder's fault switches and wire variants, seen through curl.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "curl_client.h"
#include "devicesim/qmx_recorder.h"

namespace {

using devicesim::QmxGarbage;
using devicesim::QmxPaths;
using devicesim::QmxRecorder;
using devicesim::QmxRecorderConfig;
using qmxtest::Be32;
using qmxtest::Curl;
using Bytes = std::vector<uint8_t>;

// A recorder with a session playing from the start of the recording; its UID.
std::string PlayingSession(QmxRecorder& recorder) {
  const std::string uid = qmxtest::LogIn(recorder.BaseUrl());
  Curl(recorder.Url(std::string(QmxPaths::kPlay) + "?UID=" + uid));
  return uid;
}

// Builds the address and sends nothing. Each frame served from it moves the session on, so the
// order of the Curl calls in a test decides which frame each one sees.
std::string Stream(QmxRecorder& recorder, const std::string& uid) {
  return recorder.Url(std::string(QmxPaths::kPlayStream) + "?UID=" + uid);
}

TEST(QmxRecorderFaults, GarbageFramesOfEveryKind) {
  // Frames of 4 entries and a 2000-byte group: 56 + 32 + 2000 = 2088 bytes when whole.
  struct Case {
    QmxGarbage garbage;
    // Bytes curl must receive, which can differ from the length the frame's header claims.
    size_t size;
    bool (*check)(const Bytes&);
  };
  // kLengthPastBody claims 1000 bytes more than it sends. kTooManyPictures has 12 entries instead
  // of 4, and the 8 extra ones of 8 bytes add 64, giving 2152. kCutGroup loses 1000 bytes of its
  // group but also claims the shorter 1088, so its length field alone does not give it away.
  const Case cases[] = {
      {QmxGarbage::kNotJ, 2088, [](const Bytes& b) { return b[0] == 'X' && Be32(b, 4) == 2088; }},
      {QmxGarbage::kLengthPastBody, 2088, [](const Bytes& b) { return b[0] == 'J' && Be32(b, 4) == 3088; }},
      {QmxGarbage::kTooManyPictures, 2088 + 64, [](const Bytes& b) { return b[1] == 12 && Be32(b, 4) == 2152; }},
      {QmxGarbage::kCutGroup, 1088, [](const Bytes& b) { return b[1] == 4 && Be32(b, 4) == 1088; }},
      {QmxGarbage::kJunk, 300, [](const Bytes& b) { return b[0] == 'Z'; }},
  };
  for (const Case& c : cases) {
    QmxRecorder recorder;
    recorder.Faults().garbage = c.garbage;
    // Every second frame is garbage: number 0 goes out whole, 1 broken, 2 whole. The recorder is
    // new in each pass, so this count starts over.
    recorder.Faults().garbageEvery = 2;
    ASSERT_TRUE(recorder.Start());
    const std::string uid = PlayingSession(recorder);
    const qmxtest::CurlResult good = Curl(Stream(recorder, uid));
    const qmxtest::CurlResult broken = Curl(Stream(recorder, uid));
    const qmxtest::CurlResult after = Curl(Stream(recorder, uid));
    EXPECT_EQ(good.body.size(), 2088u);
    EXPECT_EQ(Be32(good.body, 4), 2088u);
    // The damage is inside the body, so curl itself sees a good transfer. The size is asserted
    // before the check because the checks index the bytes without testing the size.
    ASSERT_EQ(broken.exit, 0);
    ASSERT_EQ(broken.body.size(), c.size) << static_cast<int>(c.garbage);
    EXPECT_TRUE(c.check(broken.body)) << static_cast<int>(c.garbage);
    EXPECT_EQ(Be32(after.body, 12), 2u) << "the stream goes on with the next frame";
    const std::vector<devicesim::QmxServedFrame> served = recorder.ServedFrames();
    ASSERT_EQ(served.size(), 3u);
    EXPECT_TRUE(served[1].garbage);
    EXPECT_EQ(served[1].bytes, broken.body);
  }
}

TEST(QmxRecorderFaults, ForcedStatusesAndEmptyAnswers) {
  QmxRecorder recorder;
  ASSERT_TRUE(recorder.Start());
  const std::string uid = PlayingSession(recorder);
  for (int status : {401, 404, 500}) {
    // The override answers in place of the stream, with no body; setting it to 0 below takes it
    // away again.
    recorder.SetStatusOverride(QmxPaths::kPlayStream, status);
    const qmxtest::CurlResult result = Curl(Stream(recorder, uid));
    EXPECT_EQ(result.status, status);
    EXPECT_TRUE(result.body.empty());
  }
  recorder.SetStatusOverride(QmxPaths::kPlayStream, 0);
  recorder.Faults().noFrames = true;
  EXPECT_EQ(Curl(Stream(recorder, uid)).status, 204);
  recorder.Faults().noFrames = false;
  const qmxtest::CurlResult frame = Curl(Stream(recorder, uid));
  EXPECT_EQ(frame.status, 200);
  EXPECT_EQ(Be32(frame.body, 12), 0u) << "forced answers do not move the cursor";
  // Three forced statuses, one 204 and one frame make 5: a request counts even when it gets no
  // frame.
  EXPECT_EQ(recorder.RequestsFor(QmxPaths::kPlayStream).size(), 5u);
}

TEST(QmxRecorderFaults, CutStallSilenceAndRefusedConnections) {
  QmxRecorder recorder;
  ASSERT_TRUE(recorder.Start());
  const std::string uid = PlayingSession(recorder);
  // Cutting every answer sends 2088 / 2 = 1044 bytes under a header that promises the whole frame,
  // which curl reports as exit 18, a partial transfer.
  recorder.Faults().cutEvery = 1;
  qmxtest::CurlResult result = Curl(Stream(recorder, uid));
  EXPECT_EQ(result.exit, 18) << "the answer ends before its Content-Length";
  EXPECT_EQ(result.body.size(), 1044u);
  recorder.Faults().cutEvery = 0;

  recorder.Faults().stall = true;
  // The connection stays open after the half frame, so curl needs a time limit to come back. Exit
  // 28 is its timeout, and the bytes received until then are still in the body.
  result = Curl(Stream(recorder, uid), "--max-time 2");
  EXPECT_EQ(result.exit, 28);
  EXPECT_EQ(result.body.size(), 1044u) << "half the frame, then nothing";
  recorder.Faults().stall = false;

  recorder.Faults().unresponsive = true;
  result = Curl(Stream(recorder, uid), "--max-time 1");
  EXPECT_EQ(result.exit, 28);
  // With no status line received curl prints 000 as the code, which reads as 0.
  EXPECT_EQ(result.status, 0);
  recorder.Faults().unresponsive = false;
  EXPECT_TRUE(recorder.WaitForRequests(QmxPaths::kPlayStream, 3, std::chrono::seconds(10))) << "silent, yet recorded";

  // The port is noted before the stop because Restart must listen on the same one. The old UID is
  // then used again without a login, so the session and its playing state have to outlive the
  // stop.
  const int port = recorder.Port();
  recorder.Stop();
  EXPECT_EQ(Curl(Stream(recorder, uid)).exit, 7) << "connection refused";
  ASSERT_TRUE(recorder.Restart());
  EXPECT_EQ(recorder.Port(), port);
  result = Curl(Stream(recorder, uid));
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body.size(), 2088u);
}

TEST(QmxRecorderFaults, SlowLinkDeliversTheWholeFrame) {
  QmxRecorder recorder;
  ASSERT_TRUE(recorder.Start());
  const std::string uid = PlayingSession(recorder);
  recorder.Faults().bytesPerSecond = 40000;  // 2000-byte slices, 50 ms apart
  const qmxtest::CurlResult slow = Curl(Stream(recorder, uid));
  recorder.Faults().bytesPerSecond = 0;
  EXPECT_EQ(slow.exit, 0);
  ASSERT_EQ(slow.body.size(), 2088u);
  EXPECT_EQ(slow.body, recorder.ServedFrames().back().bytes);
  // The same bytes must also come out when frame 0 is built afresh; 0x10 is the flag byte of plain
  // forward play.
  EXPECT_EQ(slow.body, recorder.RecordedFrame(0, 0x10));
}

TEST(QmxRecorderWire, LengthsSpareBytesAndConnections) {
  struct Case {
    devicesim::QmxBodyLength length;
    bool close;
    size_t spare;
    const char* header;  // a header line the answer must carry
  };
  // Content-Length covers the spare bytes, 2088 + 7 = 2095, while the frame's own length field
  // stays at 2088.
  const Case cases[] = {
      {devicesim::QmxBodyLength::kContentLength, false, 0, "Content-Length: 2088"},
      {devicesim::QmxBodyLength::kContentLength, false, 7, "Content-Length: 2095"},
      {devicesim::QmxBodyLength::kChunked, false, 0, "Transfer-Encoding: chunked"},
      {devicesim::QmxBodyLength::kUntilClose, false, 3, "Connection: close"},
      {devicesim::QmxBodyLength::kContentLength, true, 0, "Connection: close"},
  };
  for (const Case& c : cases) {
    QmxRecorderConfig config;
    config.bodyLength = c.length;
    config.closeEachAnswer = c.close;
    config.spareBytes = c.spare;
    QmxRecorder recorder(config);
    ASSERT_TRUE(recorder.Start());
    const std::string uid = PlayingSession(recorder);
    const qmxtest::CurlResult result = Curl(Stream(recorder, uid));
    EXPECT_EQ(result.exit, 0);
    EXPECT_NE(result.headers.find(c.header), std::string::npos) << c.header << "\n" << result.headers;
    // With neither a length nor chunks, the closing of the connection is what ends the body, so
    // both headers must be absent.
    if (c.length == devicesim::QmxBodyLength::kUntilClose) {
      EXPECT_EQ(result.headers.find("Content-Length"), std::string::npos) << result.headers;
      EXPECT_EQ(result.headers.find("chunked"), std::string::npos) << result.headers;
    }
    ASSERT_EQ(result.body.size(), 2088u + c.spare);
    EXPECT_EQ(Be32(result.body, 4), 2088u) << "spare bytes are not counted";
    EXPECT_EQ(Bytes(result.body.begin() + 2088, result.body.end()), Bytes(c.spare, 0xEE));
    // Two requests in one curl run: the connection is kept unless the recorder closes it.
    const std::string trace = qmxtest::CurlTrace({Stream(recorder, uid), Stream(recorder, uid)});
    // curl words this message differently from version to version, so both forms count.
    const bool reused = trace.find("Re-using existing connection") != std::string::npos ||
                        trace.find("Reusing existing connection") != std::string::npos;
    // A body that runs until close cannot leave the connection open, whatever closeEachAnswer
    // says.
    const bool closes = c.close || c.length == devicesim::QmxBodyLength::kUntilClose;
    EXPECT_EQ(reused, !closes) << trace;
  }
}

}  // namespace
