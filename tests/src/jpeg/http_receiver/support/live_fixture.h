// What the live-path tests share: COM and a scratch registry, a simulated device, a receiver
// of either build configured for it, a notification window whose messages the test reads,
// and a graph receiver -> JPEG decoder -> capture sink.
#pragma once

#include <gtest/gtest.h>
#include <streams.h>

#include <dshow_sinks.h>

#include <memory>
#include <string>
#include <vector>

#include "devicesim/device_simulator.h"
#include "jpeg/http_receiver/jpeg_http_receiver.h"
#include "notify_window.h"
#include "scoped_temp_folder.h"

namespace jpeg_live_test {

using lumora::test::NotifyWindow;
using lumora::test::PostedMessage;

class LiveTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the device (fast pictures, unless the config says otherwise).
  void StartDevice(devicesim::DeviceConfig config);
  void MakeReceiver(devicesim::DeviceKind kind);
  // URLs and connection settings for the running device; short time-outs and no retry pause.
  void Configure();
  // receiver -> "JPEG Decoder QXKO" (640 x 480 RGB24) -> capture sink, or receiver -> sink.
  void BuildGraph(bool decode = true);
  void Run();
  void StopGraph();
  // Destroys graph and receiver (the receiver's own threads end here).
  void ReleaseAll();

  static void SetText(HRESULT (STDMETHODCALLTYPE IJpegHttpSender::*put)(char*), IJpegHttpSender* sender,
                      const std::string& text);
  std::string Url(const char* path, const std::string& query = "") const;

  lumora::test::TempFolder folder_;
  std::unique_ptr<devicesim::DeviceSimulator> device_;
  CJpegHttpReceiverFilter* filter_ = nullptr;  // held through filterUnknown_
  IUnknown* filterUnknown_ = nullptr;
  IJpegHttpReceiver* receiver_ = nullptr;
  IJpegHttpSender* sender_ = nullptr;
  IGraphBuilder* graph_ = nullptr;
  IMediaControl* control_ = nullptr;
  IBaseFilter* decoder_ = nullptr;
  lumora::sinks::CaptureSink* sink_ = nullptr;
  std::unique_ptr<NotifyWindow> window_;
};

// The request's target with its trailing cache-defeating parameter `name` (the recorder
// client's "TEMP", the camera client's "page") checked to carry the current time and cut off.
std::string WithoutCacheParameter(const devicesim::RecordedRequest& request, const char* name);

// Decoded RGB24 frames of the sink, read for the sequence number drawn into each picture.
std::vector<int> SequenceNumbersOf(const std::vector<lumora::sinks::CapturedSample>& samples, int width, int height);

}  // namespace jpeg_live_test
