/*
 * Logs a receiver in to a simulated recorder, runs its graph, and turns what arrives into values a
 * test can compare: play request targets, the session text expected on them, and picture times in
 * hundredths of a second. StartRecorder has to come first, because it makes the device and the
 * receiver and stores the session and login mode that Decoration writes out. StartGraph follows,
 * since PictureTimes and WaitForPictures read the samples that its graph delivers.
 */
#include "playback_fixture.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "jpeg/http_receiver/stream/marker_picture.h"

namespace jpeg_live_test {

using devicesim::DevicePaths;

void PlaybackTest::StartRecorder(devicesim::DeviceConfig config, LONG loginIdMode) {
  config.kind = devicesim::DeviceKind::kRecorder;
  config.fps = 10;
  // Only the width is compared, so a config that changes just the height still gets 160 x 120.
  if (config.width == devicesim::DeviceConfig{}.width) {  // small pictures unless the test asks for a size
    config.width = 160;
    config.height = 120;
  }
  config.distinctPictures = 4;
  StartDevice(config);
  MakeReceiver(devicesim::DeviceKind::kRecorder);
  Configure();
  loginIdMode_ = loginIdMode;
  ASSERT_EQ(sender_->put_LoginIdMode(loginIdMode), S_OK);
  SetText(&IJpegHttpSender::put_PlayUrl1, sender_, PlayUrl("PLAY"));
  SetText(&IJpegHttpSender::put_PlayUrl2, sender_, PlayUrl("LATEST"));
  SetText(&IJpegHttpSender::put_PlayUrl3, sender_, PlayUrl("FORWARD"));
  SetText(&IJpegHttpSender::put_PlayUrl4, sender_, PlayUrl("BACKWARD"));
  SetText(&IJpegHttpSender::put_PlayUrl5, sender_, PlayUrl("FF"));
  SetText(&IJpegHttpSender::put_PlayUrl6, sender_, PlayUrl("FB"));
  SetText(&IJpegHttpSender::put_StopPlayUrl, sender_, PlayUrl("STOP"));
  SetText(&IJpegHttpSender::put_NextFrameUrl, sender_, PlayUrl("NEXT"));
  SetText(&IJpegHttpSender::put_PrevFrameUrl, sender_, PlayUrl("PREV"));
  SetText(&IJpegHttpSender::put_PlayFromPictureUrl, sender_, PlayUrl("FROMPIC"));
  SetText(&IJpegHttpSender::put_PlayFromPictureAltUrl, sender_, PlayUrl("FROMPICALT"));
  SetText(&IJpegHttpSender::put_PlayModeUrl, sender_, PlayUrl("MODE"));
  SetText(&IJpegHttpSender::put_MaskUrl, sender_, Url(DevicePaths::kMask));
  ASSERT_EQ(sender_->Login(), S_OK);
  ASSERT_FALSE(device_->Sessions().empty());
  // The newest session is taken as the one this login opened; the check before it keeps back() off
  // an empty list.
  session_ = device_->Sessions().back();
}

void PlaybackTest::StartGraph() {
  BuildGraph(false);
  ASSERT_EQ(receiver_->put_PictureTimeStamps(1), S_OK);
  Run();
}

std::string PlaybackTest::PlayUrl(const std::string& command) const {
  return Url(DevicePaths::kPlay, "PLAYCMD=" + command);
}

std::vector<std::string> PlaybackTest::PlayTargets() const {
  std::vector<std::string> targets;
  for (const auto& request : device_->RequestsFor(DevicePaths::kPlay)) {
    targets.push_back(WithoutCacheParameter(request, "TEMP"));
  }
  return targets;
}

std::string PlaybackTest::Decoration(const std::string& timef) const {
  // Mode 1 writes SID; any other mode, 0 included, writes UID.
  std::string text = std::string(loginIdMode_ == 1 ? "&SID=" : "&UID=") + session_;
  if (!timef.empty()) text += "&TIMEF=" + timef;
  return text;
}

std::string PlaybackTest::Decoration(DWORD seconds, DWORD hundredths) const {
  // The recorders' time text: year from 2000, month, day, hour, minute, second (UTC) and
  // hundredths, two digits each.
  const std::time_t when = static_cast<std::time_t>(seconds);
  // Twelve digits and the terminator fit: 1300000000 seconds gives "110313070640", and 25
  // hundredths make it "11031307064025".
  char text[16];
  std::strftime(text, sizeof text, "%y%m%d%H%M%S", std::gmtime(&when));
  char fraction[4];
  std::snprintf(fraction, sizeof fraction, "%02u", static_cast<unsigned>(hundredths));
  return Decoration(std::string(text) + fraction);
}

std::vector<LONGLONG> PlaybackTest::PictureTimes() const {
  std::vector<LONGLONG> times;
  if (sink_ == nullptr) return times;
  for (size_t i = 0; i < sink_->SampleCount(); ++i) {
    const lumora::sinks::CapturedSample sample = sink_->Sample(i);
    // The marker is told apart by its length alone, so a test's own pictures must differ from it
    // in length.
    if (sample.data.size() == MarkerPictureLength()) continue;
    times.push_back(sample.start / 100000);  // 100 ns units of ms since 1970 -> hundredths
  }
  return times;
}

bool PlaybackTest::WaitForPictures(size_t count, DWORD timeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (PictureTimes().size() < count) {
    // The count is tested before the deadline, so pictures already there succeed even with a
    // time-out of 0.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

LONGLONG PlaybackTest::NewestPictureHundredths() const {
  JpegReceiverState* state = filter_->State();
  // Holding the lock over both reads keeps the seconds and hundredths from coming from two
  // different pictures.
  CAutoLock guard(&state->lastPictureLock);
  return static_cast<LONGLONG>(state->liveRecord.seconds) * 100 + state->liveRecord.hundredths;
}

}  // namespace jpeg_live_test
