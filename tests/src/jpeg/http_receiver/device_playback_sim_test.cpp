// The simulated recorder's play commands and the camera commands, driven over HTTP as a
// receiver drives them: the play state each command leaves, the times in the frame headers of
// the playback pictures served afterwards, and the live rates that SKIP= and framerate= ask for.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "devicesim/device_simulator.h"

namespace {

using devicesim::DeviceConfig;
using devicesim::DeviceKind;
using devicesim::DevicePaths;
using devicesim::DeviceSimulator;
using devicesim::PlayMode;
using devicesim::PlayState;

// Sends play and camera commands to a simulated device through an HTTP client and checks their
// effect in two ways: the state the device object reports, and the times in the pictures it then
// serves. Session() logs in and sends commands in order; Serve() reads an answer, TakeParts() cuts
// it into pictures and ReadFrameHeader() takes time and key out of each. Play state belongs to a
// session, so a command must carry the id that Login() returned. SetUp() starts a recorder, and a
// test that needs another device calls StartDevice() again. Picture times are counted in
// hundredths of a second since 1970.
constexpr uint32_t kStart = 1700000000;        // 2023-11-14 22:13:20 UTC
constexpr uint32_t kRecordingEnd = 1700003600; // an hour later
// Tied to fps = 10 in Recorder(), as 100 / 10 = 10; a change to one needs the same change to the
// other.
constexpr int kInterval = 10;                  // hundredths between pictures at 10 a second
// Widened before multiplying, because 170000000000 does not fit in 32 bits. The extra 50
// hundredths make a lost fraction visible.
constexpr int64_t kStartTime = int64_t{kStart} * 100 + 50;

// "YYMMDDhhmmsscc" of a UTC time, the form of the receivers' TIMEF= parameter.
std::string TimeF(int64_t hundredthsSince1970) {
  const time_t seconds = static_cast<time_t>(hundredthsSince1970 / 100);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[96];
  // tm_year counts from 1900 and tm_mon from 0, so 2023 is stored as 123 and printed as 23.
  // kStartTime gives "23111422132050".
  std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d%02d%02d", tm.tm_year - 100, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(hundredthsSince1970 % 100));
  return text;
}

const std::string kT = TimeF(kStartTime);

// What the frame header of a served picture says.
struct ServedPicture {
  // Stays -1 unless both time tags were found, so a picture without a usable header matches no
  // expected time.
  int64_t time = -1;  // hundredths since 1970 (tags 17 and 18)
  uint64_t key = 0;   // tag 11
};

uint32_t Be16(const std::string& bytes, size_t at) {
  // Without the casts a byte such as 0xFF could be a negative char, and its sign bits would
  // overwrite the upper byte. There is no bounds check here; callers make sure that both bytes
  // exist.
  return (static_cast<uint8_t>(bytes[at]) << 8) | static_cast<uint8_t>(bytes[at + 1]);
}

uint32_t Be32(const std::string& bytes, size_t at) { return (Be16(bytes, at) << 16) | Be16(bytes, at + 2); }

// The tag list sits in the comment segment right after the start-of-image marker: 16-bit type,
// 16-bit length counting the 4-byte head, then the value.
ServedPicture ReadFrameHeader(const std::string& jpeg) {
  ServedPicture picture;
  // Six bytes are the two markers and the segment length, the least that the next line reads.
  if (jpeg.size() < 6 || jpeg.compare(0, 4, "\xFF\xD8\xFF\xFE") != 0) return picture;
  // The segment length counts its own two bytes and starts at offset 4: a length of 32 puts the
  // end at 36, with the tags from 6 on. A cut-off picture ends the list at its last byte instead.
  const size_t end = std::min(jpeg.size(), 4 + static_cast<size_t>(Be16(jpeg, 4)));
  int64_t seconds = -1;
  int64_t hundredths = -1;
  for (size_t at = 6; at + 4 <= end;) {
    const uint32_t type = Be16(jpeg, at);
    const uint32_t length = Be16(jpeg, at + 2);
    // A length below 4 cannot even cover the tag's head, and 0 would keep the loop on the same tag
    // for ever. A tag reaching past the end would be read outside the segment.
    if (length < 4 || at + length > end) break;
    if (type == 17 && length >= 8) seconds = Be32(jpeg, at + 4);
    if (type == 18 && length >= 6) hundredths = Be16(jpeg, at + 4);
    // Twelve is the 4-byte head plus a 64-bit value. The high half is widened first, since a
    // 32-bit value cannot be shifted by 32.
    if (type == 11 && length >= 12) picture.key = (uint64_t{Be32(jpeg, at + 4)} << 32) | Be32(jpeg, at + 8);
    at += length;
  }
  if (seconds >= 0 && hundredths >= 0) picture.time = seconds * 100 + hundredths;
  return picture;
}

// Takes the complete parts of a multipart stream off the front of `buffer`, by their lengths.
std::vector<ServedPicture> TakeParts(std::string* buffer) {
  std::vector<ServedPicture> pictures;
  for (;;) {
    const size_t length = buffer->find("Content-Length: ");
    // If no length was found, this search starts at npos and finds nothing either, so one check
    // covers both.
    const size_t body = buffer->find("\r\n\r\n", length);
    if (length == std::string::npos || body == std::string::npos) break;
    // "Content-Length: " has 16 characters. stoul stops at the first non-digit, so further header
    // lines after the number do no harm.
    const size_t size = std::stoul(buffer->substr(length + 16, body - length - 16));
    // An incomplete body stays in the buffer, and the next call tries again once more data has
    // been appended.
    if (buffer->size() < body + 4 + size) break;
    pictures.push_back(ReadFrameHeader(buffer->substr(body + 4, size)));
    // The line break after the body is left at the front; the next search skips over it, and after
    // the last part it is what remains.
    buffer->erase(0, body + 4 + size);
  }
  return pictures;
}

// Puts a whole state into one line, so that tests compare two states with a single check and a
// failure prints both in readable form.
std::string Describe(const PlayState& state) {
  // Indexed by the numeric value of PlayMode, so the names must stay in the order of its
  // enumerators.
  const char* modes[] = {"live", "playing", "paused"};
  return std::string(modes[static_cast<int>(state.mode)]) + " at " + std::to_string(state.seconds) + "." +
         std::to_string(state.hundredths) + " direction " + std::to_string(state.direction) + " speed " +
         std::to_string(state.speed) + " step " + std::to_string(state.stepNumber) + (state.smooth ? " smooth" : "") +
         " rate '" + state.rate + "' mask '" + state.mask + "'";
}

// Works on its own copy, so shared base states such as `playing` can be reused for many cases. A
// time of 170000000050 becomes 1700000000 seconds and 50 hundredths.
PlayState At(PlayState state, int64_t time) {
  state.seconds = static_cast<uint32_t>(time / 100);
  state.hundredths = static_cast<uint16_t>(time % 100);
  return state;
}

class DevicePlaybackSimTest : public ::testing::Test {
 protected:
  // May be called again within a test to replace the device. The client is made after Start() and
  // renewed each time, because it is bound to the address of one device.
  void StartDevice(DeviceConfig config) {
    device_ = std::make_unique<DeviceSimulator>(std::move(config));
    ASSERT_TRUE(device_->Start());
    client_ = std::make_unique<httplib::Client>(device_->BaseUrl());
    // A stream that falls silent fails the read after five seconds instead of hanging the test.
    client_->set_read_timeout(5, 0);
  }

