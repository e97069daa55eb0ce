#include "device_host.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

namespace rtptest {

namespace {

bool Run(const std::string& command, std::string* error) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return false;
  std::string output;
  char buffer[512];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = pclose(pipe);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  *error = command + ": " + output;
  return false;
}

}  // namespace

DeviceHost::~DeviceHost() {
  // The namespace, and the veth pair with it, go when the last reference does.
  if (fd_ >= 0) close(fd_);
}

std::string DeviceHost::Path() const { return "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(fd_); }

bool DeviceHost::Make(std::string* error) {
  // unshare moves only the calling thread: a thread of its own makes the namespace and keeps a
  // handle to it, then ends.
  std::thread maker([this] {
    if (unshare(CLONE_NEWNET) == 0) fd_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
  });
  maker.join();
  if (fd_ < 0) {
    *error = "cannot make a network namespace (unshare)";
    return false;
  }
  const std::string path = Path();
  return Run("ip link add lmd0 type veth peer name lmd1 netns " + path, error) &&
         Run("ip addr add 10.202.0.1/24 dev lmd0 && ip -6 addr add fd00:202::1/64 dev lmd0 nodad && ip link set lmd0 up && "
             "ip route add 239.255.9.0/24 dev lmd0",
             error) &&
         Run("nsenter --net=" + path +
                 " sh -c 'ip link set lo up && ip link set lmd1 up && ip addr add 10.202.0.2/24 dev lmd1 && "
                 "ip addr add 10.202.0.3/24 dev lmd1 && ip -6 addr add fd00:202::2/64 dev lmd1 nodad && "
                 "ip route add 224.0.0.0/4 dev lmd1'",
             error);
}

}  // namespace rtptest
