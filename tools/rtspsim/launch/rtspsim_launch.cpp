/*
 * Starts the simulator with its standard output on a pipe, waits for its first line and takes the
 * URL from it. Launch builds the argument and environment arrays, spawns the child and leaves it
 * running; PortOf then picks the port out of the URL. The caller owns the process behind the
 * returned pid.
 */
#include "rtspsim_launch.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

extern char** environ;

namespace rtspsim {
namespace {

// The pointers refer into `texts`, which must outlive them and stay unchanged. The closing null
// ends the array for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// What the child writes to its standard output until its first line, or 30 s.
std::string FirstLine(int fd) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd readable{fd, POLLIN, 0};
    // Short waits let the loop check the deadline even when the child stays silent.
    if (poll(&readable, 1, 200) <= 0) continue;
    char buffer[256];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  return text;
}

}  // namespace

Launched Launch(const std::string& program, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment, const std::string& errorFile) {
  Launched launched;
  std::vector<std::string> all = {program, "--port", "0"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = Pointers(all);
  std::vector<std::string> variables = environment;
  // A non-empty environment replaces this process's own rather than adding to it.
  std::vector<char*> envp = Pointers(variables);
  int out[2];
  if (pipe(out) != 0) return launched;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  if (!errorFile.empty()) posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT, 0644);
  if (posix_spawn(&launched.pid, argv[0], &actions, nullptr, argv.data(), environment.empty() ? environ : envp.data()) !=
      0)
    launched.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, a child that exits early causes end of file in FirstLine
  // instead of a 30 s wait.
  close(out[1]);
  const std::string text = launched.pid > 0 ? FirstLine(out[0]) : std::string();
  close(out[0]);
  constexpr char kReady[] = "rtspsim: ready ";
  const size_t ready = text.find(kReady);
  if (ready != std::string::npos) {
    // sizeof counts the terminating NUL, hence the - 1.
    const size_t start = ready + sizeof kReady - 1;
    launched.url = text.substr(start, text.find('\n', start) - start);
  }
  return launched;
}

int PortOf(const std::string& url) {
  const size_t hostStart = url.find("://");
  if (hostStart == std::string::npos) return 0;
  const size_t pathStart = url.find('/', hostStart + 3);
  const std::string authority = url.substr(hostStart + 3, pathStart - hostStart - 3);
  const size_t colon = authority.rfind(':');
  const size_t bracket = authority.rfind(']');
  // A colon before the bracket belongs to an IPv6 address: "[::1]" gives 0, "[::1]:8554" gives
  // 8554.
  if (colon == std::string::npos || (bracket != std::string::npos && colon < bracket)) return 0;
  return std::atoi(authority.c_str() + colon + 1);
}

}  // namespace rtspsim