  static DeviceConfig Recorder() {
    DeviceConfig config;
    config.kind = DeviceKind::kRecorder;
    config.fps = 10;
    config.width = 160;
    config.height = 120;
    config.distinctPictures = 2;
    // A fixed end makes the position that LATEST jumps to predictable.
    config.recordingEndSeconds = kRecordingEnd;
    return config;
  }

  void SetUp() override { StartDevice(Recorder()); }

  std::string Login() {
    const std::string key = device_->Config().loginKey;
    // Name and password are scrambled with the same key that travels in KEY=, which the device
    // needs to match them.
    const std::string query = "?KEY=" + key + "&USER=" + devicesim::ScrambleForDevice(device_->Config().user, key) +
                              "&PASS=" + devicesim::ScrambleForDevice(device_->Config().password, key);
    auto answer = client_->Get((DevicePaths::kLogin + query).c_str());
    // An empty result means that the login failed; callers see it as an empty session id.
    if (!answer || answer->body.rfind("UID=", 0) != 0) return {};
    // Skips the 4 characters of "UID=" and stops before the line end: in "UID=4100\r\n" the '\r'
    // is at 8, which leaves 4 characters, "4100".
    return answer->body.substr(4, answer->body.find('\r') - 4);
  }

  // A play command as the receivers send it: session and their cache-defeating parameter added.
  int Play(const std::string& session, const std::string& query, std::string* body = nullptr) {
    // The query goes in as it is, so a caller must escape special characters itself.
    const std::string target = std::string(DevicePaths::kPlay) + "?" + query + "&UID=" + session + "&page=93";
    auto answer = client_->Get(target.c_str());
    // -1 stands for no HTTP answer at all and cannot be mistaken for a status.
    if (!answer) return -1;
    if (body != nullptr) *body = answer->body;
    return answer->status;
  }

