// The G.726 rules on the payload-handler core, driven without threads: packets go through the
// core's Receive into its queue, and the playout is woken by the test as the worker would
// wake it; the samples land in a recording output. The tests' own sender of sound packets.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "recording_output.h"
#include "rtp/handlers/g726/g726_payload_rules.h"
#include "rtp_builder.h"

namespace rphtest {

std::string G726Fixture(const std::string& name);

template <class Rules>
class G726HarnessOf {
 public:
  G726HarnessOf() : core_(rules_, output_, random_, Rules::kDefaults), rules_(core_, &Tick) {
    core_.Initialize(false);
    rules_.Playout().Restart();
  }
  ~G726HarnessOf() { core_.Shutdown(); }

  HRESULT Receive(const Bytes& packet) { return core_.ReceivePacket(packet.data(), static_cast<LONG>(packet.size())); }
  // Wakes the playout until it delivers no more (at most `wakes` times).
  void Play(int wakes = 1000) {
    for (int i = 0; i < wakes; ++i) {
      const size_t before = output_.Count();
      const LONG queued = core_.Queue().NumOfData();
      const int held = rules_.Playout().HeldCount();
      const LONG last = rules_.Playout().LastSequence();
      rules_.Playout().HandleWake([] { return true; });
      if (output_.Count() == before && core_.Queue().NumOfData() == queued && rules_.Playout().HeldCount() == held &&
          rules_.Playout().LastSequence() == last) {
        return;
      }
    }
  }
  void Wake() { rules_.Playout().HandleWake([] { return true; }); }

  CRphCore& core() { return core_; }
  Rules& rules() { return rules_; }
  RecordingOutput& output() { return output_; }
  static DWORD Tick() { return 0; }

 private:
  RecordingOutput output_{4, CG726Playout::kGatherBytes};
  CRphRandomSource random_{"rph_g726_test_random"};
  CRphCore core_;
  Rules rules_;
};

using G726Harness = G726HarnessOf<CG726PayloadRules>;
using G726StreamHarness = G726HarnessOf<CG726StreamPayloadRules>;

// A sound packet: payload type 97 unless given, a payload of `bytes` bytes that all carry the
// low byte of the sequence number (so the tests can tell whose sound a sample holds).
Bytes SoundPacket(uint16_t sequence, size_t bytes = 40, uint8_t payloadType = 97, const Bytes& extension = {},
                  bool marker = false, uint32_t timestamp = 0);
// The sequence tags of a sample's sound, one per packet of `bytes` bytes.
std::vector<uint8_t> Tags(const std::vector<uint8_t>& sound, size_t bytes = 40);

class NotifyRecorder : public IFilterNotify {
 public:
  struct Call {
    LONG kind, code;
    std::vector<uint8_t> block;
    LONG cookie;
  };
  void STDMETHODCALLTYPE Reserved1() override {}
  void STDMETHODCALLTYPE Reserved2() override {}
  void STDMETHODCALLTYPE Notify(LONG kind, LONG code, LONG_PTR parameter, LONG cookie) override;
  std::vector<Call> Calls();

 private:
  std::mutex lock_;
  std::vector<Call> calls_;
};

}  // namespace rphtest
