// What the receiver tests against the simulated recorder share: COM, the recorder, a receiver
// (with the test's clock when asked) configured for it with short time-outs and no retry
// pause, and a graph receiver -> capture sink, or receiver -> "QMX Decoder QX" -> capture sink
// of RGB24 pictures.
#pragma once

#include <gtest/gtest.h>
#include <streams.h>

#include <dshow_sinks.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devicesim/qmx_recorder.h"
#include "fake_clock.h"
#include "qmx/decoder/qmx_decoder.h"
#include "qmx/http_receiver/qmx_http_receiver.h"
#include "scoped_temp_folder.h"

namespace qmxrecvtest {

using TextSetter = HRESULT (STDMETHODCALLTYPE IQmxHttpReceiver::*)(char*);
using TextGetter = HRESULT (STDMETHODCALLTYPE IQmxHttpReceiver::*)(char*);

// The URL setter of a setting named as QmxRecorder::ReceiverUrls names them.
TextSetter UrlSetter(const std::string& setting);

HRESULT PutText(IQmxHttpReceiver* receiver, TextSetter put, const std::string& text);
std::string GetText(IQmxHttpReceiver* receiver, TextGetter get);

// The request targets (path and query) of `path`, in arrival order, each with its TEMP
// parameter checked as the current time and taken off.
std::vector<std::string> Targets(const devicesim::QmxRecorder& recorder, const std::string& path);
std::string WithoutStamp(const std::string& target);

// Polls `done` every 5 ms until it holds or `timeoutMs` passed.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs);

class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void StartRecorder(devicesim::QmxRecorderConfig config = {});
  // The recorder, a receiver configured for it and logged in, and the graph running.
  void StartRunning(devicesim::QmxRecorderConfig config = {});
  // The receiver, running its engines on `clock` when one is given.
  void MakeReceiver(IQmxReceiverClock* clock = nullptr);
  // Every URL of the recorder (the fast ones asking for speed 4), its port, a 2 s time-out,
  // no retries, no retry pause, direct connections.
  void Configure();
  void SetUrl(const std::string& setting, const std::string& url);
  void ClearUrl(const std::string& setting) { SetUrl(setting, ""); }
  // receiver -> capture sink (or, after UseDecoder, receiver -> decoder -> capture sink),
  // connected; the graph is not run.
  void BuildGraph();
  // The next graphs put a QMX decoder between receiver and sink; it sends the pictures at
  // their own size, rows bottom-up.
  void UseDecoder() { throughDecoder_ = true; }
  void Run();
  void StopGraph();
  // Destroys graph and receiver (the receiver's threads end here).
  void ReleaseAll();
  std::string Uid();
  // Logs in and checks that it worked.
  void LogIn();
  // Delivered frames so far.
  std::vector<std::vector<BYTE>> Delivered() const;

  lumora::test::TempFolder folder_;
  std::unique_ptr<devicesim::QmxRecorder> recorder_;
  CQmxHttpReceiver* filter_ = nullptr;
  IBaseFilter* filterUnknown_ = nullptr;  // the reference this test holds
  IQmxHttpReceiver* receiver_ = nullptr;
  IGraphBuilder* graph_ = nullptr;
  IMediaControl* control_ = nullptr;
  lumora::sinks::CaptureSink* sink_ = nullptr;
  bool throughDecoder_ = false;
  CQmxDecoder* decoder_ = nullptr;  // in the graph after UseDecoder, with a reference of ours
};

}  // namespace qmxrecvtest
