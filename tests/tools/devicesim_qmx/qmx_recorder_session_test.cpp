// The simulated QMX recorder driven by curl: both login forms checked by the recorder, the
// text answers, live and recorded frames as they go over the wire, the commands moving the
// session, and the record of every request.
#include <gtest/gtest.h>

#include <ctime>

#include "curl_client.h"
#include "devicesim/qmx_recorder.h"

namespace {

using devicesim::QmxPaths;
using devicesim::QmxRecorder;
using devicesim::QmxRecorderConfig;
using qmxtest::Be32;
using qmxtest::Curl;
using Bytes = std::vector<uint8_t>;

// Seconds since 1970 in UTC, the unit of the seconds in a frame's entries. In the TIMEF parameters
// the same moment is written in digits, 10050112000000: year, month, day, hour, minute, second and
// two more digits, which for a step are the picture's number within the second.
constexpr uint32_t kStart = 1272715200;  // 2010/05/01 12:00:00

std::string Path(const char* path, const std::string& query = "") { return std::string(path) + query; }

// The credential login a receiver sends: user and password scrambled under the key.
std::string AuthQuery(const std::string& user, const std::string& password, const std::string& key) {
  // The key travels in the clear beside the two scrambled values, because the recorder has to know
  // which of the keys it gave out to check them under.
  return "?USER=" + devicesim::ScrambleForDevice(user, key) + "&PASS=" + devicesim::ScrambleForDevice(password, key) +
         "&KEY=" + key + "&TEMP=1272715200";
}

std::string LogIn(QmxRecorder& recorder) { return qmxtest::LogIn(recorder.BaseUrl()); }

TEST(QmxRecorderLogin, CredentialLoginIsCheckedUnderTheKeyGiven) {
  QmxRecorderConfig config;
  config.newKeyPerLoginPage = true;
  QmxRecorder recorder(config);
  ASSERT_TRUE(recorder.Start());
  const std::string page = Curl(recorder.Url(Path(QmxPaths::kLoginPage, "?UID=-1"))).Text();
  EXPECT_EQ(page.find("UID="), std::string::npos) << "this model opens no session on its login page";
  // The text searched for is 17 characters long, three tabs and 14 more up to the opening quote,
  // so the 8-character key starts at at + 17.
  const size_t at = page.find("\t\t\tvar strKey = \"");
  ASSERT_NE(at, std::string::npos) << page;
  const std::string key = page.substr(at + 17, 8);
  // Cuts the second page at the offset found in the first, which works as long as the pages are
  // alike up to the key.
  const std::string other = Curl(recorder.Url(QmxPaths::kLoginPage)).Text().substr(at + 17, 8);
  EXPECT_NE(key, other) << "each login page gives a fresh key";
  struct Case {
    const char* what;
    std::string query;
    bool accepted;
  };
  // A second login page does not cancel the first key, so both are accepted. User names are
  // compared with their case. The last case sends values that are right in themselves but names
  // the other key, so the check has to use the KEY parameter and not try each key in turn.
  const Case cases[] = {
      {"the account under the first key", AuthQuery("ADMIN", "80706", key), true},
      {"the account under the second key", AuthQuery("ADMIN", "80706", other), true},
      {"a wrong password", AuthQuery("ADMIN", "80707", key), false},
      {"a wrong user", AuthQuery("admin", "80706", key), false},
      {"a key the recorder never gave", AuthQuery("ADMIN", "80706", "00000000"), false},
      {"scrambled under one key, sent with the other",
       "?USER=" + devicesim::ScrambleForDevice("ADMIN", key) + "&PASS=" + devicesim::ScrambleForDevice("80706", key) +
           "&KEY=" + other,
       false},
  };
  for (const Case& c : cases) {
    const qmxtest::CurlResult result = Curl(recorder.Url(Path(QmxPaths::kAuth, c.query)));
    EXPECT_EQ(result.status, 200) << c.what;
    // A refused login also answers 200, so the text has to tell the two apart. rfind with position
    // 0 tests whether the text starts with UID=.
    EXPECT_EQ(result.Text().rfind("UID=", 0) == 0, c.accepted) << c.what << ": " << result.Text();
  }
  // The two accepted logins opened sessions numbered upward from 123; the four refused ones opened
  // none.
  EXPECT_EQ(recorder.Sessions(), (std::vector<std::string>{"123", "124"}));
  recorder.SetPassword("secret");
  // The same login was accepted as the first case above, so the new password applies at once, also
  // to keys given out before it was set.
  EXPECT_EQ(Curl(recorder.Url(Path(QmxPaths::kAuth, AuthQuery("ADMIN", "80706", key)))).Text(), "ERROR=LOGIN\r\n");
}

TEST(QmxRecorderLogin, LoginPageThatOpensTheSession) {
  QmxRecorderConfig config;
  config.sessionOnLoginPage = true;
  // The prefix is written on the page alone: it shows 00123 while the session is kept, and asked
  // for, as 123.
  config.uidPrefix = "00";
  QmxRecorder recorder(config);
  ASSERT_TRUE(recorder.Start());
  const std::string page = Curl(recorder.Url(Path(QmxPaths::kLoginPage, "?UID=-1"))).Text();
  EXPECT_NE(page.find("UID=00123\""), std::string::npos) << page;
  // The line is matched with its tabs and quotes because LogIn finds the key by that exact text.
  EXPECT_NE(page.find("\n\t\t\tvar strKey = \"5c3e91ab\";\n"), std::string::npos) << page;
  EXPECT_EQ(recorder.Sessions(), (std::vector<std::string>{"123"}));
  EXPECT_EQ(Curl(recorder.Url(Path(QmxPaths::kInfo, "?UID=123"))).status, 200);
}

TEST(QmxRecorderText, InformationModelAndStatusLines) {
  // A lone carriage return is one of the endings too. LogIn copes with each of them because it
  // reads the digits after UID= and stops at the first other character.
  for (const std::string& end : {std::string("\r\n"), std::string("\n"), std::string("\r")}) {
    QmxRecorderConfig config;
    config.lineEnd = end;
    // The same name twice must give two lines in this order, behind MODEL and VERSION, so the
    // entries cannot be held in a map by name.
    config.info = {{"CH", "16"}, {"CH", "4"}};
    QmxRecorder recorder(config);
    ASSERT_TRUE(recorder.Start());
    const std::string uid = LogIn(recorder);
    // The recorder is new in each pass, so its first session is 123 again.
    ASSERT_EQ(uid, "123");
    const std::string q = "?UID=" + uid + "&TEMP=5";
    EXPECT_EQ(Curl(recorder.Url(Path(QmxPaths::kInfo, q))).Text(),
              "MODEL=QX-R9016" + end + "VERSION=2.10" + end + "CH=16" + end + "CH=4" + end);
    EXPECT_EQ(Curl(recorder.Url(Path(QmxPaths::kModel, q))).Text(), "MODEL=QX-R9016" + end);
    EXPECT_EQ(Curl(recorder.Url(Path(QmxPaths::kStatus, q))).Text(), "PLAY_MODE=0" + end + "PLAY_SPEED=1" + end);
    EXPECT_EQ(Curl(recorder.Url(Path(QmxPaths::kInfo, "?UID=999"))).status, 401);
    // The -1 that the login page takes from a client without a session opens nothing else.
    EXPECT_EQ(Curl(recorder.Url(Path(QmxPaths::kInfo, "?UID=-1"))).status, 401);
  }
}

TEST(QmxRecorderText, ScreenMaskKeepAliveAndLogout) {
  QmxRecorderConfig config;
  // Commands answer 204 here instead of the usual 200, while the refusals below keep their own 400
  // and 401.
  config.commandStatus = 204;
  config.statusWithSpeed = false;
  QmxRecorder recorder(config);
  ASSERT_TRUE(recorder.Start());
  const std::string uid = LogIn(recorder);
  EXPECT_EQ(Curl(recorder.Url(Path(QmxPaths::kScreen, "?CH=1&SCREEN=90&UID=" + uid + "&TIMEF=10050112000000"))).status, 204);
  // A refused screen must leave the session as it was: the check below still finds 90, not 120.
  EXPECT_EQ(Curl(recorder.Url(Path(QmxPaths::kScreen, "?CH=1&SCREEN=120&UID=" + uid))).status, 400);
  EXPECT_EQ(Curl(recorder.Url(Path(QmxPaths::kMask, "?MASK=0F0F&UID=" + uid))).status, 204);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Curl(recorder.Url(Path(QmxPaths::kKeepAlive, "?UID=" + uid))).status, 204);
  EXPECT_EQ(Curl(recorder.Url(Path(QmxPaths::kStatus, "?UID=" + uid))).Text(), "PLAY_MODE=0\r\n");
  const std::optional<devicesim::QmxSession> session = recorder.Session(uid);
  ASSERT_TRUE(session.has_value());
  EXPECT_EQ(session->screen, 90);
  EXPECT_EQ(session->mask, "0F0F");
  EXPECT_EQ(session->keepAlives, 3);
  EXPECT_EQ(Curl(recorder.Url(Path(QmxPaths::kLogout, "?UID=" + uid))).status, 204);
  // Logout removes the session itself, so Session gives an empty optional and a late keep-alive
  // gets 401 instead of bringing the session back.
  EXPECT_FALSE(recorder.Session(uid).has_value());
  EXPECT_EQ(Curl(recorder.Url(Path(QmxPaths::kKeepAlive, "?UID=" + uid))).status, 401);
}

