// The H.264 handlers' rules on the payload-handler core, driven without threads: packets go
// through the core's Receive into its queue and are pumped through CRphPacketPath as the
// worker would take them, or are fed to the path directly; the frames land in a recording
// output. The picture-size library is the real one, loaded as the handlers load it.
#pragma once

#include <atomic>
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