  std::string Session(const std::vector<std::string>& commands) {
    const std::string session = Login();
    // EXPECT rather than ASSERT, because gtest's fatal checks can only be used in functions
    // returning void. A refused command is reported and the remaining ones are still sent.
    for (const std::string& command : commands) EXPECT_EQ(Play(session, command), 200) << command;
    return session;
  }

  // Reads the live-stream URL with `query` until `count` pictures came or the answer ended.
  std::vector<ServedPicture> ReadStream(const std::string& query, size_t count, bool* ended = nullptr) {
    // Lives across the callbacks, because chunks arrive without regard to part borders and one
    // picture may be spread over several.
    std::string buffer;
    std::vector<ServedPicture> pictures;
    auto answer = client_->Get((std::string(DevicePaths::kLiveStream) + "?" + query).c_str(),
                               [&](const char* data, size_t length) {
                                 buffer.append(data, length);
                                 for (const ServedPicture& picture : TakeParts(&buffer)) pictures.push_back(picture);
                                 // Returning false makes the client abandon the answer. One chunk
                                 // can complete several parts, so the result may hold more than
                                 // `count`.
                                 return pictures.size() < count;
                               });
    // An abandoned request counts as failed in httplib, so this is true only when the device
    // finished the answer itself.
    if (ended != nullptr) *ended = static_cast<bool>(answer);
    return pictures;
  }

  // One playback answer of the session's stream: every picture it held.
  std::vector<ServedPicture> Serve(const std::string& session) {
    bool ended = false;
    // 100 is far above what a playback answer holds in these tests (1 or 3), so the reader does
    // not stop first and `ended` reflects the device.
    std::vector<ServedPicture> pictures = ReadStream("CAM=1&UID=" + session, 100, &ended);
    EXPECT_TRUE(ended) << "a playback answer ends after its pictures";
    return pictures;
  }

  int64_t ServeOne(const std::string& session) {
    const std::vector<ServedPicture> pictures = Serve(session);
    EXPECT_EQ(pictures.size(), 1u);
    // -1 instead of indexing an empty vector; it equals no expected time.
    return pictures.empty() ? -1 : pictures[0].time;
  }

