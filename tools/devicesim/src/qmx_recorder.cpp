/*
 * Passes the recorder's public calls on to an Impl that holds the HTTP front, the timeline and the
 * session table. The constructor fills the Impl from the config and encodes the JPEG pictures up
 * front; Start then has the front register the routes. Request handlers share the sessions,
 * password, key, provider, hook and served frames, so the calls here that touch them take the
 * Impl's lock.
 */
#include "devicesim/qmx_recorder.h"

#include "devicesim/test_pictures.h"
#include "qmx_impl.h"

namespace devicesim {

// Config and faults are kept as references, so the caller's objects must outlive the Impl. JPEG
// content has one picture in each frame, whatever picturesPerGroup says.
QmxRecorder::Impl::Impl(QmxRecorderConfig& config, QmxRecorderFaults& faults)
    : config(config),
      faults(faults),
      timeline(config.recordingStart, config.recordingSeconds, config.picturesPerSecond,
               config.content == QmxContent::kJpeg ? 1 : config.picturesPerGroup) {}

QmxRecorder::QmxRecorder(QmxRecorderConfig config) : config_(std::move(config)) {
  // Frames choose a picture by frame number modulo the picture count, so JPEG content needs at
  // least one.
  if (config_.distinctPictures < 1) config_.distinctPictures = 1;
  impl_ = std::make_unique<Impl>(config_, faults_);
  impl_->nextSession = config_.firstSession;
  impl_->password = config_.password;
  impl_->loginKey = config_.loginKey;
  if (config_.content == QmxContent::kJpeg) {
    for (int i = 0; i < config_.distinctPictures; ++i) {
      impl_->pictures.push_back(EncodeTestJpeg(config_.width, config_.height, static_cast<uint32_t>(i), config_.quality));
    }
  }
}

// The route handlers hold a pointer to the Impl, so the server is stopped before the Impl goes.
QmxRecorder::~QmxRecorder() { Stop(); }

bool QmxRecorder::Start() {
  return impl_->front.Start(config_.host, config_.port, nullptr,
                            [this](httplib::Server& server) { impl_->RegisterRoutes(server); }, &faults_.unresponsive);
}

void QmxRecorder::Stop() { impl_->front.Stop(); }

// Only the front is stopped and started: sessions, given keys and counters live in the Impl and
// carry over.
bool QmxRecorder::Restart() {
  Stop();
  return Start();
}

bool QmxRecorder::Running() const { return impl_->front.Running(); }
int QmxRecorder::Port() const { return impl_->front.Port(); }

std::string QmxRecorder::BaseUrl() const {
  return impl_->front.BaseUrl(config_.host, false);
}

std::string QmxRecorder::Url(const std::string& pathAndQuery) const { return BaseUrl() + pathAndQuery; }

// No URL carries a UID; the caller adds it, after "?" or "&" depending on whether a query is
// already there. `fastSpeed` goes into the two fast URLs only: 8 gives "?SPEED=8".
std::map<std::string, std::string> QmxRecorder::ReceiverUrls(int fastSpeed) const {
  const std::string speed = "?SPEED=" + std::to_string(fastSpeed);
  return {
      {"LoginUrl", Url(QmxPaths::kLoginPage)},
      {"AuthUrl", Url(QmxPaths::kAuth)},
      {"InfoUrl", Url(QmxPaths::kInfo)},
      {"ModelUrl", Url(QmxPaths::kModel)},
      {"StatusUrl", Url(QmxPaths::kStatus)},
      {"ScreenUrl", Url(std::string(QmxPaths::kScreen) + "?CH=1")},
      {"MaskUrl", Url(QmxPaths::kMask)},
      {"KeepAliveUrl", Url(QmxPaths::kKeepAlive)},
      {"LogoutUrl", Url(QmxPaths::kLogout)},
      {"LiveStartUrl", Url(QmxPaths::kLiveStart)},
      {"LiveStopUrl", Url(std::string(QmxPaths::kLiveStop) + "?CH=1")},
      {"LiveStreamUrl", Url(std::string(QmxPaths::kLiveStream) + "?CH=1")},
      {"PlayStreamUrl", Url(QmxPaths::kPlayStream)},
      {"PlayFromTimeUrl", Url(QmxPaths::kPlayFromTime)},
      {"PlayUrl", Url(QmxPaths::kPlay)},
      {"ForwardUrl", Url(QmxPaths::kForward)},
      {"ReverseUrl", Url(QmxPaths::kReverse)},
      {"FastForwardUrl", Url(QmxPaths::kFastForward + speed)},
      {"FastReverseUrl", Url(QmxPaths::kFastReverse + speed)},
      {"PlayStopUrl", Url(QmxPaths::kPlayStop)},
      {"StepForwardUrl", Url(QmxPaths::kStepForward)},
      {"StepBackwardUrl", Url(QmxPaths::kStepBackward)},
      {"StepForwardByTimeUrl", Url(QmxPaths::kStepForwardByTime)},
      {"StepBackwardByTimeUrl", Url(QmxPaths::kStepBackwardByTime)},
  };
}

void QmxRecorder::SetStatusOverride(const std::string& path, int status) { impl_->front.SetStatusOverride(path, status); }

// The password is compared at login only, so sessions that exist already stay valid.
void QmxRecorder::SetPassword(const std::string& password) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  impl_->password = password;
}

