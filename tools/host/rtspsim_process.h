// lumora-rtspsim, the RTSP test camera built beside the host, run as a child for
// `lumora-host rtsp --simulate`: it picks a free port and prints the URL it serves.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class RtspSimProcess {
 public:
  // Starts the camera with `arguments` and waits (up to 30 s) for its ready line.
  explicit RtspSimProcess(const std::vector<std::string>& arguments);
  ~RtspSimProcess();  // ends it (SIGTERM) and waits for it
  RtspSimProcess(const RtspSimProcess&) = delete;
  RtspSimProcess& operator=(const RtspSimProcess&) = delete;

  // rtsp://127.0.0.1:PORT/test, empty when the camera did not come up.
  const std::string& Url() const { return url_; }

 private:
  pid_t pid_ = -1;
  std::string url_;
};