  std::unique_ptr<DeviceSimulator> device_;
  // Declared after the device, so it is destroyed before it.
  std::unique_ptr<httplib::Client> client_;
};

struct CommandCase {
  const char* behaviour;
  std::vector<std::string> commands;
  PlayState expected;
};

TEST_F(DevicePlaybackSimTest, PlayCommandsLeaveTheirPlayState) {
  // Fields not named here keep the defaults of PlayState, which are also what a new session
  // reports.
  const PlayState playing{.mode = PlayMode::kPlaying};
  const PlayState backward{.mode = PlayMode::kPlaying, .direction = -1};
  const std::string timef = "TIMEF=" + kT;
  // The speeds come from two tables: normal steps 2, 3, 4 and 7 give 4, 8, 16 and 96, while smooth
  // steps 3, 5 and 7 give 4, 16 and 48. NEXT and PREV move the time by one kInterval, so from 50
  // hundredths to 60 or 40.
  const CommandCase cases[] = {
      {"PLAY starts at the time asked", {"PLAYCMD=PLAY&" + timef}, At(playing, kStartTime)},
      {"LATEST starts 10 s before the recording end", {"PLAYCMD=LATEST"}, At(playing, (kRecordingEnd - 10) * 100LL)},
      {"FORWARD plays on at normal speed", {"PLAYCMD=PLAY&" + timef, "PLAYCMD=FF&STEP=3", "PLAYCMD=FORWARD"},
       At(playing, kStartTime)},
      {"BACKWARD plays back at normal speed", {"PLAYCMD=FF&STEP=3", "PLAYCMD=BACKWARD"}, backward},
      {"FF takes its speed from the normal table", {"PLAYCMD=FF&STEP=3"},
       PlayState{.mode = PlayMode::kPlaying, .speed = 8, .stepNumber = 3}},
      {"FB with SMOOTH=ON takes the smooth table", {"PLAYCMD=FB&SMOOTH=ON&STEP=3"},
       PlayState{.mode = PlayMode::kPlaying, .direction = -1, .speed = 4, .stepNumber = 3, .smooth = true}},
      {"FF without STEP is step 1", {"PLAYCMD=FF&STEP=5", "PLAYCMD=FF"}, playing},
      {"a STEP past the table is its last step", {"PLAYCMD=FF&STEP=99"},
       PlayState{.mode = PlayMode::kPlaying, .speed = 96, .stepNumber = 7}},
      {"a smooth STEP past the table is its last step", {"PLAYCMD=FB&STEP=12&SMOOTH=ON"},
       PlayState{.mode = PlayMode::kPlaying, .direction = -1, .speed = 48, .stepNumber = 7, .smooth = true}},
      {"STEP=0 is step 1", {"PLAYCMD=FF&STEP=0"}, playing},
      {"DIR and STEP apply after the command", {"PLAYCMD=FORWARD&STEP=4&DIR=BACKWARD"},
       PlayState{.mode = PlayMode::kPlaying, .direction = -1, .speed = 16, .stepNumber = 4}},
      {"parameters come in any order", {"DIR=BACKWARD&SMOOTH=ON&STEP=5&PLAYCMD=PLAY&" + timef},
       At(PlayState{.mode = PlayMode::kPlaying, .direction = -1, .speed = 16, .stepNumber = 5, .smooth = true},
          kStartTime)},
      {"SETRATE remembers the rate text", {"PLAYCMD=SETRATE&RATE=0.5"}, PlayState{.rate = "0.5"}},
      {"STOP goes back to live", {"PLAYCMD=PLAY&" + timef, "PLAYCMD=STOP"}, At(PlayState{}, kStartTime)},
      {"NEXT holds one picture after the time shown", {"PLAYCMD=NEXT&" + timef},
       At(PlayState{.mode = PlayMode::kPaused}, kStartTime + kInterval)},
      {"PREV holds one picture before the time shown", {"PLAYCMD=PREV&" + timef},
       At(PlayState{.mode = PlayMode::kPaused}, kStartTime - kInterval)},
      {"FROMPIC plays from the picture keeping direction and speed", {"PLAYCMD=FB&STEP=2", "PLAYCMD=NEXT&" + timef,
                                                                       "PLAYCMD=FROMPIC&" + timef},
       At(PlayState{.mode = PlayMode::kPlaying, .direction = -1, .speed = 4, .stepNumber = 2}, kStartTime)},
      {"FROMPICALT plays from the picture", {"PLAYCMD=PREV&" + timef, "PLAYCMD=FROMPICALT&" + timef},
       At(playing, kStartTime)},
      {"MODE changes nothing", {"PLAYCMD=PLAY&" + timef, "PLAYCMD=MODE"}, At(playing, kStartTime)},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.behaviour);
    // A fresh session for each case, so no play state carries over from the case before.
    const std::string session = Session(c.commands);
    ASSERT_FALSE(session.empty());
    EXPECT_EQ(Describe(device_->PlaybackOf(session)), Describe(c.expected));
  }
}

