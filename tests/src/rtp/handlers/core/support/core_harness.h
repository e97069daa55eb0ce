// The payload-handler core alone: a core with a format that records what reaches it and
// delivers each packet as one sample (the core's default), a recording output, and a reorder
// timer the test fires by hand.
#pragma once

#include <string>
#include <vector>

#include "recording_output.h"
#include "rtp/handlers/core/rph_core.h"
#include "rtp/handlers/core/rph_packet_path.h"
#include "rtp_builder.h"

namespace rphtest {

struct HandledPacket {
  uint16_t sequence;
  RphArrival arrival;
  LONGLONG timestamp64;
};

class RecordingFormat : public CRphFormat {
 public:
  explicit RecordingFormat(CRphCore& core) : CRphFormat(core) {}

  HRESULT HandlePacket(const RphPacket& packet, RphArrival arrival) override {
    handled.push_back({packet.Sequence(), arrival, packet.timestamp64});
    return CRphFormat::HandlePacket(packet, arrival);
  }
  bool ReadsExtensionItems() override { return readsItems; }
  void QueuedNotice() override { ++notices; }

  std::vector<HandledPacket> handled;
  bool readsItems = false;
  int notices = 0;
};

class ManualTimer : public IRphReorderTimer {
 public:
  bool Arm(LONG milliseconds) override {
    ++armed;
    lastMs = milliseconds;
    return armResult;
  }
  int armed = 0;
  LONG lastMs = 0;
  bool armResult = true;
};

constexpr RphCoreDefaults kTestDefaults = {"TESTRPH", 96, 10, 5, 1};

// Members in construction order: the core and the format refer to each other.
struct CoreHarness {
  explicit CoreHarness(bool startWorker = false, const RphCoreDefaults& defaults = kTestDefaults)
      : core(format, output, random, defaults), format(core) {
    initialized = core.Initialize(startWorker);
  }
  // The worker uses the format: it ends before the format goes.
  ~CoreHarness() { core.Shutdown(); }

  RecordingOutput output;
  CRphRandomSource random{"rph_test_get_random"};
  CRphCore core;
  RecordingFormat format;
  HRESULT initialized = E_FAIL;
};

// A packet of the core tests' payload type with a payload naming its sequence number.
inline Bytes TestPacket(uint16_t sequence, uint32_t timestamp = 0, bool marker = false) {
  RtpFields f;
  f.sequence = sequence;
  f.timestamp = timestamp;
  f.marker = marker;
  f.payloadType = 96;
  return Rtp(f, {static_cast<uint8_t>(sequence >> 8), static_cast<uint8_t>(sequence)});
}

// Hands a copy to the path, as the worker hands over a queued buffer.
inline void Feed(CRphPacketPath& path, const Bytes& packet) {
  BYTE* copy = new BYTE[packet.size() ? packet.size() : 1];
  std::copy(packet.begin(), packet.end(), copy);
  path.HandleQueued(copy, static_cast<LONG>(packet.size()));
}

}  // namespace rphtest
