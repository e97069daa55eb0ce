// What the RTP family's filter tests share: COM, a registry hive of the test's own, a fresh
// filter graph manager that holds the test's filters, and bounded waits.
#pragma once

#include <streams.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scoped_temp_folder.h"

namespace rtp_test {

// Polls `done` every 5 ms until it holds or `timeoutMs` passed.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000);

// A filter-graph event as the host takes it.
struct GraphEvent {
  LONG code;
  LONG_PTR param1;
  LONG_PTR param2;
};

class RtpGraphTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds a class-library filter; the test keeps one reference until TearDown.
  IBaseFilter* Add(IBaseFilter* filter, const char16_t* name);
  HRESULT Connect(IBaseFilter* from, IBaseFilter* to, const AM_MEDIA_TYPE* type = nullptr);
  HRESULT Run();
  HRESULT Stop();
  // The filter-graph events waiting, taken from the graph (their parameters are not freed).
  std::vector<GraphEvent> TakeEvents(DWORD waitMs = 0);

  lumora::test::TempFolder folder_{"lumora-rtp-"};
  IGraphBuilder* graph_ = nullptr;
  std::vector<IBaseFilter*> kept_;
};

}  // namespace rtp_test
