// The MPEG-4 handler's rules on the payload-handler core, driven without threads: packets go
// through the core's Receive into its queue and are pumped through CRphPacketPath as the
// worker would take them; the samples land in a recording output. Also what the tests know of
// MPEG-4 Visual streams (ISO/IEC 14496-2): start codes, frames of an elementary stream, and a
// video object layer header written bit by bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recording_output.h"
#include "rtp/handlers/core/rph_packet_path.h"
#include "rtp/handlers/mpeg4/mpeg4_payload_rules.h"
#include "rtp_builder.h"

namespace rphtest {

std::string Mpeg4Fixture(const std::string& name);

class Mpeg4Timer : public IRphReorderTimer {
 public:
  bool Arm(LONG) override { return true; }
};

class Mpeg4Harness {
 public:
  explicit Mpeg4Harness(LONG reorderTime = 0, LONG bufferBytes = CMpeg4PayloadRules::kFrameBytes, LONG buffers = 4);
  ~Mpeg4Harness() { core_.Shutdown(); }

  // Through Receive (snapshot mode), then through the path.
  HRESULT Receive(const Bytes& packet);
  void FireTimer() { path_.OnReorderTimer(); }

  CRphCore& core() { return core_; }
  CMpeg4PayloadRules& rules() { return rules_; }
  RecordingOutput& output() { return output_; }

 private:
  RecordingOutput output_;
  CNamedRandomSource random_{"rph_mpeg4_test_random"};
  CRphCore core_;
  CMpeg4PayloadRules rules_;
  Mpeg4Timer timer_;
  CRphPacketPath path_;
};

// A packet of payload type 96.
Bytes Mpeg4Packet(uint16_t sequence, uint32_t timestamp, bool marker, const Bytes& payload, const Bytes& extension = {});

// Start code 00 00 01 `code` and `bodyBytes` bytes of `fill`.
Bytes StartCodeUnit(uint8_t code, size_t bodyBytes, uint8_t fill = 0x33);
// A VOP of coding type 0 (I), 1 (P) or 2 (B).
Bytes Vop(int codingType, size_t bodyBytes);
// A rectangular video object layer header of that size (ISO/IEC 14496-2 6.2.3), with the
// options that change where the size lies: an object layer identifier, an extended pixel
// aspect ratio, control parameters with VBV parameters, a fixed VOP rate.
struct VolOptions {
  bool layerIdentifier = false;
  bool extendedAspect = false;
  bool vbvParameters = false;
  bool fixedRate = false;
  uint16_t timeResolution = 25;
  uint8_t shape = 0;  // 0 rectangular
};
Bytes VolHeader(uint16_t width, uint16_t height, const VolOptions& options = {});

// The frames of an elementary stream: everything up to and including each VOP (the
// configuration headers and user data before a VOP belong to its frame).
std::vector<Bytes> SplitFrames(const Bytes& stream);

}  // namespace rphtest
