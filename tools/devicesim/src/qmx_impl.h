// The QMX recorder's shared state, used by its lifecycle, its routes and its frame answers.
#pragma once

#include <httplib.h>

#include <deque>
#include <mutex>
#include <set>

#include "device_server.h"
#include "devicesim/qmx_recorder.h"
#include "qmx_frames/qmx_frame_writer.h"
#include "qmx_timeline.h"

namespace devicesim {

struct QmxRecorder::Impl {
  Impl(QmxRecorderConfig& config, QmxRecorderFaults& faults);

  QmxRecorderConfig& config;
  QmxRecorderFaults& faults;
  DeviceServer front;
  const QmxTimeline timeline;

  mutable std::mutex lock;
  std::map<std::string, QmxSession> sessions;
  int nextSession = 0;
  std::string password;
  std::string loginKey;
  std::set<std::string> keysGiven;
  uint32_t keysMade = 0;
  QmxGroupProvider provider;
  std::function<void(uint64_t, std::chrono::steady_clock::time_point)> frameHook;
  std::deque<QmxServedFrame> served;

  std::vector<std::vector<uint8_t>> pictures;  // JPEG content
  std::atomic<uint64_t> framesServed{0};

  // Routes.
  void RegisterRoutes(httplib::Server& server);
  void RegisterPlayRoutes(httplib::Server& server);
  void RegisterStreamRoutes(httplib::Server& server);
  static std::string UidOf(const httplib::Request& request);
  // The session a request names, or null (`lock` held).
  QmxSession* SessionLocked(const httplib::Request& request);
  // Null and a 401 answer when the request names no session the recorder holds (and it
  // checks them); the session otherwise (`lock` held).
  QmxSession* CheckedSessionLocked(const httplib::Request& request, httplib::Response& response);
  std::string IssueSession();
  std::string GiveKey();
  std::string Lines(const std::vector<std::pair<std::string, std::string>>& lines) const;
  void AnswerCommand(httplib::Response& response) const;

  // Frames.
  qmxframes::QmxFrameSpec FrameSpec(const QmxAnswer& answer) const;
  std::vector<uint8_t> GroupFor(const QmxGroupRequest& request) const;
  // The frame answer of a stream request, with the fault switches applied on the way.
  void ServeFrame(const std::string& uid, const std::string& path, const QmxAnswer& answer, httplib::Response& response);
  void Break(qmxframes::QmxFrameSpec* spec, std::vector<uint8_t>* bytes) const;
};

}  // namespace devicesim
