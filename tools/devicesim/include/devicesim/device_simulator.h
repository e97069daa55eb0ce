// A simulated recorder or camera on loopback, speaking the devices' HTTP protocol as a real one
// does: the login page with its scrambling key, the login checked against the device's own
// account, the settings page of name=value lines, session identifiers, the live multipart JPEG
// stream with the frame header in each picture, playback streams, the recorders' play commands
// (a play state per session that the stream follows) and the cameras' commands, plain or over
// TLS, and switches for the faults that field devices show. Tests run it in-process;
// lumora-devicesim runs it standalone.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace devicesim {

enum class DeviceKind { kRecorder, kCamera };

// What follows the tag list inside a picture's frame-header segment: two unused bytes, as most
// devices leave, or nothing (the last tag ends the segment); kAlternate switches every picture.
enum class HeaderLayout { kSpareBytes, kTagsFillSegment, kAlternate };

struct DeviceConfig {
  DeviceKind kind = DeviceKind::kRecorder;
  std::string host = "127.0.0.1";
  int port = 0;                 // 0: an ephemeral port
  bool tls = false;             // serve HTTPS with a self-signed certificate for 127.0.0.1
  // The device's own account (factory defaults of the devices).
  std::string user;             // empty: "ADMIN" (recorder) or "admin" (camera)
  std::string password = "80706";
  std::string loginKey = "7d1f3a9c";
  // Recorders whose login page already opens a session answer it with "UID=".
  bool sessionOnLoginPage = false;
  std::string model = "KO-R1600";
  // Further settings lines, in order, after MODEL and the channel lines.
  std::vector<std::pair<std::string, std::string>> settings;
  std::string channelCodec = "JPEG";  // LIVE_COMP_01CH
  // Pictures.
  int width = 640;
  int height = 480;
  int quality = 80;
  int distinctPictures = 16;    // pre-encoded pictures each stream cycles through, from the first
  int streams = 32;             // connections served at once (a stream holds one for its life)
  double fps = 10.0;            // 0: as fast as the link takes them
  bool partLength = true;       // parts declare their Content-Length (some devices do not)
  int playbackPictures = 1;     // pictures of one playback answer (recorders send one)
  // >0: the device ends each live stream answer after this many whole pictures (cameras that
  // serve one picture per request): when the next picture would be due it writes the close
  // delimiter instead and closes the connection. 0: it streams until the client goes.
  int livePicturesPerConnection = 0;
  // End of the recording, seconds since 1970 (0: now); "play latest" starts 10 s before it.
  uint32_t recordingEndSeconds = 0;
  // Tag 14 and 15 blobs carried in every picture (empty: none).
  std::vector<uint8_t> blob14;
  std::vector<uint8_t> blob15;
  HeaderLayout headerLayout = HeaderLayout::kAlternate;
  // Once an answer is written the device closes its connection at once (every connection then
  // serves one request); else it keeps it about a second for a next request, as HTTP/1.1
  // servers do, which is also when a picture stream's answer (no length, not chunked) ends.
  bool closeAfterAnswer = false;
};

// Fault switches; each may be changed while the device runs.
struct DeviceFaults {
  std::atomic<bool> stall{false};          // streams stop writing, connections stay open
  std::atomic<int> cutAfterPictures{0};    // >0: each stream connection is cut (mid-part) after n pictures
  std::atomic<int> garbageEvery{0};        // >0: every n-th part is preceded by junk and a bogus part
  std::atomic<int> truncateEvery{0};       // >0: every n-th picture is sent cut short
  std::atomic<bool> unresponsive{false};   // requests are accepted but never answered
  std::atomic<int> bytesPerSecond{0};      // >0: the stream is throttled to this rate
  std::atomic<int> oversizedTagEvery{0};   // >0: every n-th picture has a tag longer than its segment
  // While set, a stream that has written a picture waits before the boundary of its next part
  // (the picture's part is complete on the wire, the boundary that follows it is not).
  std::atomic<bool> holdBoundary{false};
  // While set, a stream that has written its whole answer keeps the connection open, sending
  // nothing, until the client closes it: the answer's end never shows.
  std::atomic<bool> holdAfterAnswer{false};
};

// Where a recorder session's picture stream stands: live pictures, or playback of the
// recording, running or held on one picture.
enum class PlayMode { kLive, kPlaying, kPaused };

struct PlayState {
  PlayMode mode = PlayMode::kLive;
  // The time of the next playback picture to serve.
  uint32_t seconds = 0;
  uint16_t hundredths = 0;
  int direction = 1;        // +1 forward, -1 backward
  int speed = 1;            // pictures advanced per served picture
  int stepNumber = 1;       // the step of the current speed (STEP=, 1-based, clamped to its table)
  bool smooth = false;      // the last command that set the speed carried SMOOTH=ON
  std::string rate;         // RATE= of the last SETRATE
  std::string mask;         // MASK= of the last mask command
};