// A recorded frame's header and entries as the wire carries them.
struct FrameView {
  // The whole answer body. The accessors read it with at(), so a body that is too short, such as
  // the empty one of a 204, throws instead of being read past its end.
  Bytes bytes;
  uint8_t count() const { return bytes.at(1); }
  uint8_t flags() const { return bytes.at(2); }
  uint32_t total() const { return Be32(bytes, 4); }
  uint32_t number() const { return Be32(bytes, 12); }
  uint32_t rate() const { return Be32(bytes, 16); }
  // Entries are 8 bytes each and follow the 56-byte header: entry 2 has its seconds at 56 + 16 =
  // 72 and its picture number at 60 + 16 = 76.
  uint32_t seconds(int i) const { return Be32(bytes, 56 + 8 * static_cast<size_t>(i)); }
  uint8_t picture(int i) const { return bytes.at(60 + 8 * static_cast<size_t>(i)); }
};

// Asks for one frame, which moves a playing or live session on, so a call made just for its status
// can use up a frame too. Pass status where a 204 or 401 is expected, since the view is then
// empty.
FrameView Get(QmxRecorder& recorder, const char* path, const std::string& uid, int* status = nullptr) {
  const qmxtest::CurlResult result = Curl(recorder.Url(Path(path, "?UID=" + uid)));
  if (status != nullptr) *status = result.status;
  return {result.body};
}

