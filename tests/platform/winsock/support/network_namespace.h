// Runs a test in a network namespace of its own (a user and network namespace made with
// unshare, with a veth pair that carries IPv4 and IPv6 multicast), so that multicast
// needs nothing of the machine's network. The test binary runs itself again inside the
// namespace with a filter for the one test.
#pragma once

#include <string>

namespace winsock_test {

enum class NamespaceRun {
  Inside,       // this process is the one inside the namespace: run the test body
  Finished,     // the run inside the namespace finished; see passed and output
  Unavailable,  // no namespace could be made; see output for why
};

struct NamespaceResult {
  NamespaceRun run;
  bool passed = false;
  std::string output;
};

// `test_filter` is the --gtest_filter for the current test.
NamespaceResult RunInNetworkNamespace(const std::string& test_filter);

// The interface the namespace's multicast routes use, and its addresses.
inline constexpr const char* kNamespaceInterface = "lmv0";
inline constexpr const char* kNamespaceAddress4 = "10.201.0.1";
inline constexpr const char* kNamespaceAddress6 = "fd00:201::1";

}  // namespace winsock_test
