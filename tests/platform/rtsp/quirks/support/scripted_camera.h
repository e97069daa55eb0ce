// A scripted RTSP 1.0 camera (RFC 2326) on loopback for the client library's tests, written
// from the RFCs and the list of ways real cameras stretch them: each way is a switch of
// CameraQuirks. It serves H.264 and mu-law RTP made by ffmpeg over UDP or TCP interleaved,
// with Basic or Digest accounts, and records every request, every RTCP compound that comes
// back, every packet it sends and every rule of the RFCs the client broke.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "camera_auth.h"
#include "camera_quirks.h"
#include "camera_record.h"
#include "camera_sdp.h"
#include "camera_session.h"

namespace rtsp_camera {

class ScriptedCamera {
 public:
  explicit ScriptedCamera(const CameraQuirks& quirks, const std::string& user = "", const std::string& password = "");
  ~ScriptedCamera();
  ScriptedCamera(const ScriptedCamera&) = delete;
  ScriptedCamera& operator=(const ScriptedCamera&) = delete;

  bool Ready() const { return port_ > 0 && !LoadedMedia().h264.empty() && !LoadedMedia().ulaw.empty(); }
  int Port() const { return port_; }
  // Host and port as URLs carry them: "127.0.0.1:P" or "[::1]:P".
  const std::string& Authority() const { return authority_; }
  const CameraRecord& Record() const { return record_; }
  const Presentation& Described() const { return presentation_; }
  bool StaleNonceRenewed() const { return authority_checker_.StaleRenewed(); }
  int Connections() const { return connections_count_; }

 private:
  void Accept();
  void Serve(std::shared_ptr<CameraConnection> connection);
  // The status answered.
  int Handle(CameraConnection& connection, const std::shared_ptr<CameraConnection>& shared, const RtspMessage& request);
  void HandleAnswer(CameraConnection& connection, const RtspMessage& answer);
  int Dispatch(const std::shared_ptr<CameraConnection>& connection, const RtspMessage& request, Headers* headers,
               std::string* body, std::shared_ptr<CameraSession>* started);
  void CheckRules(CameraConnection& connection, const RtspMessage& request);
  std::shared_ptr<CameraSession> SessionNamed(const RtspMessage& request, bool* named);
  bool KnownUrl(const std::string& uri, const std::vector<std::string>& urls) const;
  void EndSessionsOf(const CameraConnection* connection);

  const CameraQuirks quirks_;
  CameraRecord record_;
  CameraAuthority authority_checker_;
  int listener_ = -1;
  int port_ = 0;
  std::string authority_;
  std::string requestUrl_;
  Presentation presentation_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_count_{0};
  std::thread acceptor_;
  std::mutex lock_;  // connections_ and sessions_
  std::vector<std::shared_ptr<CameraConnection>> connections_;
  std::map<std::string, std::shared_ptr<CameraSession>> sessions_;
};

}  // namespace rtsp_camera
