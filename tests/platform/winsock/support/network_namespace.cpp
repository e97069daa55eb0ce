/*
 * Reruns one test of the current binary inside a fresh user and network namespace and reports how
 * that went. The outer process first tries the network setup alone, so that a machine that cannot
 * do it counts as Unavailable and not as a failed test. It then repeats the setup in a second
 * namespace and starts itself there with a filter. An environment variable tells the inner process
 * to run the test body instead of nesting again.
 */
#include "network_namespace.h"

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace winsock_test {

namespace {

// Just its presence is tested, not its value.
constexpr const char* kInsideVariable = "LUMORA_WINSOCK_TEST_IN_NETNS";

// lmv1 carries no multicast, so the kernel routes every group through lmv0.
constexpr const char* kSetup =
    "ip link set lo up && "
    "ip link add lmv0 type veth peer name lmv1 && "
    "ip link set lmv1 multicast off && "
    "ip link set lmv1 up && ip link set lmv0 up && "
    "ip addr add 10.201.0.1/24 dev lmv0 && "
    "ip addr add fd00:201::1/64 dev lmv0 nodad && "
    "ip route add 224.0.0.0/4 dev lmv0";

// Runs a shell command, returning its exit status and output.
int Run(const std::string& command, std::string* output) {
  // The redirection puts error messages into the same pipe, so they end up in output.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0) output->append(buffer, got);
  const int status = pclose(pipe);
  // A command ended by a signal has no exit status and gives -1, as a failed popen does.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    // A single quote cannot be escaped inside single quotes, so the string is closed, an escaped
    // quote added and the string reopened: it's becomes 'it'\''s'.
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

}  // namespace

NamespaceResult RunInNetworkNamespace(const std::string& test_filter) {
  if (std::getenv(kInsideVariable) != nullptr) return {NamespaceRun::Inside};
  NamespaceResult result{NamespaceRun::Unavailable};
  if (Run("unshare -rn sh -c " + Quoted(std::string(kSetup) + " && true"), &result.output) != 0) {
    result.output = "cannot make a network namespace with a veth pair (unshare -rn, ip link): " +
                    result.output;
    return result;
  }
  // readlink adds no terminator; the zeroed array and the byte held back supply it. The path is
  // resolved here because inside the shell /proc/self/exe would name another program.
  char self[PATH_MAX] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (length <= 0) {
    result.output = "cannot find the test binary";
    return result;
  }
  // Drops what the trial setup printed, leaving the inner run's output alone.
  result.output.clear();
  const std::string inner = std::string(kSetup) + " && exec " + Quoted(self) +
                            " --gtest_filter=" + Quoted(test_filter);
  const int status = Run(std::string(kInsideVariable) + "=1 unshare -rn sh -c " + Quoted(inner),
                         &result.output);
  result.run = NamespaceRun::Finished;
  // A filter that matched nothing would pass as well: insist on the one test passing.
  result.passed = status == 0 && result.output.find("[  PASSED  ] 1 test.") != std::string::npos;
  return result;
}

}  // namespace winsock_test
