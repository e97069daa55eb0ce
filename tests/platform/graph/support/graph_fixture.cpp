#include "graph_fixture.h"

#include <winreg.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace graphtest {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lumora-graph-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

void GraphTest::SetUp() {
  ASSERT_FALSE(folder_.Path().empty());
  lumora::platform::SetRegistryPathForTesting(folder_.Path() + "/registry.hive");
  CoInitialize(nullptr);
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   reinterpret_cast<void**>(graph_.Out())));
}

void GraphTest::TearDown() {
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