TEST(QmxRecorderFrames, LiveFramesCarryTheClockAndTheWholeLayout) {
  QmxRecorderConfig config;
  config.entryFlags = 0x80;
  config.unit = 3;
  QmxRecorder recorder(config);
  ASSERT_TRUE(recorder.Start());
  const std::string uid = LogIn(recorder);
  int status = 0;
  Get(recorder, QmxPaths::kLiveStream, uid, &status);
  EXPECT_EQ(status, 204) << "no frames before live start";
  ASSERT_EQ(Curl(recorder.Url(Path(QmxPaths::kLiveStart, "?UID=" + uid + "&TIMEF=10050112000000&TEMP=1"))).status, 200);
  // The clock is read on both sides of the request because the second can change in between; the
  // frame's times must lie within the two readings.
  const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
  const FrameView frame = Get(recorder, QmxPaths::kLiveStream, uid, &status);
  const uint32_t after = static_cast<uint32_t>(std::time(nullptr));
  ASSERT_EQ(status, 200);
  // 56-byte header, 4 entries, a filler group of 2000 bytes.
  ASSERT_EQ(frame.bytes.size(), 56u + 32u + 2000u);
  EXPECT_EQ(frame.bytes[0], 'J');
  EXPECT_EQ(frame.count(), 4);
  EXPECT_EQ(frame.flags(), 0x10);
  EXPECT_EQ(frame.bytes[3], 0);
  EXPECT_EQ(frame.total(), 2088u);
  EXPECT_EQ(Be32(frame.bytes, 8), 0u);
  EXPECT_EQ(frame.number(), 0u);
  EXPECT_EQ(frame.rate(), 30000000u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&frame.bytes[20])), "CAM01");
  EXPECT_EQ(Be32(frame.bytes, 52), 0u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_GE(frame.seconds(i), before);
    EXPECT_LE(frame.seconds(i), after);
    EXPECT_EQ(frame.picture(i), i);
    // Within an entry, byte 5 carries the configured entryFlags, byte 6 is zero and byte 7 carries
    // the configured unit.
    EXPECT_EQ(frame.bytes[61 + 8 * static_cast<size_t>(i)], 0x80);
    EXPECT_EQ(frame.bytes[62 + 8 * static_cast<size_t>(i)], 0);
    EXPECT_EQ(frame.bytes[63 + 8 * static_cast<size_t>(i)], 3);
  }
  // Byte 88 is where the group starts, 56 + 4 * 8.
  EXPECT_EQ(frame.bytes[88] & 3, 0) << "the group's first byte says 4 pictures";
  EXPECT_EQ(Get(recorder, QmxPaths::kLiveStream, uid).number(), 1u);
  // A session serves one kind of stream at a time: the session exists, so this is 204 and not 401.
  Get(recorder, QmxPaths::kPlayStream, uid, &status);
  EXPECT_EQ(status, 204) << "no recorded frames while live";
  ASSERT_EQ(Curl(recorder.Url(Path(QmxPaths::kLiveStop, "?CH=1&UID=" + uid))).status, 200);
  Get(recorder, QmxPaths::kLiveStream, uid, &status);
  EXPECT_EQ(status, 204);
}