TEST_F(DevicePlaybackSimTest, SessionsStartLiveAndLogoutDropsTheirState) {
  const std::string session = Login();
  EXPECT_EQ(Describe(device_->PlaybackOf(session)), Describe(PlayState{}));
  ASSERT_EQ(Play(session, "PLAYCMD=FF&STEP=2"), 200);
  ASSERT_EQ(device_->PlaybackOf(session).mode, PlayMode::kPlaying);
  ASSERT_TRUE(client_->Get((std::string(DevicePaths::kLogout) + "?UID=" + session).c_str()));
  // An unknown session also reports the default state, so the 401 below is needed to show that the
  // session itself is gone.
  EXPECT_EQ(Describe(device_->PlaybackOf(session)), Describe(PlayState{}));
  EXPECT_EQ(Play(session, "PLAYCMD=FORWARD"), 401);
}

TEST_F(DevicePlaybackSimTest, SessionMayBeNamedWithSid) {
  const std::string session = Login();
  // Built by hand because Play() would add a UID= of its own.
  auto answer = client_->Get((std::string(DevicePaths::kPlay) + "?SID=" + session + "&PLAYCMD=FB").c_str());
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->body, "OK\r\n");
  EXPECT_EQ(device_->PlaybackOf(session).direction, -1);
}

TEST_F(DevicePlaybackSimTest, RefusedCommandsLeaveTheStateAsItWas) {
  const std::string session = Session({"PLAYCMD=PLAY&TIMEF=" + kT});
  const std::string before = Describe(device_->PlaybackOf(session));
  struct Refused {
    std::string query;
    int status;
  };
  // The first case puts a valid DIR and STEP beside an unknown command: the device has to reject
  // the whole request before applying any of it. The last one shows that command names are
  // case-sensitive.
  const Refused cases[] = {
      {"PLAYCMD=JUMP&DIR=BACKWARD&STEP=3", 400}, {"DIR=BACKWARD", 400},
      {"PLAYCMD=PLAY&STEP=2", 400},              {"PLAYCMD=PLAY&TIMEF=yesterday", 400},
      {"PLAYCMD=NEXT", 400},                     {"PLAYCMD=FROMPIC&TIMEF=2401", 400},
      {"PLAYCMD=FORWARD&DIR=SIDEWAYS", 400},     {"PLAYCMD=stop", 400},
  };
  for (const Refused& c : cases) {
    EXPECT_EQ(Play(session, c.query), c.status) << c.query;
    EXPECT_EQ(Describe(device_->PlaybackOf(session)), before) << c.query;
  }
  auto anonymous = client_->Get((std::string(DevicePaths::kPlay) + "?PLAYCMD=STOP").c_str());
  ASSERT_TRUE(anonymous);
  EXPECT_EQ(anonymous->status, 401);
  // A session id that was never given out is treated like a missing one: 401, not the 400 of a
  // malformed command.
  EXPECT_EQ(Play("9999", "PLAYCMD=STOP"), 401);
  EXPECT_EQ(device_->PlaybackOf(session).mode, PlayMode::kPlaying);
}

TEST_F(DevicePlaybackSimTest, ModeQueryAnswersModeAndStep) {
  struct ModeCase {
    std::vector<std::string> commands;
    std::string answer;
  };
  // PLAY_MODE is 0 for live, 1 for playing forwards, 2 for backwards and 3 for paused. Direction
  // is thus part of the mode, while smooth play shows in neither value.
  const ModeCase cases[] = {
      {{}, "PLAY_MODE=0\r\nSTEP=1\r\n"},
      {{"PLAYCMD=FF&STEP=3"}, "PLAY_MODE=1\r\nSTEP=3\r\n"},
      {{"PLAYCMD=FB&STEP=2&SMOOTH=ON"}, "PLAY_MODE=2\r\nSTEP=2\r\n"},
      {{"PLAYCMD=NEXT&TIMEF=" + kT}, "PLAY_MODE=3\r\nSTEP=1\r\n"},
      {{"PLAYCMD=LATEST", "PLAYCMD=STOP"}, "PLAY_MODE=0\r\nSTEP=1\r\n"},
  };
  for (const ModeCase& c : cases) {
    const std::string session = Session(c.commands);
    std::string answer;
    EXPECT_EQ(Play(session, "PLAYCMD=MODE", &answer), 200);
    EXPECT_EQ(answer, c.answer);
  }
}

