/*
 * Starts a tinyproxy process on a loopback port for the lifetime of a Tinyproxy object. The
 * constructor finds the program, writes a configuration into a temporary folder, spawns the
 * process and waits until its port accepts. What goes wrong on the way is kept as text in problem_
 * rather than thrown. The destructor ends the process and removes the folder.
 */
#include "tinyproxy.h"

#include "raw_tcp_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace inet_test {
namespace {

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  // The fixed folders stand in when PATH is not set at all.
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/usr/sbin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  for (const char* fallback : {"/usr/bin/tinyproxy", "/usr/sbin/tinyproxy"})
    if (access(fallback, X_OK) == 0) return fallback;
  return {};
}

// A loopback port free a moment ago, for tinyproxy to listen on.
int FreeLoopbackPort() {
  int port = 0;
  // ReserveClosedPort fills in port and returns the bound socket; closing it frees the port for
  // tinyproxy to bind.
  close(ReserveClosedPort(port));
  return port;
}

// Tells by a trial connection, closed at once, whether something is listening.
bool Accepts(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

}  // namespace

Tinyproxy::Tinyproxy() {
  std::string binary = FindOnPath("tinyproxy");
  if (binary.empty()) {
    problem_ = "tinyproxy is not installed (Debian package tinyproxy)";
    return;
  }
  port_ = FreeLoopbackPort();
  // A writable array, because mkdtemp puts the real name in place of the X characters.
  char dir[] = "/tmp/lumora-tinyproxy-XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    problem_ = "cannot make a temporary folder";
    return;
  }
  configPath_ = std::string(dir) + "/tinyproxy.conf";
  // The unnamed stream is destroyed at the end of this statement, so the file is complete before
  // tinyproxy reads it.
  std::ofstream(configPath_) << "Port " << port_ << "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\n"
                             << "Allow 127.0.0.1\nLogLevel Critical\n";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string config = configPath_;
  // With -d tinyproxy stays in the foreground, so the spawned pid is the process to signal and
  // wait for later.
  char* argv[] = {binary.data(), const_cast<char*>("-d"), const_cast<char*>("-c"), config.data(), nullptr};
  pid_t pid = -1;
  // pid_ is set only when the spawn succeeded; the wait below and the destructor go by it.
  if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, environ) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (pid_ > 0 && !Accepts(port_) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (pid_ <= 0 || !Accepts(port_)) problem_ = "tinyproxy did not start on port " + std::to_string(port_);
}

Tinyproxy::~Tinyproxy() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // Collects the ended child, which would otherwise remain as a zombie.
    waitpid(pid_, nullptr, 0);
  }
  if (!configPath_.empty()) {
    // The file goes first, since rmdir removes only an empty folder; its path is configPath_ up to
    // the last slash.
    unlink(configPath_.c_str());
    rmdir(configPath_.substr(0, configPath_.rfind('/')).c_str());
  }
}

}  // namespace inet_test