TEST(QmxRecorderFrames, PlaybackDirectionFastStepsAndStop) {
  QmxRecorder recorder;
  ASSERT_TRUE(recorder.Start());
  const std::string uid = LogIn(recorder);
  // Returns the status alone, so that refused commands can be checked in the same way as accepted
  // ones.
  auto command = [&](const char* path, const std::string& query = "") {
    return Curl(recorder.Url(Path(path, "?UID=" + uid + query + "&TEMP=1272715200"))).status;
  };
  // 12:00:01.00 is picture 30, in frame 7 (pictures 28 and 29 of 12:00:00, 0 and 1 of 12:00:01).
  ASSERT_EQ(command(QmxPaths::kPlayFromTime, "&TIMEF=10050112000100"), 200);
  FrameView frame = Get(recorder, QmxPaths::kPlayStream, uid);
  EXPECT_EQ(frame.number(), 7u);
  EXPECT_EQ(frame.flags(), 0x10);
  EXPECT_EQ(frame.seconds(0), kStart);
  EXPECT_EQ(frame.picture(0), 28);
  EXPECT_EQ(frame.seconds(2), kStart + 1);
  EXPECT_EQ(frame.picture(2), 0);
  EXPECT_EQ(Get(recorder, QmxPaths::kPlayStream, uid).number(), 8u);
  // Reverse ignores its time. Frames 7 and 8 have been served, so the session stands at 9 and goes
  // back from there, not from the 7 that 12:00:01 would give.
  ASSERT_EQ(command(QmxPaths::kReverse, "&TIMEF=10050112000100"), 200);
  frame = Get(recorder, QmxPaths::kPlayStream, uid);
  EXPECT_EQ(frame.number(), 9u);
  EXPECT_EQ(frame.flags(), 0x20);
  EXPECT_EQ(Get(recorder, QmxPaths::kPlayStream, uid).number(), 8u);
  // The time is ignored here too: after 9 and 8 the session stands at 7. Speed 8 over 4 pictures a
  // frame moves 2 frames per request, so 9 follows 7.
  ASSERT_EQ(command(QmxPaths::kFastForward, "&SPEED=8&TIMEF=10050112000100"), 200);
  EXPECT_EQ(Curl(recorder.Url(Path(QmxPaths::kStatus, "?UID=" + uid))).Text(), "PLAY_MODE=3\r\nPLAY_SPEED=8\r\n");
  frame = Get(recorder, QmxPaths::kPlayStream, uid);
  EXPECT_EQ(frame.number(), 7u);
  EXPECT_EQ(frame.flags(), 0x31);
  EXPECT_EQ(Get(recorder, QmxPaths::kPlayStream, uid).number(), 9u);
  // A step names the picture shown last: picture 2 of 12:00:01 (frame 8); the step lands on
  // frame 9 and holds there.
  ASSERT_EQ(command(QmxPaths::kStepForward, "&TIMEF=10050112000102"), 200);
  // Asked twice, because a paused session must repeat its frame and not walk on.
  for (int i = 0; i < 2; ++i) {
    frame = Get(recorder, QmxPaths::kPlayStream, uid);
    EXPECT_EQ(frame.number(), 9u);
    EXPECT_EQ(frame.flags(), 0x50);
  }
  EXPECT_EQ(Curl(recorder.Url(Path(QmxPaths::kStatus, "?UID=" + uid))).Text(), "PLAY_MODE=5\r\nPLAY_SPEED=8\r\n")
      << "a step pauses and keeps the speed";
  // The last picture of 12:00:10 is picture 329, in frame 82.
  ASSERT_EQ(command(QmxPaths::kStepBackwardByTime, "&TIMEF=10050112001000"), 200);
  EXPECT_EQ(Get(recorder, QmxPaths::kPlayStream, uid).number(), 82u);
  // The refusal must not move the session: play goes on at frame 82 further down.
  EXPECT_EQ(command(QmxPaths::kStepForwardByTime), 400) << "a step by time needs its time";
  ASSERT_EQ(command(QmxPaths::kPlayStop), 200);
  int status = 0;
  Get(recorder, QmxPaths::kPlayStream, uid, &status);
  EXPECT_EQ(status, 204);
  // Play without a time goes on where the session stands.
  ASSERT_EQ(command(QmxPaths::kPlay), 200);
  EXPECT_EQ(Get(recorder, QmxPaths::kPlayStream, uid).number(), 82u);
  // The recording's last frame carries the boundary bit; then the recording has run out.
  ASSERT_TRUE(recorder.SetCursor(uid, recorder.RecordedFrames() - 1));
  frame = Get(recorder, QmxPaths::kPlayStream, uid);
  EXPECT_EQ(frame.number(), 4499u);
  EXPECT_EQ(frame.flags(), 0x90);
  Get(recorder, QmxPaths::kPlayStream, uid, &status);
  EXPECT_EQ(status, 204);
  ASSERT_EQ(Curl(recorder.Url(Path(QmxPaths::kLogout, "?UID=" + uid))).status, 200);
  // A session that has run out gets 204, one that is gone gets 401; a client can tell from this
  // whether to log in again.
  Get(recorder, QmxPaths::kPlayStream, uid, &status);
  EXPECT_EQ(status, 401);
}