TEST_F(DevicePlaybackSimTest, SetRecordingEndMovesLatest) {
  // Moves the end back by an hour while the device runs; LATEST must then land at 1699999990, both
  // in the state and in the picture served.
  device_->SetRecordingEnd(kStart);
  const std::string session = Session({"PLAYCMD=LATEST"});
  EXPECT_EQ(device_->PlaybackOf(session).seconds, kStart - 10);
  EXPECT_EQ(ServeOne(session), (kStart - 10) * 100LL);
}

TEST_F(DevicePlaybackSimTest, NextAndPrevServeThePictureOneIntervalAway) {
  const std::string session = Session({"PLAYCMD=NEXT&TIMEF=" + kT});
  const std::vector<ServedPicture> first = Serve(session);
  const std::vector<ServedPicture> second = Serve(session);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(first[0].time, kStartTime + kInterval);
  EXPECT_EQ(second[0].time, kStartTime + kInterval) << "paused: the same picture again";
  // The key differs although the time is the same, so a repeated picture can still be told from
  // the one served before it.
  EXPECT_NE(first[0].key, second[0].key);
  ASSERT_EQ(Play(session, "PLAYCMD=PREV&TIMEF=" + kT), 200);
  EXPECT_EQ(ServeOne(session), kStartTime - kInterval);
}

TEST_F(DevicePlaybackSimTest, PlayingMovesByDirectionTimesSpeedPerPicture) {
  struct Motion {
    std::vector<std::string> commands;
    int64_t stride;  // hundredths per served picture
  };
  // A stride is direction times speed times kInterval. FF at step 2 has speed 4, so 40 hundredths;
  // smooth FB at step 3 also has speed 4, so -40. PLAY comes first in each case to give the motion
  // a known starting time.
  const Motion cases[] = {
      {{"PLAYCMD=PLAY&TIMEF=" + kT}, kInterval},
      {{"PLAYCMD=PLAY&TIMEF=" + kT, "PLAYCMD=FF&STEP=2"}, 4 * kInterval},
      {{"PLAYCMD=PLAY&TIMEF=" + kT, "PLAYCMD=BACKWARD"}, -kInterval},
      {{"PLAYCMD=PLAY&TIMEF=" + kT, "PLAYCMD=FB&STEP=3&SMOOTH=ON"}, -4 * kInterval},
  };
  for (const Motion& c : cases) {
    const std::string session = Session(c.commands);
    // The position moves on after a picture is served, so the first one shows the start time
    // itself. With a stride of 40 the three lie 0, 40 and 80 hundredths after it.
    for (int64_t n = 0; n < 3; ++n) EXPECT_EQ(ServeOne(session), kStartTime + n * c.stride) << c.commands.back();
  }
}

TEST_F(DevicePlaybackSimTest, OneAnswerHoldsThePlaybackPicturesConfigured) {
  DeviceConfig config = Recorder();
  config.playbackPictures = 3;
  // Replaces the recorder from SetUp(), so the session must be opened after this line.
  StartDevice(config);
  const std::string session = Session({"PLAYCMD=PLAY&TIMEF=" + kT});
  const std::vector<ServedPicture> pictures = Serve(session);
  ASSERT_EQ(pictures.size(), 3u);
  // The play position advances inside one answer as it does between answers: 0, 10 and 20
  // hundredths after the start.
  for (size_t n = 0; n < pictures.size(); ++n) EXPECT_EQ(pictures[n].time, kStartTime + kInterval * int64_t(n));
  EXPECT_NE(pictures[0].key, pictures[1].key);
  EXPECT_NE(pictures[1].key, pictures[2].key);
}

