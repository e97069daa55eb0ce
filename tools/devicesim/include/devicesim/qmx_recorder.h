// A simulated QMX recorder on loopback: the login page with its key (and, on some models, the
// session identifier), the credential login checked against the recorder's account under the
// key it gave, the information, model and play-status answers, screen, mask and keep-alive,
// live view, playback from a time, direction, fast play, the four steps, stop and logout, each
// moving the session's cursor on a recorded timeline. Every stream GET answers one QMX frame
// (one JPEG picture, or a coded group of 2, 4 or 8 pictures from a provider) or 204. Every
// request is recorded; switches give the faults that field recorders show.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devicesim/device_simulator.h"

namespace devicesim {

// What the frames carry.
enum class QmxContent { kJpeg, kGroups };

// The group a frame is to carry.
struct QmxGroupRequest {
  uint64_t frameNumber = 0;   // the frame's index on the timeline, or the live frame count
  int pictures = 4;
  bool live = false;
  uint32_t firstSeconds = 0;  // the time of the group's first picture
};
using QmxGroupProvider = std::function<std::vector<uint8_t>(const QmxGroupRequest&)>;

// How a frame answer tells its length: a Content-Length, chunks, or the end of the
// connection.
enum class QmxBodyLength { kContentLength, kChunked, kUntilClose };

struct QmxRecorderConfig {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: an ephemeral port
  // The recorder's account (factory defaults).
  std::string user = "ADMIN";
  std::string password = "80706";
  // The key of the first login page; with newKeyPerLoginPage each page gives a fresh one.
  // A credential login must name a key the recorder gave.
  std::string loginKey = "5c3e91ab";
  bool newKeyPerLoginPage = false;
  bool keyOnLoginPage = true;
  // Models whose login page opens the session itself answer it with "UID=".
  bool sessionOnLoginPage = false;
  std::string uidPrefix;          // text between "UID=" and the number ("00" gives UID=00123)
  int firstSession = 123;
  bool checkSession = true;       // unknown UIDs get 401 on commands and streams
  // Text answers: the line end of the information, model and status lines ("\r\n", "\n" or
  // "\r"), further information lines after MODEL and VERSION, PLAY_SPEED in the status.
  std::string lineEnd = "\r\n";
  std::string model = "QX-R9016";
  std::vector<std::pair<std::string, std::string>> info;
  bool statusWithSpeed = true;
  int commandStatus = 200;        // 200 with "OK", or 204, for commands and keep-alive
  // Frames.
  QmxContent content = QmxContent::kGroups;
  int picturesPerGroup = 4;       // 2, 4 or 8
  double picturesPerSecond = 30;  // pace of the recorded and live pictures
  std::optional<uint32_t> rateField;  // the frames' rate field; default picturesPerSecond x 1e6
  uint8_t entryFlags = 0;         // picture flags byte (bit 7: daylight saving)
  uint16_t unit = 1;
  std::string text = "CAM01";
  uint8_t fastSkipFactor = 1;     // skip factor of fast-play frames
  // Groups served when no provider is set, in turn (default: filler groups of 2000 bytes).
  std::vector<std::vector<uint8_t>> groups;
  // JPEG content: pre-encoded pictures, the frame number drawn into each.
  int width = 320;
  int height = 240;
  int quality = 75;
  int distinctPictures = 8;
  // The recorded timeline: 2010/05/01 12:00:00 on, for this many seconds.
  uint32_t recordingStart = 1272715200;
  uint32_t recordingSeconds = 600;
  // The wire: how frame answers tell their length, Connection: close after each answer, and
  // bytes after each frame that its total length does not count.
  QmxBodyLength bodyLength = QmxBodyLength::kContentLength;
  bool closeEachAnswer = false;
  size_t spareBytes = 0;
};

// Broken frames of the garbage switch.
enum class QmxGarbage {
  kNotJ,            // the tag is not "J"
  kLengthPastBody,  // the total length field counts 1000 bytes more than are sent
  kTooManyPictures, // 12 pictures and entries
  kCutGroup,        // a well-framed frame whose group is cut to half
  kJunk,            // 300 bytes of junk
};

// Fault switches; each may be changed while the recorder runs.
struct QmxRecorderFaults {
  std::atomic<bool> stall{false};         // frame answers send half the frame, then hold while set
  std::atomic<int> cutEvery{0};           // >0: every n-th frame answer drops the connection mid-frame
  std::atomic<int> garbageEvery{0};       // >0: every n-th frame is broken as `garbage` says
  std::atomic<QmxGarbage> garbage{QmxGarbage::kNotJ};
  std::atomic<bool> unresponsive{false};  // silence: requests are accepted but never answered
  std::atomic<int> bytesPerSecond{0};     // >0: a slow link
  std::atomic<bool> noFrames{false};      // stream GETs answer 204
};

// Paths the recorder serves.
struct QmxPaths {
  static constexpr const char* kLoginPage = "/qmx/login.htm";
  static constexpr const char* kAuth = "/qmx/cgi-bin/auth.cgi";
  static constexpr const char* kInfo = "/qmx/cgi-bin/info.cgi";
  static constexpr const char* kModel = "/qmx/cgi-bin/model.cgi";
  static constexpr const char* kStatus = "/qmx/cgi-bin/status.cgi";
  static constexpr const char* kScreen = "/qmx/cgi-bin/screen.cgi";
  static constexpr const char* kMask = "/qmx/cgi-bin/mask.cgi";
  static constexpr const char* kKeepAlive = "/qmx/cgi-bin/alive.cgi";
  static constexpr const char* kLogout = "/qmx/cgi-bin/logout.cgi";
  static constexpr const char* kLiveStart = "/qmx/cgi-bin/live_start.cgi";
  static constexpr const char* kLiveStop = "/qmx/cgi-bin/live_stop.cgi";
  static constexpr const char* kLiveStream = "/qmx/live.qmx";
  static constexpr const char* kPlayStream = "/qmx/play.qmx";
  static constexpr const char* kPlayFromTime = "/qmx/cgi-bin/play_time.cgi";
  static constexpr const char* kPlay = "/qmx/cgi-bin/play.cgi";
  static constexpr const char* kForward = "/qmx/cgi-bin/forward.cgi";
  static constexpr const char* kReverse = "/qmx/cgi-bin/reverse.cgi";
  static constexpr const char* kFastForward = "/qmx/cgi-bin/fast_forward.cgi";  // SPEED=n
  static constexpr const char* kFastReverse = "/qmx/cgi-bin/fast_reverse.cgi";  // SPEED=n
  static constexpr const char* kPlayStop = "/qmx/cgi-bin/play_stop.cgi";
  static constexpr const char* kStepForward = "/qmx/cgi-bin/step_forward.cgi";
  static constexpr const char* kStepBackward = "/qmx/cgi-bin/step_backward.cgi";
  static constexpr const char* kStepForwardByTime = "/qmx/cgi-bin/step_forward_time.cgi";
  static constexpr const char* kStepBackwardByTime = "/qmx/cgi-bin/step_backward_time.cgi";
};

// Where a session stands.
enum class QmxPlayMode { kIdle, kLive, kPlaying, kPaused, kStopped };

struct QmxSession {
  std::string uid;
  QmxPlayMode mode = QmxPlayMode::kIdle;
  int direction = 1;       // +1 forward, -1 reverse
  int speed = 1;           // 1 normal, else the fast speed asked for
  int64_t cursor = 0;      // the frame on the timeline served next (-1 or the frame count: ran out)
  uint64_t liveFrames = 0; // live frames served
  int screen = 0;          // SCREEN= of the last screen request (0: none)
  std::string mask;        // MASK= of the last mask request
  int keepAlives = 0;
};

// One frame answer as composed (without spare bytes), and whether it was broken on purpose.
struct QmxServedFrame {
  std::string uid;
  std::string path;
  std::vector<uint8_t> bytes;
  bool garbage = false;
};

class QmxRecorder {
 public:
  explicit QmxRecorder(QmxRecorderConfig config = {});
  ~QmxRecorder();
  QmxRecorder(const QmxRecorder&) = delete;
  QmxRecorder& operator=(const QmxRecorder&) = delete;

