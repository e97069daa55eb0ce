// What the graph tests share: a temporary registry and folder per test, COM initialised, a
// fresh filter graph manager, and small helpers for adding class-library filters.
#pragma once

#include "graph/com_ref.h"
#include "scoped_temp_folder.h"

#include <gtest/gtest.h>
#include <streams.h>

#include <atomic>
#include <string>

namespace graphtest {

using lumora::dshow::ComRef;

using lumora::test::TempFolder;

class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds `filter` (a new class-library object with no reference yet) under `name`; the
  // returned reference is the test's, the graph holds its own.
  template <class T>
  ComRef<T> Add(T* filter, const char16_t* name) {
    ComRef<T> ref(filter);
    EXPECT_TRUE(SUCCEEDED(graph_->AddFilter(filter, name)));
    return ref;
  }

  ComRef<IMediaControl> Control() const;
  ComRef<IMediaEventEx> Events() const;

  TempFolder folder_;
  // Counts the test filters destroyed; a member, so it outlives the graph the filters are in.
  std::atomic<int> destroyed_{0};
  ComRef<IGraphBuilder> graph_;
};

// Reads a whole file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// Runs a command and returns what it printed on standard output.
std::string CommandOutput(const std::string& command);

}  // namespace graphtest
