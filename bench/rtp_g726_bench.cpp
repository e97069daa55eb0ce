// G.726 over RTP to sound, the same packets on every side: 120 s of ffmpeg's G.726 at
// 32 kbit/s, 20 ms a packet, as ffmpeg's RTP muxer sent it.
//   module        the packet pusher -> "G726 RTP RPH Filter" (packet interval 0: delivered as
//                 fast as they come, not paced) -> a counting sink, in bursts of 250 packets each
//                 waited for (its queue empties when it overflows, at 500);
//   module work   its Receive and playout on the calling thread;
//   rtpg726depay  GStreamer's depayloader fed with gst_pad_push from the calling thread into a
//                 fakesink, as the module is fed;
//   bare          the RTP header and one copy per payload, a sample each.
// Each side is timed from the first packet pushed to the last sample out (rph_bench.h).
#include <streams.h>
#include <initguid.h>

#include <benchmark/benchmark.h>

#include <cstring>

#include "../include/lumora/class_ids.h"
#include "../include/lumora/g726_rtp_rph.h"
#include "rph_bench.h"
#include "rtp/handlers/g726/g726_payload_rules.h"

namespace {

using rphbench::Packets;

constexpr LONG kUpperMark = 500;

void Configure(IUnknown* handler, BYTE payloadType) {
  IG726RTPRPH* settings = nullptr;
  if (FAILED(handler->QueryInterface(IID_IG726RTPRPH, reinterpret_cast<void**>(&settings)))) return;
  settings->put_PayloadType(payloadType);
  settings->put_QueueUpperLimit(kUpperMark);
  settings->put_PacketInterval(0);
  settings->Release();
}

DWORD NoTick() { return 0; }

rphbench::Measured RunEngine(const std::vector<Packets>& passes) {
  rphbench::CountingOutput output;
  CRphRandomSource random("rtp_g726_bench_random");
  struct Parts {
    Parts(IRphOutput& output, CRphRandomSource& random)
        : core(rules, output, random, CG726PayloadRules::kDefaults), rules(core, &NoTick) {}
    ~Parts() { core.Shutdown(); }
    CRphCore core;
    CG726PayloadRules rules;
  } parts(output, random);
  parts.core.Initialize(false);
  parts.core.PutPayloadType(passes[0][0][1] & 0x7F);
  parts.rules.PutUpperMark(kUpperMark);
  parts.rules.PutPacketInterval(0);
  parts.rules.Playout().Restart();
  const auto running = [] { return true; };
  return rphbench::TimePasses(
      passes,
      [&](const Packets& packets) {
        for (const auto& packet : packets) {
          parts.core.ReceivePacket(packet.data(), static_cast<LONG>(packet.size()));
          parts.rules.Playout().HandleWake(running);
        }
      },
      [&] { return output.frames; });
}

size_t BareWork(const Packets& packets, std::vector<uint8_t>& sound) {
  size_t samples = 0;
  for (const auto& p : packets) {
    size_t at = 0, end = 0;
    if (!rphbench::Payload(p, &at, &end)) continue;
    std::memcpy(sound.data(), p.data() + at, end - at);
    benchmark::DoNotOptimize(sound.data());
    ++samples;
  }
  return samples;
}

const rphbench::Codec kG726 = {
    "G.726 over RTP, 32 kbit/s in 20 ms packets through ffmpeg's RTP muxer",
    "G.726 over RTP to sound",
    "G726 RTP RPH Filter",
    &CLSID_G726RtpRphFilter,
    Configure,
    "rtpg726depay",
    "application/x-rtp,media=audio,clock-rate=8000,encoding-name=G726-32,payload=%d",
    nullptr,
    RunEngine,
    BareWork,
    "g726_32k_120s.rtp",
    250,
};

}  // namespace

int main(int argc, char** argv) { return rphbench::Main(argc, argv, kG726); }