TEST(QmxRecorderFrames, JpegFramesRateZeroAndGroupsFromAProvider) {
  QmxRecorderConfig jpegConfig;
  jpegConfig.content = devicesim::QmxContent::kJpeg;
  jpegConfig.rateField = 0;
  jpegConfig.distinctPictures = 3;
  QmxRecorder jpeg(jpegConfig);
  ASSERT_TRUE(jpeg.Start());
  std::string uid = LogIn(jpeg);
  ASSERT_EQ(Curl(jpeg.Url(Path(QmxPaths::kPlayFromTime, "?UID=" + uid + "&TIMEF=10050112000200"))).status, 200);
  const FrameView frame = Get(jpeg, QmxPaths::kPlayStream, uid);
  // One picture per frame: 12:00:02 is picture 60.
  ASSERT_GT(frame.bytes.size(), 64u);
  EXPECT_EQ(frame.count(), 1);
  EXPECT_EQ(frame.bytes[3], 0x80);
  EXPECT_EQ(frame.rate(), 0u);
  EXPECT_EQ(frame.number(), 60u);
  EXPECT_EQ(frame.seconds(0), kStart + 2);
  EXPECT_EQ(Bytes(frame.bytes.begin() + 64, frame.bytes.end()), jpeg.PictureBytes(60));
  // FF D8 is the marker that opens a JPEG image.
  EXPECT_EQ(frame.bytes[64], 0xFF);
  EXPECT_EQ(frame.bytes[65], 0xD8);

  QmxRecorderConfig groupConfig;
  groupConfig.picturesPerGroup = 8;
  QmxRecorder groups(groupConfig);
  // The provider writes what it was asked into the group itself, so the bytes on the wire show
  // which request it got. It is set before the recorder starts serving.
  groups.SetGroupProvider([](const devicesim::QmxGroupRequest& request) {
    return Bytes{0x02, static_cast<uint8_t>(request.frameNumber), static_cast<uint8_t>(request.pictures),
                 static_cast<uint8_t>(request.firstSeconds & 0xFF)};
  });
  ASSERT_TRUE(groups.Start());
  uid = LogIn(groups);
  ASSERT_EQ(Curl(groups.Url(Path(QmxPaths::kPlay, "?UID=" + uid))).status, 200);
  // The first frame is thrown away so that the one checked has a number other than 0.
  Get(groups, QmxPaths::kPlayStream, uid);
  const FrameView second = Get(groups, QmxPaths::kPlayStream, uid);
  ASSERT_EQ(second.bytes.size(), 56u + 64u + 4u);
  EXPECT_EQ(second.count(), 8);
  // Eight entries put the group at 56 + 64 = 120. Frame 1 starts at picture 8, still within the
  // first second, so the last byte is the low byte of kStart.
  EXPECT_EQ(Bytes(second.bytes.begin() + 120, second.bytes.end()), (Bytes{0x02, 1, 8, kStart & 0xFF}));
}

