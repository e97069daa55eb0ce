// Which pictures a live-stream request gets: live pictures at the rate it asks for, or, for a
// recorder session that plays a recording, the playback pictures at the session's position.
#include <cmath>
#include <cstdlib>

#include "device_impl.h"
#include "device_playback.h"

namespace devicesim {

namespace {

// A whole number of 1 or more, or 0 when `text` is anything else.
long PositiveWholeNumber(const std::string& text) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && value > 0 ? value : 0;
}

// A finite decimal above 0, or 0 when `text` is anything else.
double PositiveDecimal(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && std::isfinite(value) && value > 0 ? value : 0;
}

}  // namespace

int DeviceSimulator::Impl::PlayIntervalHundredths() const { return PictureIntervalHundredths(config.fps); }

DeviceSimulator::Impl::StreamPlan DeviceSimulator::Impl::LiveStreamPlan(const httplib::Request& request) const {
  StreamPlan plan;
  const std::string session = DeviceLogin::SessionOf(request);
  if (config.kind == DeviceKind::kRecorder) {
    std::lock_guard<std::mutex> guard(lock);
    auto it = playback.find(session);
    if (it != playback.end() && it->second.mode != PlayMode::kLive) {
      // A recorder answers a playback request at once with the pictures at the position.
      plan.pictures = config.playbackPictures;
      plan.times = PictureTimes::kSession;
      plan.session = session;
      return plan;
    }
  }
  plan.picturesPerSecond = config.fps;
  if (config.livePicturesPerConnection > 0) {
    plan.pictures = config.livePicturesPerConnection;
    plan.closeDelimiter = true;
  }
  // SKIP=n: the device keeps one picture in n + 1 of its own rate.
  const long skip = PositiveWholeNumber(request.get_param_value("SKIP"));
  if (skip > 0 && plan.picturesPerSecond > 0) plan.picturesPerSecond /= static_cast<double>(skip + 1);
  // framerate=x: a camera sends at most x pictures a second (fractions for slow rates).
  const double asked = config.kind == DeviceKind::kCamera ? PositiveDecimal(request.get_param_value("framerate")) : 0;
  if (asked > 0) plan.picturesPerSecond = plan.picturesPerSecond > 0 ? std::min(plan.picturesPerSecond, asked) : asked;
  return plan;
}

bool DeviceSimulator::Impl::TakePlayPosition(const std::string& session, uint32_t* seconds, uint16_t* hundredths) {
  std::lock_guard<std::mutex> guard(lock);
  auto it = playback.find(session);
  if (it == playback.end() || it->second.mode == PlayMode::kLive) return false;
  *seconds = it->second.seconds;
  *hundredths = it->second.hundredths;
  AdvanceAfterPicture(&it->second, PlayIntervalHundredths());
  return true;
}

}  // namespace devicesim
