// H.264 over RTP to frames, the same packets on every side: 6 s of ffmpeg's libx264 at
// 1920x1080 and 8 Mbit/s as ffmpeg's RTP muxer sent it (single NAL units, STAP-A, FU-A).
//   module        the packet pusher -> "H264 RTP RPH QX" (made from the module as a host makes
//                 it) -> a counting sink: Receive copies each packet into the handler's queue on
//                 the calling thread, the handler's worker rebuilds and delivers the frames;
//   module work   the same handler's engine (its core and H.264 rules, linked in) on the
//                 calling thread, each packet queued and handled at once: the handler's work
//                 without the hand-off from Receive's thread to the worker's;
//   rtph264depay  GStreamer's depayloader fed with gst_pad_push from the calling thread into a
//                 capsfilter (byte-stream, whole access units) and a fakesink, all on that
//                 thread, as the module is fed;
//   bare          the work itself and nothing around it: the RTP header, FU-A reassembly, STAP-A
//                 split, start codes, one copy per payload, a frame at each marker.
// Each side is timed from the first packet pushed to the last frame out (rph_bench.h).
#include <streams.h>
#include <initguid.h>

#include <benchmark/benchmark.h>

#include <cstring>

#include "../include/lumora/class_ids.h"
#include "../include/lumora/h264_rtp_rph.h"
#include "rph_bench.h"
#include "rtp/handlers/core/rph_packet_path.h"
#include "rtp/handlers/h264/h264_payload_rules.h"

namespace {

using rphbench::Packets;

void Configure(IUnknown* handler, BYTE payloadType) {
  IH264RTPRPH* settings = nullptr;
  if (FAILED(handler->QueryInterface(IID_IH264RTPRPH, reinterpret_cast<void**>(&settings)))) return;
  settings->put_PayloadType(payloadType);
  settings->put_QueueUpperLimit(10000);  // the capture arrives faster than real time
  settings->Release();
}

DWORD NoTick() { return 0; }

class NoTimer final : public IRphReorderTimer {
 public:
  bool Arm(LONG) override { return true; }
};

rphbench::Measured RunEngine(const std::vector<Packets>& passes) {
  rphbench::CountingOutput output;
  CRphRandomSource random("rtp_h264_bench_random");
  NoTimer timer;
  struct Parts {
    Parts(IRphOutput& output, CRphRandomSource& random)
        : core(rules, output, random, CH264PayloadRules::kDefaults), rules(core, nullptr, &NoTick) {}
    ~Parts() { core.Shutdown(); }
    CRphCore core;
    CH264PayloadRules rules;
  } parts(output, random);
  parts.core.Initialize(false);
  parts.core.PutPayloadType(passes[0][0][1] & 0x7F);
  CRphPacketPath path(parts.core, parts.rules, 0, &timer);
  parts.rules.WorkerStarted(false);
  return rphbench::TimeCorePath(passes, parts.core, path, output);
}

// RFC 6184 depacketising with nothing else: frames of NAL units behind start codes.
size_t BareWork(const Packets& packets, std::vector<uint8_t>& frame) {
  size_t frames = 0;
  size_t fill = 0;
  auto append = [&](const uint8_t* data, size_t length) {
    std::memcpy(frame.data() + fill, data, length);
    fill += length;
  };
  static const uint8_t kStart[3] = {0, 0, 1};
  for (const auto& p : packets) {
    size_t at = 0, end = 0;
    if (!rphbench::Payload(p, &at, &end)) continue;
    const uint8_t type = p[at] & 0x1F;
    if (type >= 1 && type <= 23) {
      append(kStart, 3);
      append(p.data() + at, end - at);
    } else if (type == 24) {
      for (size_t u = at + 1; u + 2 <= end;) {
        const size_t size = (p[u] << 8) | p[u + 1];
        u += 2;
        if (size > end - u) break;
        append(kStart, 3);
        append(p.data() + u, size);
        u += size;
      }
    } else if (type == 28 && end - at >= 2) {
      if ((p[at + 1] & 0x80) != 0) {
        append(kStart, 3);
        const uint8_t header = static_cast<uint8_t>((p[at] & 0xE0) | (p[at + 1] & 0x1F));
        append(&header, 1);
      }
      append(p.data() + at + 2, end - at - 2);
    }
    if ((p[1] & 0x80) != 0) {
      ++frames;
      benchmark::DoNotOptimize(frame.data());
      fill = 0;
    }
  }
  return frames;
}

const rphbench::Codec kH264 = {
    "H.264 over RTP, 1920x1080 libx264 at 8 Mbit/s through ffmpeg's RTP muxer",
    "H.264 over RTP to frames",
    "H264 RTP RPH QX",
    &CLSID_H264RtpRphQx,
    Configure,
    "rtph264depay",
    "application/x-rtp,media=video,clock-rate=90000,encoding-name=H264,payload=%d",
    "video/x-h264,stream-format=byte-stream,alignment=au",
    RunEngine,
    BareWork,
    "h264_1080p_8mbit.rtp",
    0,
};

}  // namespace

int main(int argc, char** argv) { return rphbench::Main(argc, argv, kH264); }