TEST(QmxRecorderRecord, EveryRequestIsRecordedAsSent) {
  QmxRecorder recorder;
  ASSERT_TRUE(recorder.Start());
  const std::string uid = LogIn(recorder);
  Curl(recorder.Url(Path(QmxPaths::kLiveStart, "?UID=" + uid + "&TIMEF=10050112000000&TEMP=7")));
  Curl(recorder.Url(Path(QmxPaths::kLiveStream, "?CH=1&UID=" + uid)));
  // An unknown path is recorded too, and %41 must stay as sent and not turn into A.
  Curl(recorder.Url("/qmx/nothing.cgi?A=%41"));
  const std::vector<devicesim::RecordedRequest> requests = recorder.Requests();
  // LogIn made the first two requests, the login page and the credential check; the three calls
  // above made the rest.
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(requests[0].target, "/qmx/login.htm?UID=-1&TEMP=1");
  EXPECT_EQ(requests[1].path, QmxPaths::kAuth);
  EXPECT_EQ(requests[2].target, "/qmx/cgi-bin/live_start.cgi?UID=123&TIMEF=10050112000000&TEMP=7");
  EXPECT_EQ(requests[3].target, "/qmx/live.qmx?CH=1&UID=123");
  EXPECT_EQ(requests[4].target, "/qmx/nothing.cgi?A=%41");
  EXPECT_EQ(requests[4].method, "GET");
  EXPECT_NE(requests[4].Header("User-Agent").find("curl"), std::string::npos);
  EXPECT_EQ(recorder.RequestsFor(QmxPaths::kLiveStream).size(), 1u);
  const std::vector<devicesim::QmxServedFrame> served = recorder.ServedFrames();
  // One of the five requests was answered with a frame; the others leave no entry here.
  ASSERT_EQ(served.size(), 1u);
  EXPECT_EQ(served[0].uid, "123");
  EXPECT_EQ(served[0].path, QmxPaths::kLiveStream);
  recorder.ClearRequests();
  EXPECT_TRUE(recorder.Requests().empty());
}

}  // namespace