  // Listens and serves in its own threads. False when the port cannot be bound.
  bool Start();
  // Ends every answer and stops listening: connections are then refused.
  void Stop();
  // Listens again on the same port (the recorder came back).
  bool Restart();
  bool Running() const;

  int Port() const;
  const QmxRecorderConfig& Config() const { return config_; }
  QmxRecorderFaults& Faults() { return faults_; }
  std::string BaseUrl() const;
  std::string Url(const std::string& pathAndQuery) const;
  // The URL settings of a receiver for this recorder, by setting name ("LoginUrl",
  // "AuthUrl", ..., "PlayStreamUrl"). Some already carry a query ("?CH=1", the fast URLs'
  // "SPEED=n"), so both separators get used.
  std::map<std::string, std::string> ReceiverUrls(int fastSpeed = 4) const;

  // Answers this status (with an empty body) to every request for `path`; 0 clears it.
  void SetStatusOverride(const std::string& path, int status);
  void SetPassword(const std::string& password);
  void SetLoginKey(const std::string& key);
  // Groups of the frames from now on (the test encoder's, for instance).
  void SetGroupProvider(QmxGroupProvider provider);

  // Requests in arrival order; WaitForRequests blocks until `count` have arrived on `path`
  // (empty: any path) or the time-out passes.
  std::vector<RecordedRequest> Requests() const;
  std::vector<RecordedRequest> RequestsFor(const std::string& path) const;
  bool WaitForRequests(const std::string& path, size_t count, std::chrono::milliseconds timeout) const;
  void ClearRequests();

  // Sessions the recorder holds, and one by UID (empty when unknown).
  std::vector<std::string> Sessions() const;
  std::optional<QmxSession> Session(const std::string& uid) const;
  // Moves a session's cursor (its next recorded frame); false for an unknown session.
  bool SetCursor(const std::string& uid, int64_t frame);
  // The recorded timeline: frames, and the frame holding the first picture at or after a time.
  int64_t RecordedFrames() const;
  int64_t FrameAt(uint32_t seconds, uint16_t hundredths) const;
  // The frame the recorder serves for recorded frame `frame` with this flags byte (the bytes
  // that an undamaged answer carries).
  std::vector<uint8_t> RecordedFrame(int64_t frame, uint8_t flags) const;
  // Pre-encoded JPEG picture n (JPEG content), as frames carry it.
  std::vector<uint8_t> PictureBytes(int n) const;

  // Frames served so far, the last 256 of them with their bytes, and a hook called after each
  // frame's last byte went out (its frame number, monotonic time).
  uint64_t FramesServed() const;
  std::vector<QmxServedFrame> ServedFrames() const;
  void SetFrameWrittenHook(std::function<void(uint64_t, std::chrono::steady_clock::time_point)> hook);

  struct Impl;

 private:
  QmxRecorderConfig config_;
  QmxRecorderFaults faults_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace devicesim
