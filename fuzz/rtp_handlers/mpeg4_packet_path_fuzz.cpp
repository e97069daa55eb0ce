// The MPEG-4 handler's packet path on arbitrary packets: Receive (snapshot mode) and the
// worker's handling through the payload-handler core, in direct (frame) or reorder (packet)
// mode. The first input byte chooses the settings; the rest is a capture ([16-bit big-endian
// length][packet] repeated).
#include "fake_sample.h"
#include "rph_fuzz_pump.h"
#include "rtp/handlers/core/rph_packet_path.h"
#include "rtp/handlers/mpeg4/mpeg4_payload_rules.h"
#include "rtp_session_fuzz_input.h"

namespace rph_fuzz {

HRESULT FakeOutput::Deliver(IMediaSample*) { return refuse ? E_FAIL : S_OK; }

}  // namespace rph_fuzz

namespace {

class Timer final : public IRphReorderTimer {
 public:
  bool Arm(LONG) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const BYTE settings = data[0];
  rph_fuzz::FakeOutput output(false);
  output.refuse = (settings & 0x80) != 0;
  CRphRandomSource random("fuzz_random");
  Timer timer;
  struct Parts {
    Parts(IRphOutput& output, CRphRandomSource& random)
        : core(rules, output, random, CMpeg4PayloadRules::kDefaults), rules(core) {}
    CRphCore core;
    CMpeg4PayloadRules rules;
  } parts(output, random);
  parts.core.Initialize(false);
  parts.core.PutUpperMark(10000, 10000);
  const LONG reorder = (settings & 0x01) != 0 ? 40 : 0;
  CRphPacketPath path(parts.core, parts.rules, reorder, &timer);
  parts.rules.WorkerStarted(reorder != 0);
  parts.rules.PutIntraOnly((settings & 0x02) != 0);
  parts.core.PutPayloadOnly((settings & 0x04) != 0 ? 0 : 1);
  if ((settings & 0x08) != 0) parts.rules.StartSnapshot();
  parts.rules.Stamp().PutTimeStampEnable((settings & 0x10) != 0);
  parts.rules.Stamp().PutCounterMode((settings & 0x20) != 0);
  int packets = 0;
  rtp_session_fuzz::ForEachDatagram(data + 1, size - 1, [&](const uint8_t* packet, size_t length) {
    parts.core.ReceivePacket(packet, static_cast<LONG>(length));
    rph_fuzz::PumpQueue(parts.core, path);
    if (++packets % 7 == 0) path.OnReorderTimer();
  });
  path.OnReorderTimer();
  parts.rules.WorkerEnding();
  return 0;
}