// Keys handed out earlier are still accepted. With newKeyPerLoginPage set, this key is not used,
// as each page gets a made one.
void QmxRecorder::SetLoginKey(const std::string& key) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  impl_->loginKey = key;
}

// An empty provider brings back the configured groups or, without those, filler data.
void QmxRecorder::SetGroupProvider(QmxGroupProvider provider) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  impl_->provider = std::move(provider);
}

std::vector<RecordedRequest> QmxRecorder::Requests() const { return impl_->front.Requests(); }
std::vector<RecordedRequest> QmxRecorder::RequestsFor(const std::string& path) const { return impl_->front.RequestsFor(path); }

bool QmxRecorder::WaitForRequests(const std::string& path, size_t count, std::chrono::milliseconds timeout) const {
  return impl_->front.WaitForRequests(path, count, timeout);
}

void QmxRecorder::ClearRequests() { impl_->front.ClearRequests(); }

std::vector<std::string> QmxRecorder::Sessions() const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  std::vector<std::string> uids;
  for (const auto& [uid, session] : impl_->sessions) uids.push_back(uid);
  return uids;
}

// Returns a copy, which the caller can read without the lock while requests go on changing the
// session.
std::optional<QmxSession> QmxRecorder::Session(const std::string& uid) const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  auto it = impl_->sessions.find(uid);
  if (it == impl_->sessions.end()) return std::nullopt;
  return it->second;
}

// Returns false for an unknown UID. The frame number is stored as given, with no range check here.
bool QmxRecorder::SetCursor(const std::string& uid, int64_t frame) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  auto it = impl_->sessions.find(uid);
  if (it == impl_->sessions.end()) return false;
  it->second.cursor = frame;
  return true;
}

int64_t QmxRecorder::RecordedFrames() const { return impl_->timeline.Frames(); }

int64_t QmxRecorder::FrameAt(uint32_t seconds, uint16_t hundredths) const {
  return impl_->timeline.FrameAtOrAfter(seconds, hundredths);
}

// Builds the frame as a play stream request does, but without fault switches, spare bytes, the
// served count or the served list.
std::vector<uint8_t> QmxRecorder::RecordedFrame(int64_t frame, uint8_t flags) const {
  QmxAnswer answer;
  answer.kind = QmxAnswer::Kind::kRecorded;
  answer.frame = frame;
  answer.flags = flags;
  return qmxframes::WriteQmxFrame(impl_->FrameSpec(answer));
}

std::vector<uint8_t> QmxRecorder::PictureBytes(int n) const {
  if (impl_->pictures.empty()) return {};
  // Wraps round like the stream does, so a frame number can be passed: with 4 pictures, 6 gives
  // picture 2.
  return impl_->pictures[static_cast<size_t>(n) % impl_->pictures.size()];
}

uint64_t QmxRecorder::FramesServed() const { return impl_->framesServed; }

// Holds only the newest frames, up to the limit in ServeFrame. A frame is listed before its body
// is written, so one that was cut on the way is here too.
std::vector<QmxServedFrame> QmxRecorder::ServedFrames() const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  return {impl_->served.begin(), impl_->served.end()};
}

// Each frame copies the hook while its answer is prepared, so a new hook applies to frames
// prepared after this call. It runs without the lock.
void QmxRecorder::SetFrameWrittenHook(std::function<void(uint64_t, std::chrono::steady_clock::time_point)> hook) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  impl_->frameHook = std::move(hook);
}

}  // namespace devicesim
