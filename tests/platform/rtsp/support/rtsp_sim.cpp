/*
 * Runs the RTSP server as a child process with a temporary folder for its logs, steers it by
 * signals and reads the logs back as lines. The constructor makes the folder, launches the server
 * and takes the port from its URL; the destructor ends the process and then removes the folder.
 */
#include "rtsp_sim.h"

#include "rtspsim_launch.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace rtsp_test {
namespace {

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

}  // namespace

RtspSim::RtspSim(std::vector<std::string> arguments) {
  char folder[] = "/tmp/lumora-rtspsim-XXXXXX";
  // mkdtemp writes the name into the array. On failure the port stays 0 and Ready() is false.
  if (mkdtemp(folder) == nullptr) return;
  folder_ = folder;
  std::vector<std::string> all = {"--packet-log", folder_ + "/packets.log", "--request-log", folder_ + "/requests.log"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  // The server is a sanitizer build too; GStreamer's own allocations at exit are not ours.
  std::vector<std::string> environment = {"ASAN_OPTIONS=detect_leaks=0"};
  // An inherited ASAN_OPTIONS is left out, so the one set above is the only one.
  for (char** variable = environ; *variable != nullptr; ++variable)
    if (std::string(*variable).rfind("ASAN_OPTIONS=", 0) != 0) environment.push_back(*variable);
  const rtspsim::Launched launched = rtspsim::Launch(LUMORA_RTSPSIM_PATH, all, environment, folder_ + "/stderr.log");
  pid_ = launched.pid;
  port_ = rtspsim::PortOf(launched.url);
}

RtspSim::~RtspSim() {
  // Without a child pid_ is -1, which kill() would take as every process it may signal.
  if (pid_ > 0) {
    kill(pid_, SIGUSR2);
    kill(pid_, SIGKILL);
    // Waits for the child to be gone, so it cannot write to the folder removed next.
    waitpid(pid_, nullptr, 0);
  }
  if (!folder_.empty()) std::filesystem::remove_all(folder_);
}

void RtspSim::Freeze() { kill(pid_, SIGUSR1); }

void RtspSim::Thaw() { kill(pid_, SIGUSR2); }

std::vector<std::string> RtspSim::PacketLog() const { return Lines(folder_ + "/packets.log"); }

std::vector<std::string> RtspSim::RequestLog() const { return Lines(folder_ + "/requests.log"); }

}  // namespace rtsp_test
