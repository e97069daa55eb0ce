// lumora-rtspsim (GStreamer's RTSP server) run as a child process for one test.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace rtsp_test {

class RtspSim {
 public:
  // Starts the server with `arguments` (a free port is picked) and waits for its ready line.
  explicit RtspSim(std::vector<std::string> arguments);
  ~RtspSim();
  RtspSim(const RtspSim&) = delete;
  RtspSim& operator=(const RtspSim&) = delete;

  bool Ready() const { return port_ > 0; }
  int Port() const { return port_; }
  // SIGUSR1: stop answering; SIGUSR2: answer again.
  void Freeze();
  void Thaw();
  // The lines of the --packet-log and --request-log files so far.
  std::vector<std::string> PacketLog() const;
  std::vector<std::string> RequestLog() const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string folder_;
};

}  // namespace rtsp_test