// curl reads a playback answer to its end: a complete HTTP answer of one multipart part.
TEST_F(DevicePlaybackSimTest, CurlReadsOnePlaybackAnswerToItsEnd) {
  const std::string session = Session({"PLAYCMD=PLAY&TIMEF=" + kT});
  const std::string url = device_->Url(std::string(DevicePaths::kLiveStream) + "?CAM=1&UID=" + session);
  // The quotes keep the shell from treating the & in the URL as the end of the command. -m 5
  // bounds the whole transfer, so an answer that never ends makes curl fail.
  FILE* pipe = popen(("curl -s -m 5 '" + url + "'").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string body;
  char chunk[4096];
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) body.append(chunk, n);
  // curl exits with an error when a transfer is cut short or times out, so 0 means that the answer
  // was complete by HTTP's own rules.
  EXPECT_EQ(pclose(pipe), 0) << "curl saw the answer end properly";
  const std::vector<ServedPicture> pictures = TakeParts(&body);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].time, kStartTime);
  EXPECT_EQ(body, "\r\n") << "nothing but the line break that closes the part";
}

TEST_F(DevicePlaybackSimTest, StopGoesBackToTheLiveStream) {
  const std::string session = Session({"PLAYCMD=PLAY&TIMEF=" + kT, "PLAYCMD=STOP"});
  const int64_t now = static_cast<int64_t>(std::time(nullptr)) * 100;
  // Starts as the opposite of what is expected, so the check below can pass only if ReadStream()
  // set it.
  bool ended = true;
  const std::vector<ServedPicture> pictures = ReadStream("CAM=1&UID=" + session, 3, &ended);
  EXPECT_FALSE(ended) << "live goes on until the client leaves";
  ASSERT_EQ(pictures.size(), 3u);
  for (const ServedPicture& picture : pictures) {
    // From 5 seconds before to 30 after the start of the test, which leaves room for a slow run. A
    // picture still in playback would carry a time from 2023 and fall far outside.
    EXPECT_GE(picture.time, now - 500);
    EXPECT_LE(picture.time, now + 3000);
  }
}

TEST_F(DevicePlaybackSimTest, MaskIsKeptPerSession) {
  const std::string session = Login();
  const std::string other = Login();
  auto answer = client_->Get((std::string(DevicePaths::kMask) + "?UID=" + session + "&MASK=00FF00FF&page=3").c_str());
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->body, "OK\r\n");
  EXPECT_EQ(device_->PlaybackOf(session).mask, "00FF00FF");
  // The second login stays without a mask, which shows that the value is stored with the session
  // and not with the device.
  EXPECT_EQ(device_->PlaybackOf(other).mask, "");
  auto anonymous = client_->Get((std::string(DevicePaths::kMask) + "?MASK=1").c_str());
  ASSERT_TRUE(anonymous);
  EXPECT_EQ(anonymous->status, 401);
}

DeviceConfig Camera(double fps) {
  DeviceConfig config;
  config.kind = DeviceKind::kCamera;
  config.fps = fps;
  config.width = 160;
  config.height = 120;
  config.distinctPictures = 2;
  return config;
}

