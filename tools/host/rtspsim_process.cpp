/*
 * Runs the simulated camera as a child process for the life of one object.
 */
#include "rtspsim_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "rtspsim_launch.h"

namespace {

std::string ProgramBesideHost(const char* name) {
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string path = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string("./lumora-host");
  // "/opt/bin/lumora-host" yields "/opt/bin/lumora-rtspsim".
  return path.substr(0, path.find_last_of('/') + 1) + name;
}

}  // namespace

RtspSimProcess::RtspSimProcess(const std::vector<std::string>& arguments) {
  const rtspsim::Launched launched = rtspsim::Launch(ProgramBesideHost("lumora-rtspsim"), arguments, {}, "");
  pid_ = launched.pid;
  url_ = launched.url;
}

RtspSimProcess::~RtspSimProcess() {
  // No child to end. kill would take 0 or -1 as a whole group of processes.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Reaps the child, which would otherwise stay a zombie.
  waitpid(pid_, nullptr, 0);
}
