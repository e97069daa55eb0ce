// The H.264 handlers' rules on the payload-handler core, driven without threads: packets go
// through the core's Receive into its queue and are pumped through CRphPacketPath as the
// worker would take them, or are fed to the path directly; the frames land in a recording
// output. The picture-size library is the real one, loaded as the handlers load it.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "h264_stream.h"
#include "recording_output.h"
#include "rtp/handlers/core/rph_packet_path.h"
#include "rtp/handlers/h264/h264_payload_rules.h"
#include "rtp_builder.h"

namespace rphtest {

// The statistics' millisecond tick, moved by the tests.
extern std::atomic<DWORD> g_testTick;
DWORD TestTick();

GetInputResolutionFunction TestResolution();
// Before a handler is made in a graph: the picture-size library it loads.
inline void PrepareH264Graph() { TestResolution(); }
std::string Fixture(const std::string& name);

class HandTimer : public IRphReorderTimer {
 public:
  bool Arm(LONG) override {
    ++armed;
    return true;
  }
  int armed = 0;
};

// One frame of "H264 RTP RPH QX" as delivered: its NAL units and its trailer byte.
struct DeliveredFrame {
  std::vector<uint8_t> stream;  // without the trailer
  uint8_t trailer = 0;
  RecordedSample sample;
};
std::vector<DeliveredFrame> FramesOf(const std::vector<RecordedSample>& samples);

template <class Rules>
class H264HarnessOf {
 public:
  explicit H264HarnessOf(LONG reorderTime = 0)
      : core_(rules_, output_, random_, Rules::kDefaults),
        rules_(core_, TestResolution(), &TestTick),
        path_(core_, rules_, reorderTime, &timer_) {
    initialized_ = core_.Initialize(false);
    rules_.WorkerStarted(reorderTime != 0);
  }
  ~H264HarnessOf() { core_.Shutdown(); }

  // Through Receive (its admission rules), then through the path.
  HRESULT Receive(const Bytes& packet) {
    const HRESULT hr = core_.ReceivePacket(packet.data(), static_cast<LONG>(packet.size()));
    Pump();
    return hr;
  }
  void ReceiveOnly(const Bytes& packet) { core_.ReceivePacket(packet.data(), static_cast<LONG>(packet.size())); }
  void Pump();
  // Straight to the path, as a packet the worker took.
  void Feed(const Bytes& packet);
  void FireTimer() { path_.OnReorderTimer(); }

  CRphCore& core() { return core_; }
  Rules& rules() { return rules_; }
  RecordingOutput& output() { return output_; }
  CRphPacketPath& path() { return path_; }
  HandTimer& timer() { return timer_; }
  std::vector<DeliveredFrame> Frames() const { return FramesOf(output_.Samples()); }
  HRESULT initialized() const { return initialized_; }

 private:
  RecordingOutput output_;
  CRphRandomSource random_{"rph_h264_test_random"};
  CRphCore core_;
  Rules rules_;
  HandTimer timer_;
  CRphPacketPath path_;
  HRESULT initialized_ = E_FAIL;
};

using H264Harness = H264HarnessOf<CH264PayloadRules>;
using H264StreamHarness = H264HarnessOf<CH264StreamPayloadRules>;

// A packet of payload type 98 carrying `payload`.
Bytes H264Packet(uint16_t sequence, uint32_t timestamp, bool marker, const Bytes& payload, const Bytes& extension = {});

// A small access unit of our own: SPS (the real one of `spsOf`'s stream when given), PPS, and
// an IDR slice, or a P slice.
Bytes TestSps();
Bytes TestPps();
Bytes IdrSlice(size_t bytes = 40);
Bytes PSlice(size_t bytes = 40);

}  // namespace rphtest

namespace rphtest {

// A window of the calling thread for the handlers' WM_RPH_NOTIFY messages.
class NoticeWindow {
 public:
  NoticeWindow();
  ~NoticeWindow();
  HWND hwnd() const { return hwnd_; }
  // The wParam of every WM_RPH_NOTIFY waiting in the thread's queue.
  std::vector<WPARAM> Take();

 private:
  HWND hwnd_ = nullptr;
};

// A host's data-block sink that keeps copies of what it is handed.
struct SinkCall {
  int entry;  // 2: by time, 3: by counter, 5: frame interval
  bool block;
  std::vector<uint8_t> bytes;
  LONG stamp;
  LONG length;
  double measured;
  double previous;
};

class RecordingDataSink : public IExtDataSink {
 public:
  void STDMETHODCALLTYPE Reserved1() override {}
  void STDMETHODCALLTYPE OnDataBlockByTime(BYTE* block, LONG stamp, LONG length) override { Add(2, block, stamp, length); }
  void STDMETHODCALLTYPE OnDataBlockByCounter(BYTE* block, LONG stamp, LONG length) override {
    Add(3, block, stamp, length);
  }
  void STDMETHODCALLTYPE OnFrameInterval(double measured, double previous) override {
    calls.push_back({5, false, {}, 0, 0, measured, previous});
  }
  std::vector<SinkCall> calls;

 private:
  void Add(int entry, BYTE* block, LONG stamp, LONG length) {
    calls.push_back({entry, block != nullptr, block != nullptr ? std::vector<uint8_t>(block, block + length) : std::vector<uint8_t>{},
                     stamp, length, 0, 0});
  }
};

class RecordingNotify : public IFilterNotify {
 public:
  void STDMETHODCALLTYPE Reserved1() override {}
  void STDMETHODCALLTYPE Reserved2() override {}
  void STDMETHODCALLTYPE Notify(LONG kind, LONG code, LONG_PTR parameter, LONG cookie) override {
    std::lock_guard<std::mutex> guard(lock);
    calls.push_back({kind, code, cookie});
  }
  struct Call {
    LONG kind, code, cookie;
  };
  std::vector<Call> Calls() {
    std::lock_guard<std::mutex> guard(lock);
    return calls;
  }

 private:
  std::mutex lock;
  std::vector<Call> calls;
};

}  // namespace rphtest