TEST_F(DevicePlaybackSimTest, CameraCommandsSetTheCameraState) {
  StartDevice(Camera(10));
  // -1 means that no command has set the overlay yet, as opposed to 0 for hidden and 1 for shown.
  EXPECT_EQ(device_->CameraSettings().idDisplay, -1);
  struct CameraCase {
    std::string target;
    int status;
  };
  const std::string id = DevicePaths::kCameraId;
  const std::string bw = DevicePaths::kBlackWhite;
  // Refused requests follow accepted ones, so the state read after the loop also proves that a 400
  // changed nothing. The camera takes these commands without a login, with or without UID=.
  const CameraCase cases[] = {
      {id + "?camid_display=1&camid=Gate%20North&UID=4100", 200},
      {id + "?camid_display=2", 400},
      {id + "?UID=4100", 400},
      {bw + "?black_white=auto2&UID=4100", 200},
      {bw + "?black_white=sepia", 400},
      {bw + "?UID=4100", 400},
  };
  for (const CameraCase& c : cases) {
    auto answer = client_->Get(c.target.c_str());
    ASSERT_TRUE(answer) << c.target;
    EXPECT_EQ(answer->status, c.status) << c.target;
  }
  const devicesim::CameraState state = device_->CameraSettings();
  EXPECT_EQ(state.idDisplay, 1);
  EXPECT_EQ(state.id, "Gate North");
  EXPECT_EQ(state.blackWhite, "auto2");
  for (const char* mode : {"on", "auto1", "auto", "off"}) {
    auto answer = client_->Get((bw + "?black_white=" + mode).c_str());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200) << mode;
    EXPECT_EQ(device_->CameraSettings().blackWhite, mode);
  }
  ASSERT_TRUE(client_->Get((id + "?camid_display=0").c_str()));
  EXPECT_EQ(device_->CameraSettings().idDisplay, 0);
  // Hiding the overlay keeps its text.
  EXPECT_EQ(device_->CameraSettings().id, "Gate North");
}

TEST_F(DevicePlaybackSimTest, RecorderHasNoCameraCommandsAndCameraNoPlayCommands) {
  // Sent without a session, yet the answer is 404 and not 401: the path does not exist on this
  // kind of device.
  auto recorderAnswer = client_->Get(DevicePaths::kBlackWhite);
  ASSERT_TRUE(recorderAnswer);
  EXPECT_EQ(recorderAnswer->status, 404);
  StartDevice(Camera(10));
  auto cameraAnswer = client_->Get((std::string(DevicePaths::kPlay) + "?PLAYCMD=MODE").c_str());
  ASSERT_TRUE(cameraAnswer);
  EXPECT_EQ(cameraAnswer->status, 404);
}

// Pictures a stream delivers in `span`, on a connection of its own.
size_t PicturesIn(const DeviceSimulator& device, const std::string& query, std::chrono::milliseconds span) {
  // A connection of its own lets two streams be measured at the same time. The query carries no
  // session, so the credentials go along as basic authentication.
  httplib::Client client(device.BaseUrl());
  client.set_basic_auth(device.Config().user.c_str(), device.Config().password.c_str());
  std::string buffer;
  size_t count = 0;
  // Set before the request, so connecting counts towards the span.
  const auto deadline = std::chrono::steady_clock::now() + span;
  client.Get((std::string(DevicePaths::kLiveStream) + "?" + query).c_str(), [&](const char* data, size_t length) {
    buffer.append(data, length);
    // The clock is looked at only when data arrives. A chunk that comes after the deadline is not
    // counted, and it ends the request.
    if (std::chrono::steady_clock::now() < deadline) count += TakeParts(&buffer).size();
    return std::chrono::steady_clock::now() < deadline;
  });
  return count;
}

TEST_F(DevicePlaybackSimTest, SkipAndFramerateSlowTheLiveStream) {
  constexpr double kFps = 20;
  StartDevice(Camera(kFps));
  const auto span = std::chrono::milliseconds(1500);
  // Both streams run at once on threads of their own, so the test takes one span instead of two.
  auto skipped = std::async(std::launch::async, [&] { return PicturesIn(*device_, "CAM=1&SKIP=2", span); });
  auto limited = std::async(std::launch::async, [&] { return PicturesIn(*device_, "CAM=1&framerate=5", span); });
  // The full rate gives about 30 pictures in the span; SKIP=2 a third and framerate=5 a
  // quarter of that. Only the upper bound is tight enough to matter, and pacing only slows.
  const double full = kFps * 1.5;
  const size_t skippedCount = skipped.get();
  const size_t limitedCount = limited.get();
  EXPECT_GE(skippedCount, 2u);
  // SKIP=2 should give about 10 of the 30 pictures, with the bound at 18; framerate=5 about 7.5,
  // with the bound at 13.5. The lower bounds of 2 only make sure that each stream delivered
  // pictures at all.
  EXPECT_LT(skippedCount, full * 0.6);
  EXPECT_GE(limitedCount, 2u);
  EXPECT_LT(limitedCount, full * 0.45);
}

}  // namespace
