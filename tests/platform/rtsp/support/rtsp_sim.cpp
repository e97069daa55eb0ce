#include "rtsp_sim.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
  if (mkdtemp(folder) == nullptr) return;
  folder_ = folder;
  std::vector<std::string> all = {LUMORA_RTSPSIM_PATH, "--port", "0", "--packet-log", folder_ + "/packets.log",
                                  "--request-log", folder_ + "/requests.log"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : all) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 2, (folder_ + "/stderr.log").c_str(), O_WRONLY | O_CREAT, 0644);
  // The server is a sanitizer build too; GStreamer's own allocations at exit are not ours.
  std::vector<std::string> environment = {"ASAN_OPTIONS=detect_leaks=0"};
  for (char** variable = environ; *variable != nullptr; ++variable)
    if (std::string(*variable).rfind("ASAN_OPTIONS=", 0) != 0) environment.push_back(*variable);
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (pid_ > 0 && text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd fd{out[0], POLLIN, 0};
    if (poll(&fd, 1, 200) <= 0) continue;
    char buffer[256];
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  close(out[0]);
  const size_t ready = text.find("rtspsim: ready rtsp://");
  const size_t colon = text.find("]:") != std::string::npos ? text.find("]:") + 1 : text.find(':', ready + 22);
  if (ready != std::string::npos && colon != std::string::npos) port_ = atoi(text.c_str() + colon + 1);
}

RtspSim::~RtspSim() {
  if (pid_ > 0) {
    kill(pid_, SIGUSR2);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (!folder_.empty()) std::filesystem::remove_all(folder_);
}

void RtspSim::Freeze() { kill(pid_, SIGUSR1); }

void RtspSim::Thaw() { kill(pid_, SIGUSR2); }

std::vector<std::string> RtspSim::PacketLog() const { return Lines(folder_ + "/packets.log"); }

std::vector<std::string> RtspSim::RequestLog() const { return Lines(folder_ + "/requests.log"); }

}  // namespace rtsp_test
