// What the payload-handler benchmarks share: one capture of RTP packets, repeated as one
// stream, through
//   module        the packet pusher -> the handler (made from the module as a host makes it)
//                 -> a counting sink: Receive copies each packet into the handler's queue on the
//                 calling thread, the handler's worker rebuilds and delivers;
//   module work   the same handler's engine (its core and rules, linked in) on the calling
//                 thread, each packet queued and handled at once: the work without the hand-off
//                 from Receive's thread to the worker's;
//   depayloader   GStreamer's, fed with gst_pad_push from the calling thread into a fakesink
//                 (through a capsfilter where the codec names one), all on that thread;
//   bare          the work itself and nothing around it (the codec's function).
// Each side is timed from the first packet pushed to the last output; also timed is each side's
// feed alone (our pusher into a counting sink, GStreamer's pushes into a fakesink). Printed:
// packets a second and CPU time of every thread per packet, medians of interleaved rounds with
// their spread, and the ratios. Prints; asserts nothing.
#pragma once

#include <streams.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rtp/handlers/core/rph_core.h"
#include "rtp/handlers/core/rph_output.h"
#include "rtp/handlers/core/rph_packet_path.h"
#include "rtp_packets/packet_file.h"

namespace rphbench {

using Packets = std::vector<rtp_packets::Packet>;

struct Measured {
  double packetsPerSecond = -1;
  double cpuMicrosPerPacket = -1;
  size_t frames = 0;
};

struct Codec {
  const char* heading;      // the report's first line
  const char* benchmark;    // the Google Benchmark name
  const char* handlerName;  // "H264 RTP RPH QX"
  const CLSID* handler;
  // Sets the handler up for the capture (payload type, queue marks, ...).
  void (*configure)(IUnknown* handler, BYTE payloadType);
  const char* depayloader;  // "rtph264depay"
  const char* rtpCaps;      // with %d for the payload type
  const char* outputCaps;   // of a capsfilter behind the depayloader, or null
  // The handler's engine on the calling thread, timed over the passes after the first.
  Measured (*engine)(const std::vector<Packets>& passes);
  // The bare work on one pass; its outputs. `scratch` holds 2 MiB.
  size_t (*bare)(const Packets& packets, std::vector<uint8_t>& scratch);
  const char* capture;  // under bench/fixtures
  // 0: the module is fed the passes at once; else this many packets at a time, each burst
  // waited for (a handler whose queue empties when it overflows, one sample a packet).
  size_t burst;
};

int Main(int argc, char** argv, const Codec& codec);

// ---- for the codecs' engines ----

// Delivery buffers of 2 MiB from a memory allocator; counts what is delivered.
class CountingOutput final : public IRphOutput {
 public:
  CountingOutput();
  ~CountingOutput();
  HRESULT GetDeliveryBuffer(IMediaSample** sample) override;
  HRESULT Deliver(IMediaSample*) override;
  size_t frames = 0;

 private:
  IMemAllocator* allocator_ = nullptr;
};

// Runs `pass` over the first pass to warm up, then times it over the others.
Measured TimePasses(const std::vector<Packets>& passes, const std::function<void(const Packets&)>& pass,
                    const std::function<size_t()>& outputs);

// The video handlers' engine: each packet through the core's Receive and straight on to the
// path, timed as TimePasses does.
Measured TimeCorePath(const std::vector<Packets>& passes, CRphCore& core, CRphPacketPath& path,
                      const CountingOutput& output);

// The RTP payload of a packet: behind the header, its CSRC list and extension, before padding;
// false for no payload.
bool Payload(const rtp_packets::Packet& p, size_t* at, size_t* end);

}  // namespace rphbench
