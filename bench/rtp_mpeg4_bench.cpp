// MPEG-4 over RTP to frames, the same packets on every side: 6 s of ffmpeg's mpeg4 encoder at
// 1920x1080 and 8 Mbit/s as ffmpeg's RTP muxer sent it (RFC 3016, a frame split over packets
// up to the marker bit).
//   module        the packet pusher -> "Mp4 Rtp Rph QX" (direct mode: frames) -> a counting sink;
//   module work   its engine on the calling thread;
//   rtpmp4vdepay  GStreamer's depayloader fed with gst_pad_push from the calling thread into a
//                 fakesink, as the module is fed;
//   bare          the RTP header, one copy per payload, a frame at each marker.
// Each side is timed from the first packet pushed to the last frame out (rph_bench.h).
#include <streams.h>
#include <initguid.h>

#include <benchmark/benchmark.h>

#include <cstring>

#include "../include/lumora/class_ids.h"
#include "../include/lumora/mp4_rtp_rph.h"
#include "rph_bench.h"
#include "rtp/handlers/core/rph_packet_path.h"
#include "rtp/handlers/mpeg4/mpeg4_payload_rules.h"

namespace {

using rphbench::Packets;

void Configure(IUnknown* handler, BYTE payloadType) {
  IMP4RTPRPH* settings = nullptr;
  if (FAILED(handler->QueryInterface(IID_IMP4RTPRPH, reinterpret_cast<void**>(&settings)))) return;
  settings->put_PayloadType(payloadType);
  settings->put_QueueUpperLimit(10000);  // the capture arrives faster than real time
  settings->Release();
}

rphbench::Measured RunEngine(const std::vector<Packets>& passes) {
  rphbench::CountingOutput output;
  CRphRandomSource random("rtp_mpeg4_bench_random");
  struct Parts {
    Parts(IRphOutput& output, CRphRandomSource& random)
        : core(rules, output, random, CMpeg4PayloadRules::kDefaults), rules(core) {}
    ~Parts() { core.Shutdown(); }
    CRphCore core;
    CMpeg4PayloadRules rules;
  } parts(output, random);
  parts.core.Initialize(false);
  parts.core.PutPayloadType(passes[0][0][1] & 0x7F);
  parts.core.PutUpperMark(10000, 10000);
  CRphPacketPath path(parts.core, parts.rules, 0, nullptr);
  parts.rules.WorkerStarted(false);
  return rphbench::TimeCorePath(passes, parts.core, path, output);
}

// RFC 3016 depacketising with nothing else: the payloads of a frame one after the other.
size_t BareWork(const Packets& packets, std::vector<uint8_t>& frame) {
  size_t frames = 0;
  size_t fill = 0;
  for (const auto& p : packets) {
    size_t at = 0, end = 0;
    if (!rphbench::Payload(p, &at, &end)) continue;
    std::memcpy(frame.data() + fill, p.data() + at, end - at);
    fill += end - at;
    if ((p[1] & 0x80) != 0) {
      ++frames;
      benchmark::DoNotOptimize(frame.data());
      fill = 0;
    }
  }
  return frames;
}

const rphbench::Codec kMpeg4 = {
    "MPEG-4 over RTP, 1920x1080 mpeg4 at 8 Mbit/s through ffmpeg's RTP muxer",
    "MPEG-4 over RTP to frames",
    "Mp4 Rtp Rph QX",
    &CLSID_Mp4RtpRphQx,
    Configure,
    "rtpmp4vdepay",
    "application/x-rtp,media=video,clock-rate=90000,encoding-name=MP4V-ES,payload=%d",
    nullptr,
    RunEngine,
    BareWork,
    "mpeg4_1080p_8mbit.rtp",
    0,
};

}  // namespace

int main(int argc, char** argv) { return rphbench::Main(argc, argv, kMpeg4); }
