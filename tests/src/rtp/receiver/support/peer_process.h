// A sender no one here wrote (ffmpeg, GStreamer), run as a process beside the test: its output
// is collected on a thread of its own until it ends.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace rtp_receiver_test {

class PeerProcess {
 public:
  PeerProcess() = default;
  ~PeerProcess() { Wait(); }
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  // Runs `command` through the shell (standard error into the output).
  void Start(const std::string& command);
  bool Done() const { return done_; }
  // Waits for the end; the exit status (-1 when it could not be run).
  int Wait();
  const std::string& Output() const { return output_; }

 private:
  std::thread thread_;
  std::atomic<bool> done_{false};
  std::string output_;  // written by the thread until done_
  int status_ = -1;
};

// What gst_rtp_peer.py printed of its session's sources: one map of the statistics' names and
// values per "SOURCE key=value ..." line.
std::vector<std::map<std::string, std::string>> PeerSources(const std::string& output);

// The scripts of the receiver tests and of the session tests.
std::string ReceiverScript(const std::string& name);

}  // namespace rtp_receiver_test
