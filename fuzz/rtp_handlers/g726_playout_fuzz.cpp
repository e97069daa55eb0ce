// The G.726 handlers on arbitrary packets: Receive (the stream-reset item, statistics, start
// delay, overflow) and the worker's playout (reordering, concealment, gathering, times from the
// extension items, pacing), for both handlers. The first input byte chooses the settings; the
// rest is a capture ([16-bit big-endian length][packet] repeated).
#include "fake_sample.h"
#include "rtp/handlers/g726/g726_payload_rules.h"
#include "rtp_session_fuzz_input.h"

namespace rph_fuzz {

HRESULT FakeOutput::Deliver(IMediaSample*) { return refuse ? E_FAIL : S_OK; }

}  // namespace rph_fuzz

namespace {

DWORD g_now = 0;
DWORD Tick() { return g_now; }

template <class Rules>
void Run(BYTE settings, const uint8_t* data, size_t size) {
  rph_fuzz::FakeOutput output(false);
  output.refuse = (settings & 0x80) != 0;
  CRphRandomSource random("fuzz_random");
  struct Parts {
    Parts(IRphOutput& output, CRphRandomSource& random)
        : core(rules, output, random, Rules::kDefaults), rules(core, &Tick) {}
    CRphCore core;
    Rules rules;
  } parts(output, random);
  parts.core.Initialize(false);
  parts.rules.PutReorder(settings & 0x01);
  parts.rules.PutEventMode((settings & 0x02) != 0);
  parts.core.PutPayloadOnly((settings & 0x08) != 0 ? 0 : 1);
  if ((settings & 0x10) != 0) {
    parts.core.PutPayloadType(100);
    parts.rules.PutPacketInterval(2);
  }
  parts.rules.PutTimeFromExtension((settings & 0x20) != 0 ? 0 : 1);
  parts.rules.PutDataBlockCallback((settings & 0x40) != 0);
  if ((settings & 0x02) != 0) parts.rules.PutStartDelay(60);
  parts.rules.Playout().Restart();
  const auto running = [] { return true; };
  int packets = 0;
  rtp_session_fuzz::ForEachDatagram(data, size, [&](const uint8_t* packet, size_t length) {
    parts.core.ReceivePacket(packet, static_cast<LONG>(length));
    g_now += 3;
    if (++packets % 3 == 0) return;  // the queue fills now and then
    parts.rules.Playout().HandleWake(running);
    g_now += parts.rules.Playout().PaceAfterWake(g_now);
  });
  for (int i = 0; i < 64 && parts.core.Queue().NumOfData() > 0; ++i) parts.rules.Playout().HandleWake(running);
  parts.rules.Playout().Restart();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if ((data[0] & 0x04) != 0) {
    Run<CG726StreamPayloadRules>(data[0], data + 1, size - 1);
  } else {
    Run<CG726PayloadRules>(data[0], data + 1, size - 1);
  }
  return 0;
}
