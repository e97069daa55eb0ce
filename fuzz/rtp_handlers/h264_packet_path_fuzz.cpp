// The H.264 handler's packet path on arbitrary packets: Receive (its admission rules, snapshot
// and start delay included) and the worker's handling through the payload-handler core, in
// direct or reorder mode, for both handlers. The first input byte chooses the settings; the
// rest is a capture ([16-bit big-endian length][packet] repeated).
#include <cstring>

#include "fake_sample.h"
#include "rph_fuzz_pump.h"
#include "rtp/handlers/core/rph_packet_path.h"
#include "rtp/handlers/core/rph_worker.h"
#include "rtp/handlers/h264/h264_payload_rules.h"
#include "rtp_session_fuzz_input.h"
#include "sps_reader.h"

namespace rph_fuzz {

// On success this frees a stream descriptor's frame copy, as its receiver must; on refusal the
// handler keeps it. The byte count alone marks a descriptor, so streamVariant_ must exclude plain
// payloads of equal length.
HRESULT FakeOutput::Deliver(IMediaSample* sample) {
  if (streamVariant_ && sample->GetActualDataLength() == static_cast<LONG>(sizeof(H264FrameDescriptor))) {
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    H264FrameDescriptor descriptor;
    std::memcpy(&descriptor, data, sizeof descriptor);
    if (refuse) return E_FAIL;  // the handler frees the copy
    // The volatile read cannot be optimised away, so a frameLength beyond the allocation touches
    // memory outside it.
    volatile BYTE last = descriptor.frame[descriptor.frameLength - 1];
    (void)last;
    VirtualFree(descriptor.frame, 0, MEM_RELEASE);
  }
  return refuse ? E_FAIL : S_OK;
}

}  // namespace rph_fuzz

namespace {

LONG Resolution(const BYTE* nal, LONG length, DWORD* width, DWORD* height) {
  spsreader::SpsPictureSize size{};
  if (spsreader::ReadSpsPictureSize(nal, static_cast<size_t>(length), &size) != spsreader::SpsResult::kOk) return -1;
  *width = size.width;
  *height = size.height;
  return 0;
}

DWORD Tick() { return 0; }

class Timer final : public IRphReorderTimer {
 public:
  // Nothing is scheduled here; Run calls OnReorderTimer itself.
  bool Arm(LONG) override { return true; }
};

template <class Rules>
void Run(BYTE settings, const uint8_t* data, size_t size) {
  rph_fuzz::FakeOutput output((settings & 0x04) != 0);
  output.refuse = (settings & 0x80) != 0;
  CRphRandomSource random("fuzz_random");
  Timer timer;
  struct Parts {
    // core takes rules before that member is constructed, so core's constructor may bind it but
    // not use it; declaration order decides this, not the initialiser list.
    Parts(IRphOutput& output, CRphRandomSource& random)
        : core(rules, output, random, Rules::kDefaults), rules(core, &Resolution, &Tick) {}
    CRphCore core;
    Rules rules;
  } parts(output, random);
  parts.core.Initialize(false);
  const LONG reorder = (settings & 0x01) != 0 ? 40 : 0;
  CRphPacketPath path(parts.core, parts.rules, reorder, &timer);
  parts.rules.WorkerStarted(reorder != 0);
  // Settings 0x15, for example, give the stream rules, reorder at 40, event mode with a start
  // delay of 40, and extension parsing, since bit 0x20 is inverted.
  parts.rules.PutStartCodeInput((settings & 0x02) != 0);
  parts.rules.PutKeyFrameOnly((settings & 0x08) != 0);
  parts.rules.PutEventMode((settings & 0x10) != 0);
  parts.rules.PutParseExtension((settings & 0x20) == 0);
  if ((settings & 0x40) != 0) parts.rules.StartSnapshot();
  if ((settings & 0x10) != 0) parts.rules.PutStartDelay(40);
  parts.rules.PutTimeStampEnable(1);
  int packets = 0;
  rtp_session_fuzz::ForEachDatagram(data, size, [&](const uint8_t* packet, size_t length) {
    parts.core.ReceivePacket(packet, static_cast<LONG>(length));
    rph_fuzz::PumpQueue(parts.core, path);
    // Fires after packets 7, 14 and so on; with 10 packets, the last three are left to the call
    // after the loop.
    if (++packets % 7 == 0) path.OnReorderTimer();
  });
  path.OnReorderTimer();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // Run tests the same bit for its output; if the two differed, stream descriptors would pass as
  // plain bytes, their frame copies unfreed.
  if ((data[0] & 0x04) != 0) {
    Run<CH264StreamPayloadRules>(data[0], data + 1, size - 1);
  } else {
    Run<CH264PayloadRules>(data[0], data + 1, size - 1);
  }
  return 0;
}
