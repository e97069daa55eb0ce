/*
 * Brings up and takes down the COM state each graph test runs in, and reads files and command
 * output back for checking. SetUp points the registry at a file in the test's own folder before it
 * creates the filter graph manager. TearDown undoes those steps in reverse order.
 */
#include "graph_fixture.h"

#include <winreg.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace graphtest {

void GraphTest::SetUp() {
  ASSERT_FALSE(folder_.path().empty());
  lumora::platform::SetRegistryPathForTesting(folder_.path() + "/registry.hive");
  CoInitialize(nullptr);
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   reinterpret_cast<void**>(graph_.Out())));
}

void GraphTest::TearDown() {
  // The graph is released before CoUninitialize, because a COM object must not be used, even to
  // release it, once COM is shut down.
  graph_ = ComRef<IGraphBuilder>();
  CoUninitialize();
  lumora::platform::SetRegistryPathForTesting("");
}

ComRef<IMediaControl> GraphTest::Control() const {
  return lumora::dshow::QueryAs<IMediaControl>(graph_.Get(), IID_IMediaControl);
}

ComRef<IMediaEventEx> GraphTest::Events() const {
  return lumora::dshow::QueryAs<IMediaEventEx>(graph_.Get(), IID_IMediaEventEx);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string CommandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

}  // namespace graphtest