// A camera's settings as its commands left them.
struct CameraState {
  int idDisplay = -1;       // camid_display (0 or 1); -1: never set
  std::string id;           // camid
  std::string blackWhite;   // black_white: on, auto1, auto2, auto or off
};

// One request as it arrived.
struct RecordedRequest {
  std::string method;
  std::string target;  // path and query, as sent
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string Header(const std::string& name) const;  // case-insensitive; empty when absent
};

// Paths the device serves.
struct DevicePaths {
  static constexpr const char* kLoginPage = "/login.html";
  static constexpr const char* kLogin = "/cgi-bin/login.cgi";
  static constexpr const char* kSettings = "/cgi-bin/setting.cgi";
  static constexpr const char* kLogout = "/cgi-bin/logout.cgi";
  static constexpr const char* kLiveStart = "/cgi-bin/live_start.cgi";
  static constexpr const char* kLiveStop = "/cgi-bin/live_stop.cgi";
  static constexpr const char* kLiveStream = "/cgi-bin/jpeg_live.cgi";
  static constexpr const char* kPlayStream = "/cgi-bin/jpeg_play.cgi";
  static constexpr const char* kAlive = "/cgi-bin/alive.cgi";
  static constexpr const char* kSnapshot = "/cgi-bin/snapshot.cgi";
  // Recorder playback commands (PLAYCMD=...) and the privacy mask (MASK=...).
  static constexpr const char* kPlay = "/cgi-bin/play.cgi";
  static constexpr const char* kMask = "/cgi-bin/mask.cgi";
  // Camera commands: the camera name overlay and the day/night (black and white) switch.
  static constexpr const char* kCameraId = "/cgi-bin/camid.cgi";
  static constexpr const char* kBlackWhite = "/cgi-bin/bw.cgi";
};

class DeviceSimulator {
 public:
  explicit DeviceSimulator(DeviceConfig config = {});
  ~DeviceSimulator();
  DeviceSimulator(const DeviceSimulator&) = delete;
  DeviceSimulator& operator=(const DeviceSimulator&) = delete;

  // Listens and serves in its own threads. False when the port cannot be bound.
  bool Start();
  // Ends every open stream and stops listening (connections are then refused).
  void Stop();
  // Listens again on the same port after Stop (the device came back).
  bool Restart();
  bool Running() const;

  int Port() const;
  const DeviceConfig& Config() const { return config_; }
  DeviceFaults& Faults() { return faults_; }
  // "http://127.0.0.1:port" (or https), and that followed by a path.
  std::string BaseUrl() const;
  std::string Url(const std::string& pathAndQuery) const;
  // The device's certificate in PEM form (TLS only): the trust store of its clients.
  std::string CertificatePem() const;
  bool WriteCertificatePem(const std::string& path) const;

  // Answers this status (with an empty body) to every request for `path`; 0 clears it.
  void SetStatusOverride(const std::string& path, int status);
  void SetLoginKey(const std::string& key);
  void SetPassword(const std::string& password);

  // Requests in arrival order; WaitForRequests blocks until `count` have arrived on `path`
  // (empty: any path) or the time-out passes.
  std::vector<RecordedRequest> Requests() const;
  std::vector<RecordedRequest> RequestsFor(const std::string& path) const;
  bool WaitForRequests(const std::string& path, size_t count, std::chrono::milliseconds timeout) const;
  void ClearRequests();

  // Pictures and stream bytes written so far, and open stream connections.
  uint64_t PicturesSent() const;
  uint64_t BytesSent() const;
  int OpenStreams() const;
  // Live session identifiers the device handed out and still holds.
  std::vector<std::string> Sessions() const;
  // Called for every picture after its last byte went to the connection, with the picture's
  // number on its connection (0 for the first; the number drawn into it is that modulo
  // distinctPictures) and the monotonic time.
  void SetPictureWrittenHook(std::function<void(uint32_t, std::chrono::steady_clock::time_point)> hook);
  // Bytes of pre-encoded picture `n` (without frame header), as the stream sends them.
  std::vector<uint8_t> PictureBytes(int n) const;

  // The play state of a recorder session (the default, live state for an unknown one).
  PlayState PlaybackOf(const std::string& session) const;
  // Moves the end of the recording (seconds since 1970, 0: now).
  void SetRecordingEnd(uint32_t seconds);
  CameraState CameraSettings() const;

  struct Impl;

 private:
  DeviceConfig config_;
  DeviceFaults faults_;
  std::unique_ptr<Impl> impl_;
};

// The devices' own check of a scrambled credential: the 64 hex digits derived from `input`
// under `key` (the recorders' login scrambling).
std::string ScrambleForDevice(const std::string& input, const std::string& key);

}  // namespace devicesim
